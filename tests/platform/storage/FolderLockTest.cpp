// One writer per data folder: a second copy of the game on a folder another copy holds says so
// and stops (status 2) without touching a file, the running copy's temporary files included;
// once the first copy has ended, the folder opens as before.
#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"

extern char** environ;

namespace sb {
namespace {
namespace fs = std::filesystem;

// The headless game on `data`, its standard input and output on pipes.
struct Copy {
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string err;

    Copy(const fs::path& data, const fs::path& errFile) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<std::string> args = {SHUTTERBID_BINARY, "--headless", "--data-dir",
                                         data.string(),     "--start",    "MainMenu"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
    }
    void Send(const std::string& line) { (void)!::write(in, line.data(), line.size()); }
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (::read(out, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Ends the input and waits: the exit status, or -1 when the copy did not exit normally.
    int End() {
        if (in >= 0) ::close(in);
        in = -1;
        int status = 0;
        if (pid > 0) ::waitpid(pid, &status, 0);
        if (out >= 0) ::close(out);
        out = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Copy() { End(); }
};

class FolderLockTest : public ::testing::Test {
protected:
    // A copy that stops at once closes its input: writing to it must fail with EPIPE, not end
    // the test program with SIGPIPE.
    void SetUp() override { previous = ::signal(SIGPIPE, SIG_IGN); }
    void TearDown() override { ::signal(SIGPIPE, previous); }
    test::TempFolder temp;
    void (*previous)(int) = SIG_DFL;
};

TEST_F(FolderLockTest, ASecondCopyOnAHeldFolderStopsWithoutTouchingIt) {
    const fs::path data = temp.path() / "data";
    Copy first(data, temp.path() / "first.err");
    first.Send("scene\n");
    ASSERT_EQ(first.ReadLine(), "\"MainMenu\"") << "the first copy runs and holds the folder";
    // A save of the first copy in flight, and the folder as it stands.
    test::WriteFile(data / "prefs.json.tmp-1-2", "half");
    std::vector<std::string> before = test::FolderEntries(data);
    const auto prefsBefore = test::ReadFile(data / "prefs.json");

    {
        Copy second(data, temp.path() / "second.err");
        second.Send("setpref TotalAmount 99999\nscene\n");
        EXPECT_EQ(second.End(), 2);
        const std::string err = test::ReadFile(temp.path() / "second.err");
        EXPECT_EQ(err.rfind("error: ", 0), 0u) << err;
        EXPECT_NE(err.find("in use by another copy of the game"), std::string::npos) << err;
    }
    EXPECT_EQ(test::FolderEntries(data), before) << "the temporary file of the first copy is still there";
    EXPECT_EQ(test::ReadFile(data / "prefs.json"), prefsBefore);

    first.Send("pref TotalAmount\n");
    EXPECT_EQ(first.ReadLine(), "0") << "the first copy goes on";
    EXPECT_EQ(first.End(), 0);

    // The folder is free again: the next copy runs, and recovers it.
    Copy third(data, temp.path() / "third.err");
    third.Send("scene\n");
    EXPECT_EQ(third.ReadLine(), "\"MainMenu\"");
    EXPECT_EQ(third.End(), 0);
    EXPECT_FALSE(fs::exists(data / "prefs.json.tmp-1-2"));
}

// Within one process too, two holders of a folder exclude each other, and a lock ends with its
// holder.
TEST_F(FolderLockTest, TheLockIsExclusiveAndEndsWithItsHolder) {
    std::string error;
    {
        FolderLock a, b;
        ASSERT_EQ(a.Acquire(temp.path() / "d", error), FolderLock::Result::Held) << error;
        EXPECT_EQ(b.Acquire(temp.path() / "d", error), FolderLock::Result::InUse);
        EXPECT_NE(error.find("in use"), std::string::npos);
        EXPECT_FALSE(b.Held());
    }
    FolderLock c;
    EXPECT_EQ(c.Acquire(temp.path() / "d", error), FolderLock::Result::Held) << error;
    test::WriteFile(temp.path() / "file", "x");
    FolderLock d;
    EXPECT_EQ(d.Acquire(temp.path() / "file", error), FolderLock::Result::Unlockable);
}

}  // namespace
}  // namespace sb
