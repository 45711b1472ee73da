/*
 * Checks an int32 key-value store kept as one JSON file, from single reads up to a running game.
 * The first tests open Preferences directly on a path in a temporary folder and open it again
 * there, so a value they find has been through the disk. The later ones write through Prefs, which
 * reaches the store of the live Engine, with that engine set on a folder, on a MemoryStorage or on
 * a path that is a plain file. Inner scopes end one engine before the next is made, since the
 * second stands for the next launch.
 */
#include "platform/storage/Preferences.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/SaveNotice.h"
#include "platform/EngineFixture.h"
#include "platform/storage/MemoryStorage.h"
#include "platform/ui/Text.h"
#include "scenes/Game.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Log lines outlive a test: without this, errors from an earlier one would upset the
        // checks that the log is empty or holds exactly one error.
        Log::Clear();
    }
    fs::path File() const { return temp.path() / Preferences::kFileName; }
    test::TempFolder temp;
};

TEST_F(PreferencesTest, AnAbsentKeyReadsZero) {
    Preferences prefs(File());
    EXPECT_EQ(prefs.GetInt("Money"), 0);
    EXPECT_FALSE(prefs.HasKey("Money"));
    EXPECT_FALSE(fs::exists(File())) << "reading writes nothing";
    // A missing file is a normal first run, so not a single line may be logged for it.
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(PreferencesTest, AWrittenValueIsReadByAStoreOpenedLaterOnTheSameFile) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    {
        Preferences prefs(File());
        prefs.SetInt("Money", 100);
        prefs.SetInt("Money", 250);
        prefs.SetInt("Debt", kMin);
        prefs.SetInt("Record", kMax);
        // GetInt gives 0 for a stored zero and for an absent key alike; HasKey is what tells them
        // apart.
        prefs.SetInt("Zero", 0);
        // The quotes in this key have to be escaped in the JSON and come back unchanged.
        prefs.SetInt("Unit 3/Lot \"A\"", -1);
    }
    Preferences again(File());
    EXPECT_EQ(again.GetInt("Money"), 250);
    EXPECT_EQ(again.GetInt("Debt"), kMin);
    EXPECT_EQ(again.GetInt("Record"), kMax);
    EXPECT_TRUE(again.HasKey("Zero"));
    EXPECT_EQ(again.GetInt("Unit 3/Lot \"A\""), -1);
    // Six writes have been made by now, and none may leave a temporary file beside the store.
    EXPECT_EQ(test::FolderEntries(temp.path()), std::vector<std::string>{"prefs.json"});
}

// Whatever bytes are found, the store starts empty, keeps the bytes aside and says so.
TEST_F(PreferencesTest, AnUnreadableStoreIsMovedAsideWithAnErrorAndReadsZero) {
    // The cases run from bytes that are not JSON, through a wrong root and wrong value types, to
    // numbers just outside int32: 2147483648 is the maximum plus one, -2147483649 the minimum
    // minus one. The last number would turn into -1 if it were simply narrowed. The entry with a
    // leading zero byte needs its explicit length, or the string would end before its first byte.
    const std::vector<std::string> contents = {
        "",
        "garbage",
        std::string("\0\xff\xfe{", 4),
        "{\"Money\": 250",
        "[250]",
        "250",
        "{\"Money\": \"250\"}",
        "{\"Money\": 2.5}",
        "{\"Money\": true}",
        "{\"Money\": null}",
        "{\"Money\": 2147483648}",
        "{\"Money\": -2147483649}",
        "{\"Money\": 18446744073709551615}",
    };
    for (const std::string& bytes : contents) {
        SCOPED_TRACE(bytes);
        // Each round needs an empty folder, or copies set aside by earlier rounds would break the
        // entry counts below.
        fs::remove_all(temp.path());
        fs::create_directories(temp.path());
        test::WriteFile(File(), bytes);
        Log::Clear();

        Preferences prefs(File());
        EXPECT_EQ(prefs.GetInt("Money"), 0);
        EXPECT_TRUE(test::LoggedError(File().string()));
        const auto entries = test::FolderEntries(temp.path());
        ASSERT_EQ(entries.size(), 1u);
        // rfind with position 0 tests the beginning of the name; the rest of it is left to the
        // store.
        EXPECT_EQ(entries[0].rfind("prefs.json.unreadable-", 0), 0u) << entries[0];
        EXPECT_EQ(test::ReadFile(temp.path() / entries[0]), bytes);

        prefs.SetInt("Money", 5);
        // The first store is still open here, so the second finds 5 only if SetInt had written it
        // before returning.
        EXPECT_EQ(Preferences(File()).GetInt("Money"), 5);
        EXPECT_EQ(test::FolderEntries(temp.path()).size(), 2u) << "the copy aside is kept";
    }
}

// A write is durable when SetInt returns: a process that dies right after, without any
// clean-up, leaves the value on disk.
TEST_F(PreferencesTest, AValueSetJustBeforeTheProcessDiesIsThereAfterwards) {
    struct Case {
        const char* name;
        bool killed;  // killed by SIGKILL, else _exit without flushing anything
    };
    for (const Case& c : {Case{"_exit", false}, Case{"SIGKILL", true}}) {
        SCOPED_TRACE(c.name);
        {
            // Puts a known 1 in the file, so a lost write in the child reads as 1. In the second
            // round it also replaces the 4242 left by the first, which would otherwise pass for a
            // new write.
            Preferences prefs(File());
            prefs.SetInt("Money", 1);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Preferences prefs(File());
            prefs.SetInt("Money", 4242);
            // SIGKILL cannot be caught, and _exit skips destructors and exit handlers, so neither
            // way gives the store a later chance to write. Both also keep the child from running
            // on into the parent's checks.
            if (c.killed) ::kill(::getpid(), SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(c.killed ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL
                             : WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(Preferences(File()).GetInt("Money"), 4242);
        EXPECT_EQ(test::FolderEntries(temp.path()), std::vector<std::string>{"prefs.json"});
    }
}

TEST_F(PreferencesTest, TheEnginesStoreLivesInItsDataFolder) {
    {
        Engine engine(EngineConfig{temp.path(), temp.path(), 1, true});
        Prefs::SetInt("SoundOn", 1);
    }
    EXPECT_TRUE(fs::exists(File()));
    Engine engine(EngineConfig{temp.path(), temp.path(), 1, true});
    EXPECT_EQ(Prefs::GetInt("SoundOn"), 1);
}

// An engine on a memory backend touches no disk; handing the backend to the next engine is a relaunch.
TEST_F(PreferencesTest, AnEngineOnAMemoryBackendKeepsItsFilesInMemory) {
    const auto memory = std::make_shared<MemoryStorage>();
    // The data path names a folder that does not exist; finding it still absent afterwards shows
    // that the engine went to the backend instead.
    EngineConfig config{temp.path() / "unused", temp.path(), 1, true};
    config.storage = memory;
    {
        Engine engine(config);
        EXPECT_TRUE(Prefs::SetInt("TotalAmount", 250));
    }
    EXPECT_FALSE(fs::exists(temp.path() / "unused"));
    EXPECT_EQ(memory->Files().at("prefs.json"), "{\n  \"TotalAmount\": 250\n}\n");
    // The config still shares ownership of the backend, so the files outlived the first engine.
    Engine engine(config);
    EXPECT_EQ(Prefs::GetInt("TotalAmount"), 250);
}

// A player sees that saving fails: the game's notice among the surviving objects (its look from
// content), once in the log, gone when every failed save has been written. A data path that is
// not a folder says so from the first frame.
TEST_F(PreferencesTest, AFailedSaveShowsANoticeUntilSavingWorksAgain) {
    ResetGameStatics();
    const auto memory = std::make_shared<MemoryStorage>();
    EngineConfig config{temp.path(), SHUTTERBID_CONTENT_DIR, 1, true};
    config.storage = memory;
    // Looks the notice up afresh on each call and gives null when there is none, hence the null
    // check before the first use with each engine.
    const auto band = [](Engine& engine) {
        auto* notice = engine.FindObjectOfType<SaveNotice>(true);
        return notice ? notice->ProblemBand : nullptr;
    };
    {
        Engine engine(config);
        RegisterGame(engine);
        ASSERT_TRUE(StartGame(engine, "MainMenu"));
        engine.Step(1.f / 60);
        ASSERT_NE(band(engine), nullptr);
        EXPECT_EQ(band(engine)->scene(), &engine.Survivors());
        EXPECT_FALSE(band(engine)->activeInHierarchy());
        memory->failWrites = "Read-only file system";
        EXPECT_FALSE(Prefs::SetInt("TotalAmount", 250));
        EXPECT_FALSE(Prefs::SetInt("TotalAmount", 260));
        // The band is compared after a step, here and below, because the notice follows the state
        // of saving as frames run.
        engine.Step(1.f / 60);
        EXPECT_TRUE(band(engine)->activeInHierarchy());
        const auto* text = engine.FindObjectOfType<SaveNotice>(true)->ProblemText;
        EXPECT_EQ(text->text,
                  std::string(SaveNotice::kProblemText) + "cannot write memory:prefs.json: Read-only file system");
        // Two saves failed in a row, 250 and 260, yet they count as one problem and one error
        // line.
        EXPECT_EQ(std::count_if(Log::Lines().begin(), Log::Lines().end(),
                                [](const LogLine& l) { return l.level == LogLevel::Error; }),
                  1);
        memory->failWrites.clear();
        EXPECT_TRUE(Prefs::SetInt("TotalAmount", 270));
        engine.Step(1.f / 60);
        EXPECT_FALSE(band(engine)->activeInHierarchy());
    }
    ResetGameStatics();
    // A plain file where the data folder should be makes the storage fail from the start: the band
    // must show after one step, before this test has tried any save.
    test::WriteFile(temp.path() / "not-a-folder", "x");
    Engine engine(EngineConfig{temp.path() / "not-a-folder", SHUTTERBID_CONTENT_DIR, 1, true});
    RegisterGame(engine);
    ASSERT_TRUE(StartGame(engine, "MainMenu"));
    engine.Step(1.f / 60);
    ASSERT_NE(band(engine), nullptr);
    EXPECT_TRUE(band(engine)->activeInHierarchy());
    EXPECT_FALSE(Prefs::SetInt("TotalAmount", 1));
}

}  // namespace
}  // namespace sb
