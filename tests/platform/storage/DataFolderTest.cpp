/*
 * Checks that DataFolder saves files in groups that land together or are retried, over a disk
 * folder and an in-memory store. Writes made while a SaveStep is open are held and go to the
 * backend when the outermost step ends; opening a DataFolder finishes a complete journal or
 * discards a torn one. What fails to save stays held, and a later write carries it along. The
 * tests reach past DataFolder to its backend, both to set up broken states and to see what is
 * stored rather than what Read reports.
 */
#include "platform/storage/DataFolder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/storage/DiskStorage.h"
#include "platform/storage/MemoryStorage.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    std::shared_ptr<DiskStorage> Disk() const { return std::make_shared<DiskStorage>(temp.path()); }
    test::TempFolder temp;
};

// Both rounds move the same file name aside in quick succession, so the two new names must differ
// for the first copy to survive. The odd bytes have to arrive unchanged.
TEST_F(DataFolderTest, MoveAsideKeepsEachUnreadableCopyUnderItsOwnNameAndLogsIt) {
    DataFolder data(Disk());
    const fs::path file = temp.path() / "game.json";
    std::vector<std::string> aside;
    for (const char* bytes : {"first\xff", "second\x01"}) {
        test::WriteFile(file, bytes);
        Log::Clear();
        aside.push_back(data.MoveAside("game.json", "not JSON"));
        ASSERT_FALSE(aside.back().empty());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(test::ReadFile(temp.path() / aside.back()), bytes);
        EXPECT_EQ(aside.back().rfind("game.json.unreadable-", 0), 0u) << aside.back();
        EXPECT_TRUE(test::LoggedError(file.string()));
        EXPECT_TRUE(test::LoggedError("not JSON"));
    }
    EXPECT_NE(aside[0], aside[1]);

    Log::Clear();
    // The second round has already taken the file away, so there is nothing to move: the result is
    // an empty name and an error.
    EXPECT_TRUE(data.MoveAside("game.json", "gone").empty());
    EXPECT_TRUE(test::LoggedError("could not be moved aside"));
}

// The same promises on every backend: a step's files arrive together, reads in the step see them.
class DataFolderBackendTest : public DataFolderTest, public ::testing::WithParamInterface<const char*> {
protected:
    // GetParam is a C string, so it is made a std::string first; == on the pointers would compare
    // addresses. Each disk call opens a new backend over the same folder, while memory is one
    // shared object.
    std::shared_ptr<StorageBackend> Backend() {
        if (std::string(GetParam()) == "memory") return memory;
        return Disk();
    }
    std::shared_ptr<MemoryStorage> memory = std::make_shared<MemoryStorage>();
};

TEST_P(DataFolderBackendTest, AStepsFilesCommitTogetherWhenTheOutermostStepEnds) {
    auto backend = Backend();
    DataFolder data(backend);
    {
        SaveStep step(data);
        EXPECT_TRUE(data.Write("a.json", "A1"));
        {
            // Ending a nested step stores nothing; its files join the outer one.
            SaveStep inner(data);
            EXPECT_TRUE(data.WriteLater("b.json", [] { return std::string("B1"); }));
        }
        EXPECT_EQ(backend->Stat("a.json"), StorageBackend::Kind::Missing) << "held until the step ends";
        EXPECT_EQ(data.Read("b.json"), "B1") << "a step reads its own writes";
        // Commit returns whether the save worked, which a step that merely goes out of scope
        // cannot do.
        EXPECT_TRUE(step.Commit());
    }
    std::string error;
    EXPECT_EQ(backend->Read("a.json", error), "A1");
    EXPECT_EQ(backend->Read("b.json", error), "B1");
    EXPECT_EQ(backend->List(), (std::vector<std::string>{"a.json", "b.json"})) << "no journal is left";
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_P(DataFolderBackendTest, AtOpeningACompleteJournalIsRolledForwardAndATornOneDiscarded) {
    auto backend = Backend();
    std::string error;
    // One file to replace, one to create, one to remove: nullopt stands for the removal. b.json
    // holds a zero byte and a line break, so its length of 6 is given, and the journal has to
    // carry both.
    const DataFolder::FileSet step = {
        {"a.json", "new A"}, {"b.json", std::string("new\0B\n", 6)}, {"c.json", std::nullopt}};
    const std::string journal = DataFolder::EncodeJournal(step);
    ASSERT_EQ(DataFolder::DecodeJournal(journal), step);

    ASSERT_TRUE(backend->Replace("a.json", "old A", error));
    ASSERT_TRUE(backend->Replace("c.json", "removed by the step", error));
    // Puts the journal in place by hand, as if the program had stopped after writing it and before
    // touching the files.
    ASSERT_TRUE(backend->Replace(DataFolder::kJournalFile, journal, error));
    {
        DataFolder data(backend);
        EXPECT_EQ(data.Recovered().filesRolledForward, 3);
        EXPECT_EQ(data.Read("a.json"), "new A");
        EXPECT_EQ(data.Stat("c.json"), StorageBackend::Kind::Missing);
        EXPECT_EQ(data.Read("b.json"), step[1].second);
        EXPECT_EQ(backend->Stat(DataFolder::kJournalFile), StorageBackend::Kind::Missing);
    }
    // Every prefix of the journal, and every one-bit change, is torn: the old files stay. (On
    // disk every seventh, for the syncs' sake.)
    const size_t every = backend == memory ? 1 : 7;
    std::vector<std::string> torn;
    for (size_t n = 0; n < journal.size(); n += every) torn.push_back(journal.substr(0, n));
    for (size_t n = 0; n < journal.size(); n += every) {
        torn.push_back(journal);
        // Flips one bit of byte n, for example 'a' (0x61) into 'e' (0x65).
        torn.back()[n] = static_cast<char>(torn.back()[n] ^ 0x04);
    }
    // A byte too many is torn as well: a journal has to end exactly where its contents do.
    torn.push_back(journal + "x");
    for (const std::string& bytes : torn) {
        ASSERT_TRUE(backend->Replace("a.json", "old A", error));
        ASSERT_TRUE(backend->Replace(DataFolder::kJournalFile, bytes, error));
        DataFolder data(backend);
        ASSERT_EQ(data.Read("a.json"), "old A") << bytes;
        EXPECT_TRUE(data.Recovered().journalDiscarded);
        EXPECT_EQ(backend->Stat(DataFolder::kJournalFile), StorageBackend::Kind::Missing);
    }
}

TEST_P(DataFolderBackendTest, AFailedSaveIsReportedOnceAndItsFilesGoWithTheNextSave) {
    auto backend = Backend();
    std::vector<std::string> notices;
    DataFolder data(backend);
    data.onProblem = [&](const std::string& problem) { notices.push_back(problem); };
    const fs::path blocker = temp.path() / "a.json";
    if (memory == backend)
        memory->failWrites = "read-only";
    else
        fs::create_directories(blocker / "x");  // a folder cannot be replaced by a file
    EXPECT_FALSE(data.Write("a.json", "A"));
    // The second failure is counted but raises no second notice or log error. Its text replaces
    // the held "A", which is why "A2" is what arrives in the end.
    EXPECT_FALSE(data.Write("a.json", "A2"));
    EXPECT_EQ(data.FailedSaves(), 2u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].empty());
    EXPECT_EQ(std::count_if(Log::Lines().begin(), Log::Lines().end(),
                            [](const LogLine& l) { return l.level == LogLevel::Error; }),
              1);
    // Undoes both obstacles without asking which backend is running; for the one that was not set
    // up this does nothing.
    memory->failWrites.clear();
    fs::remove_all(blocker);
    EXPECT_TRUE(data.Write("b.json", "B"));
    EXPECT_EQ(data.Problem(), "");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], "") << "the notice goes away once saving works";
    std::string error;
    EXPECT_EQ(backend->Read("a.json", error), "A2") << "the failed file went with the next save";
}

// Each TEST_P runs once per name. Backend() compares only with "memory" and takes anything else
// for the disk.
INSTANTIATE_TEST_SUITE_P(Backends, DataFolderBackendTest, ::testing::Values("disk", "memory"));

// A roll-forward that cannot finish (the folder is full): the files that fit are replaced, the
// journal stays, reads see the whole step, and no later save goes to disk before the rest of the
// step does; the notice stays until then. Once there is room, the next save completes it.
TEST_F(DataFolderTest, ARollForwardThatCannotFinishKeepsItsJournalUntilTheNextSaveCompletesIt) {
    auto memory = std::make_shared<MemoryStorage>();
    std::string error;
    const std::string cards(600, 'c');
    ASSERT_TRUE(memory->Replace("prefs.json", "money 600", error));
    ASSERT_TRUE(memory->Replace("cardsData.json", "no cards", error));
    const std::string journal = DataFolder::EncodeJournal({{"prefs.json", "money 1600"}, {"cardsData.json", cards}});
    ASSERT_TRUE(memory->Replace(DataFolder::kJournalFile, journal, error));
    // The new money and the old cards are 10 + 8 bytes beside the journal and fit in the extra
    // 100; the 600 bytes of new cards do not.
    memory->capacity = journal.size() + 100;  // room for the new money, not for the cards
    {
        DataFolder data(memory);
        EXPECT_EQ(memory->Files().at("prefs.json"), "money 1600");
        EXPECT_EQ(memory->Files().at("cardsData.json"), "no cards");
        EXPECT_EQ(memory->Files().at(DataFolder::kJournalFile), journal) << "the journal is kept";
        EXPECT_FALSE(data.Problem().empty());
        EXPECT_TRUE(data.Outstanding());
        EXPECT_EQ(data.Read("cardsData.json"), cards) << "reads see the whole step";
        EXPECT_FALSE(test::LoggedError("Completed an interrupted save"));

        // Later saves, one file or a step of two, on the full folder: none reaches the disk, the
        // journal is never replaced by one without the cards, and the notice stays.
        EXPECT_FALSE(data.Write("prefs.json", "money 1700"));
        {
            SaveStep step(data);
            data.Write("prefs.json", "money 1800");
            data.Write("SellingItemData.json", "slot");
            EXPECT_FALSE(step.Commit());
        }
        EXPECT_TRUE(data.Append("analytics-events.jsonl", "{}\n")) << "a line that fits is appended";
        EXPECT_FALSE(data.Problem().empty()) << "and does not clear the notice";
        // The journal may have been rewritten with newer money, but whatever stands there must
        // still decode and contain the cards, or a stop at this point would lose them.
        const auto kept = DataFolder::DecodeJournal(memory->Files().at(DataFolder::kJournalFile));
        ASSERT_TRUE(kept);
        EXPECT_TRUE(std::any_of(kept->begin(), kept->end(), [&](const auto& f) { return f.second == cards; }));
        EXPECT_EQ(memory->Files().count("SellingItemData.json"), 0u);

        // Zero means no limit. The single write that follows takes along everything held: the
        // cards, the slot and the newest money, 1900 rather than 1600, 1700 or 1800.
        memory->capacity = 0;
        EXPECT_TRUE(data.Write("prefs.json", "money 1900"));
        EXPECT_EQ(data.Problem(), "");
        EXPECT_FALSE(data.Outstanding());
    }
    EXPECT_EQ(memory->Files().at("cardsData.json"), cards);
    EXPECT_EQ(memory->Files().at("prefs.json"), "money 1900");
    EXPECT_EQ(memory->Files().at("SellingItemData.json"), "slot");
    EXPECT_EQ(memory->Files().count(DataFolder::kJournalFile), 0u);
}

// On a full folder a sale's step fails and stays held; a short line (an analytics event) that
// still fits is appended, but says nothing of the step: the notice stays until the step is written.
TEST_F(DataFolderTest, ALineThatFitsKeepsTheNoticeWhileAFailedStepIsUnsaved) {
    auto memory = std::make_shared<MemoryStorage>();
    DataFolder data(memory);
    // 64 bytes have room for the 10 of money but not for the 200 of cards, so the step fails.
    memory->capacity = 64;
    const std::string cards(200, 'c');
    {
        SaveStep step(data);
        data.Write("prefs.json", "money 1224");
        data.Write("cardsData.json", cards);
        EXPECT_FALSE(step.Commit());
    }
    ASSERT_FALSE(data.Problem().empty());
    EXPECT_TRUE(data.Append("analytics-events.jsonl", "{}\n"));
    EXPECT_FALSE(data.Problem().empty()) << "the sale is still unsaved";
    EXPECT_TRUE(data.Outstanding());

    memory->capacity = 0;
    EXPECT_TRUE(data.Append("analytics-events.jsonl", "{}\n"));
    EXPECT_FALSE(data.Problem().empty()) << "an append does not write the step either";
    EXPECT_TRUE(data.Write("SellingItemData.json", "slot"));
    EXPECT_EQ(data.Problem(), "");
    EXPECT_EQ(memory->Files().at("prefs.json"), "money 1224");
    EXPECT_EQ(memory->Files().at("cardsData.json"), cards);
}

// A journal whose removal failed is never rolled over files written after it: the next launch
// finds the newest money.
TEST_F(DataFolderTest, AJournalWhoseRemovalFailedIsNeverRolledOverLaterWrites) {
    auto memory = std::make_shared<MemoryStorage>();
    {
        DataFolder data(memory);
        // Files can still be written, but the journal cannot be deleted once its step is done.
        memory->failRemoves = "Input/output error";
        {
            // No Commit here: leaving the scope saves the step.
            SaveStep step(data);
            data.Write("prefs.json", "money 509");
            data.Write("cardsData.json", "cards");
        }
        EXPECT_FALSE(data.Problem().empty()) << "the journal left behind is reported";
        // The step's journal said 509. Rolling it forward at the next opening would undo this
        // 1234, so it must have lost its effect by the time this write is stored.
        EXPECT_TRUE(data.Write("prefs.json", "money 1234"));
        memory->failRemoves.clear();
    }
    // A new DataFolder over the same store stands for the next launch.
    DataFolder relaunch(memory);
    EXPECT_EQ(relaunch.Read("prefs.json"), "money 1234");
    EXPECT_EQ(relaunch.Read("cardsData.json"), "cards");
}

// A leftover is recognised by .tmp- followed by two numbers with a dash between:
// prefs.json.tmp-123-456 goes, while a.tmp-12 has one number and notes.tmp-x none, so they stay.
TEST_F(DataFolderTest, TemporaryFilesOfAnInterruptedWriteAreRemovedAtOpening) {
    for (const char* name : {"prefs.json.tmp-123-456", "cardsData.json.tmp-1-2", "save.journal.tmp-9-9"})
        test::WriteFile(temp.path() / name, "partial");
    for (const char* name : {"prefs.json", "notes.tmp-x", "a.tmp-12"}) test::WriteFile(temp.path() / name, "{}");
    DataFolder data(Disk());
    EXPECT_EQ(data.Recovered().temporaryFilesRemoved, 3);
    EXPECT_EQ(test::FolderEntries(temp.path()), (std::vector<std::string>{"a.tmp-12", "notes.tmp-x", "prefs.json"}));
}

}  // namespace
}  // namespace sb
