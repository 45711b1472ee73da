// The game's data folder: every file the game saves goes through it, onto a StorageBackend.
// It owns the save transactions, the start-up recovery and the reporting of failed saves.
//
// Transactions. A step of play that changes several files opens a SaveStep; the files it writes
// meanwhile are held (reads see them) and committed together when the outermost step ends:
//   1. the journal "save.journal", holding the new content of every file, replaces atomically
//      (on disk: written, synced, renamed, folder synced);
//   2. each file replaces atomically;
//   3. the journal is removed.
// A write outside a step is a transaction of one file (step 2 alone).
//
// Recovery, when the folder is opened (the Engine does it before any scene reads a file):
// leftover temporary files ("NAME.tmp-…") are removed; a complete journal is rolled forward
// (step 2 and 3 again) and an incomplete or damaged one is discarded — its step never happened,
// since no file is replaced before the journal is whole. So after a crash at any instant every
// step is found done entirely or not at all. A roll-forward that cannot finish (a full disk)
// keeps the journal and its files: reads see them, and every save first tries to finish the
// roll-forward; until it does, no other step is saved (the step's files stay held).
// The owner of the folder must hold it alone (FolderLock) before it is opened: recovery removes
// temporary files and rolls journals that another running copy may be writing.
//
// Journal format: the line "SBJOURNAL 1 <body bytes> <CRC-32 of the body, 8 hex digits>\n",
// then the body: per file "<name bytes> <content bytes>\n", the name, the content, "\n"; a file
// the step removes is "<name bytes> -\n", the name, "\n".
// A journal whose size, checksum or layout disagrees is torn.
//
// Failures. A save that fails is answered false and reported: the first failure since saving
// last worked is logged as one error and handed to onProblem (the on-screen notice); later ones
// are only counted until a save succeeds again. Files of a failed transaction stay held and are
// written with the next one, so a later step never commits on top of a half-applied one; the
// problem stays until every held file is written (an append that works does not clear it).
// A journal whose removal failed is superseded by the next commit's own journal, so that no
// launch ever rolls it over files written after it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/storage/StorageBackend.h"

namespace sb {

class DataFolder {
public:
    static constexpr const char* kJournalFile = "save.journal";

    explicit DataFolder(std::shared_ptr<StorageBackend> backend);
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    StorageBackend& Backend() { return *backend; }
    std::string Describe(std::string_view name) const { return backend->Describe(name); }

    // Reads see the files written in the open step.
    StorageBackend::Kind Stat(std::string_view name) const;
    // The whole file; nullopt when missing or unreadable (the latter logged as an error).
    std::optional<std::string> Read(std::string_view name) const;

    // Replaces a file (held until the step's end when one is open). False: not saved, reported.
    bool Write(std::string_view name, std::string content);
    // Like Write, with the content made when the file is committed: a store written many times
    // in one step is serialised once.
    bool WriteLater(std::string_view name, std::function<std::string()> content);
    // Removes a file (with the step when one is open); a missing file is success.
    bool Remove(std::string_view name);
    // Appends (a log): never part of a step, durable when it returns true.
    bool Append(std::string_view name, std::string_view content);
    // Moves an unreadable file aside as NAME.unreadable-TIMESTAMP so that nothing overwrites it,
    // and logs an error naming it and why. Returns the new name (empty when the move failed).
    std::string MoveAside(std::string_view name, std::string_view why);

    // Steps nest; the outermost End commits. End answers whether the commit worked.
    void BeginStep() { ++depth; }
    bool EndStep();
    bool StepOpen() const { return depth > 0; }

    // The first failure since saving last worked ("" while saving works), and how many saves
    // have failed since.
    const std::string& Problem() const { return problem; }
    uint64_t FailedSaves() const { return failedSaves; }
    std::function<void(const std::string&)> onProblem;
    // Whether files of a failed save are still waiting to be written.
    bool Outstanding() const { return !held.empty() || !pendingRoll.empty() || journalLeft; }

    // The files moved aside as unreadable since the folder was opened: the name, and where the
    // copy is (as Describe says it).
    struct SetAsideFile {
        std::string name;
        std::string copy;
    };
    const std::vector<SetAsideFile>& SetAside() const { return setAside; }

    // What recovery did when the folder was opened.
    struct Recovery {
        int temporaryFilesRemoved = 0;
        int filesRolledForward = 0;
        bool journalDiscarded = false;
    };
    const Recovery& Recovered() const { return recovered; }

    // A step's files: the new content of each, or nullopt for a file it removes.
    using FileSet = std::vector<std::pair<std::string, std::optional<std::string>>>;
    static std::string EncodeJournal(const FileSet& files);
    // nullopt when the bytes are not one whole journal.
    static std::optional<FileSet> DecodeJournal(std::string_view bytes);
    // A plain file name: not empty, no folder separators or NUL, not "." or "..".
    static bool PlainName(std::string_view name);
    static bool IsTemporaryName(std::string_view name);

private:
    struct Held {
        std::string name;
        std::string content;
        std::function<std::string()> later;
        bool removed = false;
    };
    Held& HeldFor(std::string_view name);
    const Held* FindHeld(std::string_view name) const;
    bool Commit();
    void Recover();
    void Fail(const std::string& error);
    void Succeeded();

    std::shared_ptr<StorageBackend> backend;
    std::vector<Held> held;
    int depth = 0;
    std::string problem;
    uint64_t failedSaves = 0;
    bool journalLeft = false;  // a journal is on disk after its files were written
    // The files of a journal whose roll-forward could not finish: read as saved, written before
    // anything else is.
    FileSet pendingRoll;
    bool FinishRollForward();
    Recovery recovered;
    std::vector<SetAsideFile> setAside;
};

// A step of play that saves several files: they commit together when the last open step ends.
// Opened on the current engine's data folder.
class SaveStep {
public:
    SaveStep();  // defined with the engine: the folder knows no engine
    explicit SaveStep(DataFolder& folder);
    ~SaveStep();
    SaveStep(const SaveStep&) = delete;
    SaveStep& operator=(const SaveStep&) = delete;
    // Ends the step now; whether its files (when it is the outermost) were saved.
    bool Commit();

private:
    DataFolder* folder;
};

}  // namespace sb
