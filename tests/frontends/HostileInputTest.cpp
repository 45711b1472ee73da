// The program under hostile input: console lines and command lines that must each answer at once
// with "error: …" and status 1 (console) or a usage message and status 2 (command line), never
// an abort, a hang or a wrong success. The program runs as a separate process, given its
// arguments byte for byte.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ReflectionJson.h"
#include "platform/engine/Utf8.h"
#include "support/GameFixture.h"

// RunWith passes this to posix_spawn so that the program inherits the test's own environment
// unchanged.
extern char** environ;

namespace sb::test {
namespace {
namespace fs = std::filesystem;

// The status also stays -1 when the program could not be started. The tests here expect 0, 1 or 2,
// so a crash or a failed start can never pass for an expected answer.
struct Result {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out, err;
};

// Opened as binary so that hostile bytes come back exactly as written. A file that cannot be
// opened gives an empty string, not an exception.
std::string Slurp(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs the program with these arguments and `input` on standard input.
Result RunWith(const std::vector<std::string>& args, const std::string& input, const fs::path& scratch) {
    // Each run in the same scratch folder reuses these three names, so two runs there must not
    // overlap. The result holds copies of the output, which the next run does not change.
    const fs::path in = scratch / "stdin", out = scratch / "stdout", err = scratch / "stderr";
    // The unnamed stream is closed at the end of this statement, so the whole input is on disk
    // before the program opens it.
    std::ofstream(in, std::ios::binary) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opens take place in the child, onto its descriptors 0, 1 and 2. With files in place of
    // pipes the child can write any amount while the parent only waits; a full pipe that nobody
    // reads would block both.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {SHUTTERBID_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so that vector must be complete before this
    // loop and stay untouched until the spawn. The loop variable must be a reference: the address
    // of a copy would dangle after its turn.
    for (auto& a : all) argv.push_back(a.data());
    // The argument array must end with a null pointer, since no count is passed along with it.
    argv.push_back(nullptr);
    pid_t pid = 0;
    Result r;
    // posix_spawn returns 0 on success and an error number otherwise. It uses argv[0] as a path,
    // without a search of PATH, and no shell stands between, so an empty argument or a byte such
    // as \xff arrives as given.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A program ended by a signal, as abort() does, has no exit status: WIFEXITED is false and
        // r.status keeps its -1.
        if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid has returned, when the program can write no more.
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

struct HostileCase {
    const char* what;
    std::vector<std::string> args;  // after --headless; "DATA" is the test's data folder
    std::string input;
    // Also decides where the error is looked for: on standard output for 1, on standard error for
    // 2.
    int status;
    std::string names = {};  // what the answer must name (the option refused), when given
};

class HostileInput : public GameFixture {};

// Each row runs in a process of its own, so no row sees the state another left in memory. All of
// them share one data folder, except those that name a different one.
TEST_F(HostileInput, EveryHostileLineAnswersAnErrorAtOnce) {
    const std::string data = dataDir.string();
    // Exists but stays empty, so it serves both as a script that is a folder and as a content
    // folder with no content. The path "none" below it is never created and stands for what is
    // missing.
    const fs::path folder = dataDir / "a-folder";
    fs::create_directories(folder);
    const std::vector<std::string> menu = {"--data-dir", data, "--start", "MainMenu"};
    // Builds a row whose command line is valid and whose only fault is one console line, hence
    // status 1. The newline ends that line before the loop appends its own "scene".
    auto console = [&](const char* what, std::string line) { return HostileCase{what, menu, line + "\n", 1}; };
    // Several numbers sit at an edge. 18446744073709551616 is 2^64, one more than an unsigned
    // 64-bit integer holds. 9223372036854775807 is 2^63 - 1, which still fits a signed one, so
    // that count must be refused for its size and not for failing to parse. 1e39 fits a double but
    // not a float, whose largest value is about 3.4e38. The long line is "scene" and 2^20 spaces,
    // 1,048,581 bytes in all.
    const HostileCase cases[] = {
        console("an index beyond 64 bits", "get PawnShop[99999999999999999999]"),
        console("a field index beyond 64 bits", "get GameManager.LevelNumber[99999999999999999999]"),
        console("a key that is not UTF-8", "setpref \xff\xfe 1"),
        console("a value beyond 64 bits", "setpref K 99999999999999999999"),
        console("a value with trailing text", "setpref K 5x"),
        console("a wait of a billion seconds", "wait 1e9"),
        console("a wait too large to advance", "wait 1e300"),
        console("a wait of infinity", "wait inf"),
        console("a wait that is not a number", "wait nan"),
        console("a wait in hex", "wait 0x10"),
        console("a wait just beyond the bound", "wait 3600.01"),
        console("three billion frames", "frames 3000000000"),
        console("the largest 64-bit count of frames", "frames 9223372036854775807"),
        console("frames beyond 64 bits", "frames 99999999999999999999999"),
        console("frames just beyond the bound", "frames 216001"),
        console("frames with trailing text", "frames 5x"),
        console("negative frames", "frames -1"),
        console("a slide beyond single precision", "slide SettingPopup.Nope 1e39"),
        {"a seed with trailing text", {"--seed", "5x", "--start", "MainMenu"}, "", 2},
        {"a negative seed", {"--seed", "-1", "--start", "MainMenu"}, "", 2},
        {"an empty seed", {"--seed", "", "--start", "MainMenu"}, "", 2},
        {"a seed beyond 64 bits", {"--seed", "18446744073709551616", "--start", "MainMenu"}, "", 2},
        {"an empty data folder name", {"--data-dir", "", "--start", "MainMenu"}, "", 2},
        {"a script that is a folder", {"--data-dir", data, "--script", folder.string()}, "", 1},
        {"a script that is missing", {"--data-dir", data, "--script", (folder / "none").string()}, "", 1},
        {"a data folder that is a file", {"--data-dir", "/dev/null", "--start", "MainMenu"}, "setpref K 1\n", 1},
        console("a line over 1 MB", "scene" + std::string(1 << 20, ' ')),
        {"a script that is one endless line",
         {"--data-dir", data, "--start", "MainMenu", "--script", "/dev/zero"},
         "",
         1},
        {"a content folder that is a file", {"--data-dir", data, "--content-dir", "/dev/null"}, "", 2, "/dev/null"},
        {"a content folder that is missing", {"--data-dir", data, "--content-dir", (folder / "none").string()}, "", 2},
        {"a content folder with no content",
         {"--data-dir", data, "--content-dir", folder.string()},
         "",
         2,
         "holds no content"},
        {"an unknown option", {"--data-dir", data, "--frobnicate"}, "", 2, "--frobnicate"},
        {"an option without its value", {"--data-dir", data, "--start"}, "", 2, "--start"},
        {"a window option without the window", {"--data-dir", data, "--bench"}, "", 2, "--bench"},
        {"a window size that is not WxH", {"--size", "12", "--data-dir", data}, "", 2, "--size"},
        {"a seed given as hex", {"--seed", "0x10", "--data-dir", data}, "", 2, "--seed"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The added "scene" is a probe: if the console went on after the error, it would answer
        // with the scene's name in quotes, which the search for MainMenu" below would find.
        const Result r = RunWith(args, c.input + "scene\n", dataDir);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        // Console and script errors are answered on standard output, command-line errors on
        // standard error.
        const std::string& answer = c.status == 1 ? r.out : r.err;
        // rfind with position 0 can match only at the very start, so nothing may be printed before
        // the error.
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
        EXPECT_EQ(answer.find("MainMenu\""), std::string::npos) << "nothing runs after the error: " << r.out;
        // Matters for the key with the bytes \xff\xfe: an answer that repeated them as they are
        // would not be valid UTF-8.
        EXPECT_TRUE(ValidUtf8(r.out)) << r.out;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage: "), std::string::npos) << r.err;
        }
        // Rows without `names` hold an empty string, which find reports at position 0, so this
        // check passes for them and binds only the rows that give a name.
        EXPECT_NE(answer.find(c.names), std::string::npos) << answer;
    }
}

// The simulator's command line is refused the same way, with its own usage.
TEST_F(HostileInput, ASimulateCommandLineItDoesNotTakeNamesTheOption) {
    // These rows hold the whole command line; no --headless is put in front. In one row the option
    // comes before `simulate`, and it must still be refused with the simulator's usage.
    const struct {
        std::vector<std::string> args;
        const char* names;
    } cases[] = {
        {{"simulate", "--playthroughs", "0"}, "--playthroughs"},
        {{"simulate", "--threads", "5x"}, "--threads"},
        {{"simulate", "--styles", "careful,reckless"}, "--styles"},
        {{"simulate", "--seed", "-1"}, "--seed"},
        {{"simulate", "--headless"}, "--headless"},
        {{"--seed", "3", "simulate"}, "--seed"},
        {{"simulate", "--content-dir", "/dev/null"}, "/dev/null"},
    };
    for (const auto& c : cases) {
        // Uses the second argument as the label, so a row needs at least two.
        SCOPED_TRACE(c.args[1]);
        const Result r = RunWith(c.args, "", dataDir);
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: shutterbid simulate"), std::string::npos) << r.err;
        // The refusal must come before any result is printed: standard output stays empty to the
        // last byte.
        EXPECT_EQ(r.out, "");
    }
}

// Help and the version answer at once on standard output, for the program and for `simulate`.
TEST_F(HostileInput, HelpAndVersionAnswerWithStatusZero) {
    const struct {
        std::vector<std::string> args;
        const char* shows;
    } cases[] = {
        {{"--help"}, "--headless"},
        {{"-h"}, "simulate"},
        {{"--headless", "--data-dir", dataDir.string(), "--help"}, "--content-dir"},
        {{"simulate", "--help"}, "--playthroughs"},
        {{"--version"}, "shutterbid "},
        {{"simulate", "--version"}, "shutterbid "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back() + " after " + c.args.front());
        // Input is waiting here too: a game that started in spite of --help or --version could
        // answer "scene" and give itself away on standard output.
        const Result r = RunWith(c.args, "scene\n", dataDir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("MainMenu"), std::string::npos) << "the game does not start: " << r.out;
        EXPECT_EQ(r.err, "");
    }
    const Result version = RunWith({"--version"}, "", dataDir);
    EXPECT_EQ(version.out, RunWith({"simulate", "--version"}, "", dataDir).out) << "one version";
    // The name alone would pass the comparison above, so a digit is required as well.
    EXPECT_TRUE(version.out.find_first_of("0123456789") != std::string::npos) << version.out;
}

// Content and saved files under hostile bytes: each row replaces one file of a copy of the
// content (or plants one in the data folder) and starts a scene that reads it. The game runs on
// (status 0, the scene answers) with an error in the log, or stops at start-up with "error: …"
// and status 2; never an abort, a crash or a hang.
struct HostileFile {
    const char* what;
    const char* file;  // under the content folder, or "data/NAME" in the data folder
    std::string bytes;
    const char* scene;
    bool withCards = false;  // the data folder starts with the saved-data fixture's inventory
};

// Nested(2, "[", "]") gives "[[]]". With the strings for objects it gives {"a":{"a":}}, where the
// innermost member has no value, but a parser reading from the left goes through all the levels
// before it gets there.
std::string Nested(int depth, const std::string& open, const std::string& close) {
    std::string text;
    text.reserve(depth * (open.size() + close.size()));
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// The content file with every member named `key` set to `value`.
std::string WithEvery(const fs::path& file, const std::string& key, const Json& value) {
    // With exceptions turned off, text that does not parse gives a discarded value in place of a
    // throw.
    Json j = Json::parse(Slurp(file), nullptr, false);
    // A std::function, because the lambda calls itself through the captured name, which a lambda
    // held in an `auto` variable could not do in its own initializer.
    const std::function<void(Json&)> walk = [&](Json& v) {
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) {
                // A match is replaced whole and not searched further: for the key "odds", {"odds":
                // {"odds": 1}} with "high" becomes {"odds": "high"}.
                if (it.key() == key)
                    it.value() = value;
                else
                    walk(it.value());
            }
        } else if (v.is_array()) {
            for (Json& e : v) walk(e);
        }
    };
    walk(j);
    // The result is still well-formed JSON, so such a row gets past the parser and tests the code
    // that reads the values.
    return j.dump();
}

TEST_F(HostileInput, HostileContentAndSavedFilesNeverStopTheGameUnannounced) {
    const fs::path content = SHUTTERBID_CONTENT_DIR;
    // Code that recursed once per level could use up its stack at this depth. The process would
    // then die by a signal, which RunWith reports as -1.
    const std::string deep = Nested(100000, "[", "]");
    const std::string deepObjects = Nested(100000, "{\"a\":", "}");
    // The altered files are made from the original content folder, not from the copy, so no row
    // builds on the damage of another.
    const HostileFile rows[] = {
        {"an item catalogue nested 100,000 levels deep", "items.json", deep, "GamePlay1"},
        {"an item catalogue of objects nested 100,000 levels deep", "items.json", deepObjects, "Inventory", true},
        {"a scene's layout nested 100,000 levels deep", "scenes/MainMenu.json",
         "{\"layout\": " + Nested(100000, "{\"name\": \"a\", \"children\": [", "]}") + "}", "MainMenu"},
        {"the sound settings with every value of the wrong type", "sound.json",
         WithEvery(content / "sound.json", "MaleVoiceEffect", "two"), "GamePlay1"},
        {"sound sources that are not an object", "sound.json", R"({"clips": 5, "arrays": [], "sources": "x",
          "scenes": {"GamePlay1": {"clips": {"a": 1}, "sources": {"FemaleEffectSource": "yes"}}}})",
         "GamePlay1"},
        {"animations of the wrong types", "animations.json",
         R"({"CarMoveAnim": {"length": "long", "loop": 1, "events": [{"time": "soon", "function": "X"}]}})",
         "GamePlay1"},
        {"every active flag as text in the pawn shop", "scenes/PawnShop.json",
         WithEvery(content / "scenes/PawnShop.json", "active", "no"), "PawnShop"},
        {"every active flag as text on the take-to-inventory panel", "scenes/TakeToInventory.json",
         WithEvery(content / "scenes/TakeToInventory.json", "active", "no"), "GamePlay1"},
        {"every text size as text in the offers", "rewardOffers.json",
         WithEvery(content / "rewardOffers.json", "size", "big"), "SelectionScene"},
        {"a customer's voice flag as text", "auctions/GamePlay3.json",
         WithEvery(content / "auctions/GamePlay3.json", "female", "no"), "GamePlay3"},
        {"a pool's odds as text", "auctions/GamePlay5.json",
         WithEvery(content / "auctions/GamePlay5.json", "odds", "high"), "GamePlay5"},
        {"the customers' characters of the wrong types", "auctions/Lots.json",
         WithEvery(content / "auctions/Lots.json", "upTo", "lots"), "GamePlay4"},
        {"item names of the wrong type", "items.json", WithEvery(content / "items.json", "name", 5), "Inventory", true},
        {"preferences nested 100,000 levels deep", "data/prefs.json", deepObjects, "MainMenu"},
        {"an inventory nested 100,000 levels deep", "data/cardsData.json", deep, "Inventory"},
        {"a won lot nested 100,000 levels deep", "data/WonLot.json", deep, "MainMenu"},
        {"the sandbox's settings nested 100,000 levels deep", "data/ads-sandbox.json", deepObjects, "MainMenu"},
        {"the remote configuration nested 100,000 levels deep", "data/remote-config.json", deep, "MainMenu"},
    };
    for (const HostileFile& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path copy = dataDir / "content", data = dataDir / "data";
        // Both folders start anew for each row, or the last row's hostile file and whatever the
        // game saved would remain. Removing a path that does not exist is no error, and fs::copy
        // with these options would fail on files already there.
        fs::remove_all(copy);
        fs::remove_all(data);
        fs::copy(content, copy, fs::copy_options::recursive);
        fs::create_directories(data);
        // Gives the Inventory scene saved cards to show against the damaged catalogue. Copied
        // before the hostile bytes are written, so that those would win if both had the same name.
        if (row.withCards)
            fs::copy_file(fs::path(SHUTTERBID_FIXTURES) / "saves" / "current" / "cardsData.json",
                          data / "cardsData.json");
        const std::string file = row.file;
        // "data/prefs.json" loses its first five characters and lands in the data folder;
        // "scenes/MainMenu.json" keeps its path below the content copy.
        const fs::path target = file.rfind("data/", 0) == 0 ? data / file.substr(5) : copy / file;
        std::ofstream(target, std::ios::binary | std::ios::trunc) << row.bytes;
        // The 300 frames let the scene run on before it is asked for its name. The files for the
        // standard streams go in dataDir, beside the two folders the game is given and not inside
        // them.
        const Result r =
            RunWith({"--headless", "--content-dir", copy.string(), "--data-dir", data.string(), "--start", row.scene},
                    "frames 300\nscene\n", dataDir);
        // An ASSERT, so the first row with another status ends the test. The log is cut to 2000
        // bytes to keep the failure readable.
        ASSERT_TRUE(r.status == 0 || r.status == 2) << "status " << r.status << "\n" << r.err.substr(0, 2000);
        // A refusal at start-up ends the row here, as no scene is left to answer. The error may
        // stand anywhere in standard error, since log lines can come before it.
        if (r.status == 2) {
            EXPECT_NE(r.err.find("error: "), std::string::npos) << r.err.substr(0, 2000);
            continue;
        }
        // An exact comparison: `frames` must print nothing, and `scene` answers with one JSON
        // string, such as "GamePlay1" in its quotes.
        EXPECT_EQ(r.out, "\"" + std::string(row.scene) + "\"\n") << r.err.substr(0, 2000);
        // Running on is not enough: a game that passed over the damage in silence fails here.
        EXPECT_NE(r.err.find("[error]"), std::string::npos) << "the log names the problem";
    }
}

// A data folder whose name is not UTF-8 puts such bytes in the log; the log answers with them
// replaced, as valid JSON.
TEST_F(HostileInput, ALogLineThatIsNotUtf8IsAnsweredAsValidJson) {
    // Neither \xff nor \xfe can occur anywhere in valid UTF-8.
    const fs::path odd = dataDir / "odd\xff\xfe";
    fs::create_directories(odd);
    // Saved preferences that do not parse make the game log a problem, and the check below expects
    // the folder's name in it.
    std::ofstream(odd / "prefs.json") << "not json";
    const Result r =
        RunWith({"--headless", "--data-dir", odd.string(), "--start", "MainMenu"}, "log\nscene\n", dataDir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_TRUE(ValidUtf8(r.out));
    // Each command answers on one line, so the first newline parts the log's array from the
    // scene's name.
    const auto newline = r.out.find('\n');
    const Json log = Json::parse(r.out.substr(0, newline), nullptr, false);
    ASSERT_TRUE(log.is_array()) << r.out;
    // The bytes ef bf bd are U+FFFD, the replacement character. It is expected twice, once for
    // each bad byte, and dump() writes it as raw UTF-8 and not as an escape.
    EXPECT_NE(log.dump().find("odd\xef\xbf\xbd\xef\xbf\xbd"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(newline + 1), "\"MainMenu\"\n");
}

}  // namespace
}  // namespace sb::test
