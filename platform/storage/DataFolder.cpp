/*
 * Puts a layer of steps over a storage backend, so that changes to several files reach the disk
 * together or are completed at the next launch. Write, WriteLater and Remove only record a change
 * in the held list; when the outermost step ends, Commit writes a journal if needed, then the
 * files, then removes the journal. Recover runs in the constructor and replays or discards a
 * journal left behind. Stat and Read look at held changes first, then at a replay still pending,
 * then at the disk. A failed commit keeps its held changes for the next one to retry.
 */
#include "platform/storage/DataFolder.h"

#include <array>
#include <charconv>
#include <chrono>

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace sb {
namespace {
// The trailing space is part of the match, so a header starting "SBJOURNAL 12 " is refused rather
// than read as this format.
constexpr std::string_view kJournalMagic = "SBJOURNAL 1 ";

// The common reflected CRC-32, as zip and PNG use it: "123456789" gives cbf43926. Its result is
// stored in journals on disk, so a different calculation would make DecodeJournal reject a journal
// written before the change.
uint32_t Crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Reads a decimal number ending at `stop` from `bytes` at `pos`; digits only, no sign, no
// leading zeros but "0" itself, within 64 bits.
bool ReadNumber(std::string_view bytes, size_t& pos, char stop, uint64_t& out) {
    const size_t end = bytes.find(stop, pos);
    // At most 19 digits: the largest such number is just below 10^19 and fits in 64 bits, whose
    // limit is about 1.8 * 10^19.
    if (end == std::string_view::npos || end == pos || end - pos > 19) return false;
    const std::string_view digits = bytes.substr(pos, end - pos);
    if (digits.size() > 1 && digits[0] == '0') return false;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return false;
    // Moves past the stop character. On failure `pos` stays where it was.
    pos = end + 1;
    return true;
}
}  // namespace

DataFolder::DataFolder(std::shared_ptr<StorageBackend> b) : backend(std::move(b)) { Recover(); }

bool DataFolder::PlainName(std::string_view name) {
    // The length 3 is given explicitly so that the NUL belongs to the refused characters; without
    // it the view would end before the NUL. Refusing separators and the dot names keeps a name
    // inside the folder.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// For "save.tmp-81-3" the marker is found at 4, the rest is "81-3" and its dash is at 2, so the
// name matches. "save.tmp-81" has no dash and "save.tmp-81-3-4" has a second one; both are kept,
// since Recover deletes whatever matches here.
bool DataFolder::IsTemporaryName(std::string_view name) {
    // NAME.tmp-PID-N, as DiskStorage makes them.
    const size_t at = name.rfind(".tmp-");
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view rest = name.substr(at + 5);
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
    return true;
}

// Each record is "NAMESIZE CONTENTSIZE", a line end, the name, the content and a line end; a
// removal has "-" for the content size. Writing "hi" to "a" and removing "b" gives records of 8
// and 6 bytes, so the header holds the size 14 and the checksum of those 14 bytes. Explicit sizes
// let contents hold line ends and binary data.
std::string DataFolder::EncodeJournal(const FileSet& files) {
    std::string body;
    for (const auto& [name, content] : files) {
        if (content)
            body += fmt::format("{} {}\n", name.size(), content->size());
        else
            body += fmt::format("{} -\n", name.size());
        body += name;
        if (content) body += *content;
        body += '\n';
    }
    return fmt::format("{}{} {:08x}\n", kJournalMagic, body.size(), Crc32(body)) + body;
}

// Returns the whole step or nothing: a wrong size, checksum or record rejects the entire journal,
// so Recover never applies part of one.
std::optional<DataFolder::FileSet> DataFolder::DecodeJournal(std::string_view bytes) {
    if (bytes.substr(0, kJournalMagic.size()) != kJournalMagic) return std::nullopt;
    size_t pos = kJournalMagic.size();
    uint64_t bodySize = 0;
    if (!ReadNumber(bytes, pos, ' ', bodySize)) return std::nullopt;
    // Eight hex digits of checksum and a line end must follow the size.
    if (bytes.size() < pos + 9 || bytes[pos + 8] != '\n') return std::nullopt;
    uint32_t crc = 0;
    const auto [ptr, ec] = std::from_chars(bytes.data() + pos, bytes.data() + pos + 8, crc, 16);
    if (ec != std::errc() || ptr != bytes.data() + pos + 8) return std::nullopt;
    pos += 9;
    // The size must match exactly, so a shortened journal and one with extra bytes after it are
    // both refused.
    if (bytes.size() - pos != bodySize) return std::nullopt;
    const std::string_view body = bytes.substr(pos);
    if (Crc32(body) != crc) return std::nullopt;

    FileSet files;
    size_t at = 0;
    while (at < body.size()) {
        uint64_t nameSize = 0, contentSize = 0;
        if (!ReadNumber(body, at, ' ', nameSize)) return std::nullopt;
        const bool removed = body.substr(at, 2) == "-\n";
        if (removed)
            at += 2;
        else if (!ReadNumber(body, at, '\n', contentSize))
            return std::nullopt;
        // Each size is compared with what is left after the previous one, because adding two huge
        // sizes could wrap around. With 4 bytes left and a name of 1, a content of 2 leaves the
        // one byte needed for the closing line end; a content of 3 leaves none and is refused.
        if (nameSize > body.size() - at || contentSize > body.size() - at - nameSize ||
            body.size() - at - nameSize - contentSize < 1)
            return std::nullopt;
        std::string name(body.substr(at, nameSize));
        at += nameSize;
        std::optional<std::string> content;
        if (!removed) content.emplace(body.substr(at, contentSize));
        at += contentSize;
        // The journal may not name itself, since replaying such an entry would overwrite or delete
        // the journal while its step is being applied.
        if (body[at++] != '\n' || !PlainName(name) || name == kJournalFile) return std::nullopt;
        files.emplace_back(std::move(name), std::move(content));
    }
    if (files.empty()) return std::nullopt;
    return files;
}

// Clears temporary files first, then deals with the journal. When the folder cannot be prepared
// the journal is still read, so that reads can show its step although nothing can be written yet.
void DataFolder::Recover() {
    std::string error;
    const bool writable = backend->Prepare(error);
    if (!writable) Fail(error);
    for (const std::string& name : writable ? backend->List() : std::vector<std::string>()) {
        if (!IsTemporaryName(name)) continue;
        if (backend->Remove(name, error))
            ++recovered.temporaryFilesRemoved;
        else
            Fail(error);
    }
    if (recovered.temporaryFilesRemoved > 0)
        Log::Info(
            fmt::format("Removed {} temporary files left by an interrupted save", recovered.temporaryFilesRemoved));

    switch (backend->Stat(kJournalFile)) {
        case StorageBackend::Kind::Missing:
            return;
        case StorageBackend::Kind::Other:
            Log::Error("The save journal " + Describe(kJournalFile) + " is not a file; it was left alone");
            return;
        case StorageBackend::Kind::File:
            break;
    }
    const auto bytes = backend->Read(kJournalFile, error);
    if (!bytes) {
        // Its step cannot be rolled forward now, and must never be rolled later over files
        // written meanwhile: the copy is kept aside, or superseded by the next commit.
        Log::Error("The save journal cannot be read (" + error + "); the last step may be lost");
        // If the journal could not be moved away, the flag makes the next commit write its own
        // journal over it, even for a single file.
        if (MoveAside(kJournalFile, error).empty()) journalLeft = true;
        return;
    }
    const auto files = DecodeJournal(*bytes);
    if (!files) {
        // Torn while it was written: no file had been replaced yet, the step never happened.
        recovered.journalDiscarded = true;
        Log::Warning("An incomplete save journal was discarded: the step it began was not saved");
        if (!backend->Remove(kJournalFile, error)) Fail(error);
        return;
    }
    // The journal holds complete contents, so writing a file again that was already replaced
    // before the interruption gives the same result.
    for (const auto& [name, content] : *files) {
        if (!writable || !(content ? backend->Replace(name, *content, error) : backend->Remove(name, error))) {
            // The journal stays on disk and its step stays pending: reads see its files, and
            // every save first tries to finish it (Commit), so nothing is saved on top of the
            // half-applied step.
            pendingRoll = std::move(*files);
            if (writable) Fail(error);
            return;
        }
        ++recovered.filesRolledForward;
    }
    if (!backend->Remove(kJournalFile, error)) {
        // Every file is in place; the journal must not outlive later writes (see Commit).
        journalLeft = true;
        Fail(error);
    }
    Log::Info(fmt::format("Completed an interrupted save of {} files", recovered.filesRolledForward));
}

// Counts each failure, but logs and reports only the first until Succeeded clears the problem, so
// repeated failures do not flood the log. The listener gets the error text here and an empty text
// once saving works again.
void DataFolder::Fail(const std::string& error) {
    ++failedSaves;
    if (!problem.empty()) return;
    problem = error;
    Log::Error("The game cannot save to its data folder: " + error);
    if (onProblem) onProblem(problem);
}

void DataFolder::Succeeded() {
    // Saving works again only once nothing of a failed save is still outstanding.
    if (problem.empty() || Outstanding()) return;
    Log::Info("Saving works again");
    problem.clear();
    if (onProblem) onProblem(problem);
}

const DataFolder::Held* DataFolder::FindHeld(std::string_view name) const {
    for (const Held& h : held)
        if (h.name == name) return &h;
    return nullptr;
}

// Keeps one entry per name: a later change in the same step overwrites the earlier one, and the
// entry keeps its place in the order of writing.
DataFolder::Held& DataFolder::HeldFor(std::string_view name) {
    for (Held& h : held)
        if (h.name == name) return h;
    held.push_back({std::string(name), {}, {}});
    return held.back();
}

// Must search in the same order as Read, or a file could be reported missing while its content can
// be read.
StorageBackend::Kind DataFolder::Stat(std::string_view name) const {
    if (const Held* h = FindHeld(name)) return h->removed ? StorageBackend::Kind::Missing : StorageBackend::Kind::File;
    for (const auto& [pending, content] : pendingRoll)
        if (pending == name) return content ? StorageBackend::Kind::File : StorageBackend::Kind::Missing;
    return backend->Stat(name);
}

std::optional<std::string> DataFolder::Read(std::string_view name) const {
    if (const Held* h = FindHeld(name)) {
        if (h->removed) return std::nullopt;
        // A deferred content is built anew for each read until a commit fixes it.
        return h->later ? h->later() : h->content;
    }
    for (const auto& [pending, content] : pendingRoll)
        if (pending == name) return content;
    std::string error;
    auto text = backend->Read(name, error);
    // A failed read without an error text is returned as nothing and not logged.
    if (!text && !error.empty()) Log::Error(error);
    return text;
}

// Inside a step, true means only that the change is held; whether it reached the disk is known
// when the outermost step ends.
bool DataFolder::Write(std::string_view name, std::string content) {
    Held& h = HeldFor(name);
    h.content = std::move(content);
    // Read and Commit prefer the deferred function over the stored text, so one left from an
    // earlier WriteLater would hide this content.
    h.later = nullptr;
    h.removed = false;
    return depth > 0 || Commit();
}

bool DataFolder::Remove(std::string_view name) {
    // A held name goes on even if it was never saved, because its held write must be turned into a
    // removal.
    if (!FindHeld(name) && Stat(name) == StorageBackend::Kind::Missing) return true;
    Held& h = HeldFor(name);
    h.content.clear();
    h.later = nullptr;
    h.removed = true;
    return depth > 0 || Commit();
}

// The function runs at commit, so however often a name is deferred within one step, only the last
// function's text is written. What it captures must stay valid until then, which can be after a
// failed commit and its retry.
bool DataFolder::WriteLater(std::string_view name, std::function<std::string()> content) {
    Held& h = HeldFor(name);
    h.later = std::move(content);
    h.removed = false;
    return depth > 0 || Commit();
}

// Steps nest: going from depth 2 to 1 returns true with nothing written, and going from 1 to 0
// commits. Without an open step it does nothing.
bool DataFolder::EndStep() {
    if (depth == 0) return true;
    return --depth > 0 || Commit();
}

bool DataFolder::FinishRollForward() {
    if (pendingRoll.empty()) return true;
    std::string error;
    for (const auto& [name, content] : pendingRoll) {
        // A failure leaves the pending list whole, so the next attempt starts again from its first
        // file.
        if (!(content ? backend->Replace(name, *content, error) : backend->Remove(name, error))) {
            Fail(error);
            return false;
        }
    }
    Log::Info(fmt::format("Completed an interrupted save of {} files", pendingRoll.size()));
    pendingRoll.clear();
    if (!backend->Remove(kJournalFile, error)) {
        journalLeft = true;
        Fail(error);
    }
    return true;
}

bool DataFolder::Commit() {
    // The interrupted step goes first; until it is whole on disk no other step is saved, and the
    // journal on disk stays the one that completes it.
    const bool rolling = !pendingRoll.empty();
    if (!FinishRollForward()) return false;
    if (held.empty()) {
        if (rolling) Succeeded();
        return true;
    }
    for (Held& h : held) {
        if (h.later) {
            // Built once and kept as plain text, so a retry after a failure writes the same
            // content.
            h.content = h.later();
            h.later = nullptr;
        }
    }
    std::string error;
    const auto apply = [&](const Held& h) {
        return h.removed ? backend->Remove(h.name, error) : backend->Replace(h.name, h.content, error);
    };
    // A journal left on disk by a removal that failed would be rolled over these files at the
    // next launch: it is superseded by this commit's own journal, which holds nothing older than
    // the files it names.
    const bool journal = held.size() > 1 || journalLeft;
    // A single change has no other file to disagree with and needs no journal, unless an old one
    // must be superseded.
    if (journal) {
        FileSet files;
        files.reserve(held.size());
        for (const Held& h : held)
            files.emplace_back(h.name, h.removed ? std::nullopt : std::optional<std::string>(h.content));
        // The journal must be on disk before the first file changes: an interruption before this
        // point leaves the old files, and one after it can be completed by Recover.
        if (!backend->Replace(kJournalFile, EncodeJournal(files), error)) {
            Fail(error);
            return false;
        }
        // Set before the files are touched, so that after a failure among them the retry writes a
        // fresh journal, even if it holds other changes by then.
        journalLeft = true;
    }
    for (const Held& h : held) {
        // The held list is not cleared here: reads go on showing the new contents, and the next
        // commit applies every entry again.
        if (!apply(h)) {
            Fail(error);
            return false;
        }
    }
    held.clear();
    if (journal) {
        if (!backend->Remove(kJournalFile, error)) {
            // Every file is in place; the journal left behind repeats them until the next commit
            // supersedes it.
            Fail(error);
            // Still a success for the caller, since the files are saved; the flag stays set.
            return true;
        }
        journalLeft = false;
    }
    Succeeded();
    return true;
}

// Goes straight to the backend, past the held changes and the journal, so text appended during an
// open step is written at once and does not wait for its end.
bool DataFolder::Append(std::string_view name, std::string_view content) {
    std::string error;
    if (!backend->Append(name, content, error)) {
        Fail(error);
        return false;
    }
    // A line that fitted says nothing of the steps still held: Succeeded waits for them.
    Succeeded();
    return true;
}

// Returns the new name, or an empty text if the rename failed. With a stamp of 1700 it tries
// "x.unreadable-1700", then "x.unreadable-1700-1" and so on until a name is free, so an earlier
// copy is not overwritten.
std::string DataFolder::MoveAside(std::string_view name, std::string_view why) {
    const auto now = std::chrono::system_clock::now();
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::string aside = fmt::format("{}.unreadable-{}", name, stamp);
    for (int n = 1; backend->Stat(aside) != StorageBackend::Kind::Missing; ++n)
        aside = fmt::format("{}.unreadable-{}-{}", name, stamp, n);
    std::string error;
    if (!backend->Rename(name, aside, error)) {
        Log::Error("The file " + Describe(name) + " cannot be read (" + std::string(why) +
                   ") and could not be moved aside: " + error);
        return {};
    }
    Log::Error("The file " + Describe(name) + " cannot be read (" + std::string(why) + "); it was moved to " +
               Describe(aside));
    setAside.push_back({std::string(name), Describe(aside)});
    return aside;
}

SaveStep::SaveStep(DataFolder& f) : folder(&f) { folder->BeginStep(); }
// Ends the step on every way out of the scope, including an early return. The result is lost here,
// so a caller that needs it calls Commit itself.
SaveStep::~SaveStep() { Commit(); }
bool SaveStep::Commit() {
    if (!folder) return true;
    // Letting go of the folder first makes a second call harmless: the destructor after an
    // explicit Commit would otherwise lower the depth again and end an enclosing step too early.
    DataFolder* f = std::exchange(folder, nullptr);
    return f->EndStep();
}

}  // namespace sb
