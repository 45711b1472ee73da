// The window is a module the program loads only when a window is asked for: a headless run maps
// no SDL at all, a window run finds the module beside the program, and a program without it says
// so and stops.
#ifdef SHUTTERBID_HAS_WINDOW
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"

extern char** environ;

namespace sb::test {
namespace {
namespace fs = std::filesystem;

struct Child {
    pid_t pid = 0;
    int in = -1, out = -1, err = -1;  // the child's standard input, output and error
};

Child Spawn(const std::vector<std::string>& args) {
    int in[2], out[2], err[2];
    Child c;
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    c.in = in[1];
    c.out = out[0];
    c.err = err[0];
    return c;
}

std::string ReadLine(int fd) {
    std::string line;
    char ch = 0;
    while (::read(fd, &ch, 1) == 1 && ch != '\n') line.push_back(ch);
    return line;
}

std::string ReadAll(int fd) {
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
    return all;
}

// The exit status, -1 when the child did not exit normally.
int Finish(Child& c) {
    for (int fd : {c.in, c.out, c.err})
        if (fd >= 0) ::close(fd);
    int status = 0;
    if (c.pid <= 0 || ::waitpid(c.pid, &status, 0) != c.pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string Slurp(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class WindowModule : public EngineFixture {};

TEST_F(WindowModule, AHeadlessRunMapsNoSdlWhileTheConsoleAnswers) {
    Child c = Spawn({SHUTTERBID_BINARY, "--headless", "--data-dir", DataDir().string(), "--start", "MainMenu"});
    ASSERT_GT(c.pid, 0);
    // Once the console has answered, the program has started everything a headless run starts.
    ASSERT_EQ(::write(c.in, "scene\n", 6), 6);
    EXPECT_EQ(ReadLine(c.out), "\"MainMenu\"");
    const std::string maps = Slurp("/proc/" + std::to_string(c.pid) + "/maps");
    EXPECT_FALSE(maps.empty());
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    EXPECT_EQ(maps.find("shutterbid-window"), std::string::npos);
    EXPECT_EQ(Finish(c), 0);
}

TEST_F(WindowModule, AWindowRunLoadsTheModuleBesideTheProgramOrSaysItIsMissing) {
    const fs::path shot = temp.path() / "menu.png";
    Child c = Spawn({SHUTTERBID_BINARY, "--data-dir", DataDir().string(), "--start", "MainMenu", "--screenshot",
                     shot.string(), "--after", "0.5"});
    ASSERT_GT(c.pid, 0);
    ::close(c.in);
    c.in = -1;
    ReadAll(c.out);
    EXPECT_EQ(Finish(c), 0);
    EXPECT_EQ(Slurp(shot).substr(1, 3), "PNG");

    // The program alone, without its module: a clear error before anything starts, status 2.
    const fs::path alone = temp.path() / "alone";
    fs::create_directories(alone);
    fs::copy_file(SHUTTERBID_BINARY, alone / "shutterbid");
    Child lone = Spawn({(alone / "shutterbid").string(), "--data-dir", DataDir().string(), "--start", "MainMenu"});
    ASSERT_GT(lone.pid, 0);
    ::close(lone.in);
    lone.in = -1;
    EXPECT_EQ(ReadAll(lone.out), "");
    const std::string err = ReadAll(lone.err);
    EXPECT_NE(err.find("the window module " + (alone / "shutterbid-window.so").string() + " cannot be loaded"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(Finish(lone), 2);
}

}  // namespace
}  // namespace sb::test
#endif
