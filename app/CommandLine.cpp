#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include "frontends/simulator/Playthrough.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/Utf8.h"

namespace sb {
namespace {
namespace fs = std::filesystem;

constexpr const char* kGameUsage =
    "usage: shutterbid [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N] [--start SCENE] [--script FILE]\n"
    "                  [--screenshot FILE [--after S]] [--size WxH] [--bench] [--renderer NAME]\n"
    "       shutterbid simulate [OPTIONS]\n"
    "       shutterbid [simulate] --help | --version\n";
fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "shutterbid";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "shutterbid";
    return fs::current_path() / "shutterbid-data";
}

// The content folder and what named it, for the message when it holds no content.
fs::path DefaultContentDir(std::string& source) {
    if (const char* env = std::getenv("SHUTTERBID_CONTENT"); env && *env) {
        source = "SHUTTERBID_CONTENT";
        return env;
    }
    source = "the built-in content folder";
    return SHUTTERBID_CONTENT_DIR;
}

// Content is there when the folder holds a readable item catalogue, which every scene reads: a
// name that is no folder, or a folder without it, would run a game of empty scenes.
bool HoldsContent(const fs::path& dir, const std::string& source, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return error = source + " " + dir.string() + " is not a folder", false;
    const fs::path catalogue = dir / "items.json";
    std::ifstream file(catalogue, std::ios::binary);
    if (!fs::is_regular_file(catalogue, ec) || !file)
        return error = source + " " + dir.string() + " holds no content (no readable items.json)", false;
    return true;
}

// A decimal whole number from `low` to `high`, written whole: digits only, no sign, no base prefix.
bool ReadWhole(const std::string& text, uint64_t low, uint64_t high, uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out >= low && out <= high;
}

// A finite decimal number of seconds from 0 to 3600 ("2", "0.5"); no hex, no infinities.
bool ReadSeconds(const std::string& text) {
    double seconds = 0;
    return !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string::npos &&
           ReadWholeDouble(text, seconds) && std::isfinite(seconds) && seconds >= 0 && seconds <= 3600;
}

// WxH, each side a whole number, from 160 x 90 to 8192 x 8192.
bool ReadSize(const std::string& text) {
    const size_t x = text.find('x');
    uint64_t w = 0, h = 0;
    return x != std::string::npos && ReadWhole(text.substr(0, x), 160, 8192, w) &&
           ReadWhole(text.substr(x + 1), 90, 8192, h);
}

// An option with one value that `read` takes in; a value it refuses is an error naming the
// option and what it takes.
CLI::Option* Value(CLI::App& app, const std::string& name, const std::string& type, const std::string& takes,
                   std::function<bool(const std::string&)> read, const std::string& help) {
    auto* option = app.add_option_function<std::string>(
        name,
        [name, takes, read](const std::string& v) {
            if (!read(v)) throw CLI::ValidationError(name, "takes " + takes + ", not \"" + v + "\"");
        },
        help);
    return option->type_name(type);
}

CLI::Option* Folder(CLI::App& app, const std::string& name, fs::path& out, const std::string& help) {
    return Value(
        app, name, "DIR", "a folder, not an empty name",
        [&out](const std::string& v) { return !v.empty() && (out = v, true); }, help);
}

// The game's options, one line each.
void AddGameOptions(CLI::App& app, GameOptions& o) {
    app.add_flag("--headless", o.headless, "run without a window, reading console commands");
    Folder(app, "--data-dir", o.dataDir, "the persistent data folder (default: $XDG_DATA_HOME/shutterbid)");
    Folder(app, "--content-dir", o.contentDir, "the folder the content is read from");
    Value(
        app, "--seed", "N", "a whole number from 0 to 18446744073709551615",
        [&o](const std::string& v) {
            uint64_t seed = 0;
            return ReadWhole(v, 0, UINT64_MAX, seed) && (o.seed = seed, true);
        },
        "makes every random draw repeatable");
    Value(
        app, "--start", "SCENE", "a scene's name", [&o](const std::string& v) { return (o.start = v, true); },
        "start at this scene, as a returning player");
    Value(
        app, "--script", "FILE", "a file", [&o](const std::string& v) { return (o.script = v, true); },
        "console commands from FILE instead of standard input (a window script in the window)");
    // The window's own options go to its module as given; their values are checked here, so that
    // a bad one is refused before anything starts.
    auto window = [&o](const std::string& name) {
        return [&o, name](const std::string& v) {
            o.windowArgs.push_back(name);
            o.windowArgs.push_back(v);
            return true;
        };
    };
    Value(app, "--screenshot", "FILE", "a file name", window("--screenshot"),
          "in the window: draw offscreen and write the frame as PNG");
    Value(
        app, "--after", "S", "seconds from 0 to 3600",
        [window](const std::string& v) { return ReadSeconds(v) && window("--after")(v); },
        "in the window, with --screenshot: seconds of play before the frame is taken");
    Value(
        app, "--size", "WxH", "WxH, from 160x90 to 8192x8192",
        [window](const std::string& v) { return ReadSize(v) && window("--size")(v); },
        "in the window: its size in pixels");
    app.add_flag_callback(
        "--bench", [&o] { o.windowArgs.push_back("--bench"); }, "in the window: measure every scene's frames and memory");
    Value(app, "--renderer", "NAME", "a renderer's name", window("--renderer"),
          "in the window: the SDL renderer (software, opengl, ...)");
}

// `simulate`'s options, as the simulator lists them.
void AddSimulateOptions(CLI::App& app, sim::SimulateOptions& o) {
    for (const sim::SimulateOption& option : sim::SimulateOptionList()) {
        if (!option.value) {
            app.add_flag_callback(option.name, [&o, &option] { option.read("", o); }, option.help);
            continue;
        }
        Value(
            app, option.name, option.value, option.takes,
            [&o, &option](const std::string& v) { return option.read(v, o); }, option.help);
    }
}

// The usage line of `simulate`, made from its options' list and wrapped to 110 columns.
std::string SimulateUsage() {
    const std::string start = "usage: shutterbid simulate";
    std::string usage = start, line = start;
    for (const sim::SimulateOption& option : sim::SimulateOptionList()) {
        const std::string word =
            std::string(" [") + option.name + (option.value ? std::string(" ") + option.value : "") + "]";
        if (line.size() + word.size() > 110) {
            usage += "\n" + std::string(start.size(), ' ');
            line = std::string(start.size(), ' ');
        }
        usage += word;
        line += word;
    }
    return usage + "\n       shutterbid simulate --help | --version\n";
}

}  // namespace

const char* Version() { return SHUTTERBID_VERSION; }

CommandLine ReadCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CommandLine line;
    CLI::App app("Shutterbid: buy locked storage units at auction, sell what you win in your pawn shop.", "shutterbid");
    app.set_version_flag("--version", std::string("shutterbid ") + Version());
    app.footer("Without --headless the game opens in its window. docs/console.md tells more.");
    // An option given twice takes its last value, as it always has.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddGameOptions(app, line.game);
    CLI::App* simulate = app.add_subcommand("simulate", "play whole games by player styles and report on them");
    simulate->set_version_flag("--version", std::string("shutterbid ") + Version());
    simulate->footer("docs/simulator.md tells more.");
    AddSimulateOptions(*simulate, line.simulate);

    auto refuse = [&](const std::string& error) {
        err << "error: " << ValidUtf8Copy(error) << "\n" << (simulate->parsed() ? SimulateUsage() : kGameUsage);
        line.run = CommandLine::Run::Exit;
        line.status = 2;
        return line;
    };
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        line.status = app.exit(e, out, err);
        return line;
    } catch (const CLI::ParseError& e) {
        return refuse(e.what());
    }
    std::string source = "--content-dir";
    if (simulate->parsed()) {
        // The game's options do not reach the simulator: refused rather than silently dropped.
        for (const CLI::Option* option : app.get_options())
            if (option->count() > 0)
                return refuse(option->get_name() + " is an option of the game; simulate takes its own, after it");
        fs::path& content = line.simulate.contentDir;
        if (content.empty()) content = DefaultContentDir(source);
        std::string error;
        if (!HoldsContent(content, source, error)) return refuse(error);
        line.run = CommandLine::Run::Simulate;
        return line;
    }
    // The window's options mean nothing without it: refused rather than silently dropped.
    if (line.game.headless && !line.game.windowArgs.empty())
        return refuse(line.game.windowArgs.front() + " is the window's; --headless runs without it");
    if (line.game.dataDir.empty()) line.game.dataDir = DefaultDataDir();
    if (line.game.contentDir.empty()) line.game.contentDir = DefaultContentDir(source);
    std::string error;
    if (!HoldsContent(line.game.contentDir, source, error)) return refuse(error);
    line.run = CommandLine::Run::Game;
    return line;
}

}  // namespace sb
