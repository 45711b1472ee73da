// shutterbid: picks the front end, makes the engine and runs the frame loop.
//   shutterbid [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N] [--start SCENE]
//              [--script FILE] [--screenshot FILE [--after S]] [--size WxH] [--bench] [--renderer NAME]
//   shutterbid simulate [OPTIONS]   (see SimulateUsage)
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/SimulatedShutterbid.h"
#include "frontends/common/Console.h"
#include "frontends/simulator/Simulator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"
#include "platform/services/AdServices.h"
#include "platform/storage/FolderLock.h"
#include "scenes/Game.h"

#ifdef SHUTTERBID_WINDOW_MODULE
#include <dlfcn.h>

#include "frontends/sdl/WindowModule.h"
#endif

namespace {

struct Options {
    bool headless = false;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::optional<uint64_t> seed;
    std::string start;
    std::string script;
    std::vector<std::string> windowArgs;
};

void Usage() {
    std::cerr << "usage: shutterbid [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N] [--start SCENE] "
                 "[--script FILE] [--screenshot FILE [--after S]] [--size WxH] [--bench] [--renderer NAME]\n";
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "shutterbid";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "shutterbid";
    return std::filesystem::current_path() / "shutterbid-data";
}

std::filesystem::path DefaultContentDir() {
    if (const char* env = std::getenv("SHUTTERBID_CONTENT"); env && *env) return env;
    return SHUTTERBID_CONTENT_DIR;
}

// A seed is written whole in decimal, 0 to 2^64 - 1: no sign, no trailing text.
bool ParseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// False with the reason (printed before the usage) when the command line is not one the game takes.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if ((a == "--data-dir" || a == "--content-dir") && value(v)) {
            if (v.empty()) return error = a + " takes a folder, not an empty name", false;
            (a == "--data-dir" ? o.dataDir : o.contentDir) = v;
        } else if (a == "--seed" && value(v)) {
            uint64_t seed = 0;
            if (!ParseSeed(v, seed)) return error = "--seed takes a whole number from 0 to 18446744073709551615", false;
            o.seed = seed;
        } else if (a == "--start" && value(v)) {
            o.start = v;
        } else if (a == "--script" && value(v)) {
            o.script = v;
        } else if (a == "--bench") {
            o.windowArgs.push_back(a);
        } else if ((a == "--screenshot" || a == "--after" || a == "--size" || a == "--renderer") && value(v)) {
            o.windowArgs.push_back(a);
            o.windowArgs.push_back(v);
        } else {
            return error = "unknown option or missing value: " + sb::ValidUtf8Copy(a), false;
        }
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.contentDir.empty()) o.contentDir = DefaultContentDir();
    return true;
}

#ifdef SHUTTERBID_WINDOW_MODULE
// The window's module, beside this program; null (with the reason) when it cannot be loaded.
sb::RunWindowFunction LoadWindow(std::string& error) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path file = (ec ? std::filesystem::path() : self.parent_path()) / sb::kWindowModuleFile;
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = "the window module " + file.string() + " cannot be loaded (" + (why ? why : "unknown") + ")";
        return nullptr;
    }
    auto* entry = reinterpret_cast<sb::RunWindowFunction (*)()>(dlsym(module, sb::kWindowModuleEntry));
    if (!entry) {
        error = "the window module " + file.string() + " has no " + sb::kWindowModuleEntry;
        return nullptr;
    }
    return entry();
}
#endif

// The data folder is held for the whole run before anything opens it; a second copy of the game
// on the same folder says so and touches nothing. False: the program must stop (status 2).
bool LockDataFolder(const std::filesystem::path& folder, sb::FolderLock& lock) {
    std::string why;
    switch (lock.Acquire(folder, why)) {
        case sb::FolderLock::Result::Held:
            return true;
        case sb::FolderLock::Result::InUse:
            std::cerr << "error: " << sb::ValidUtf8Copy(why)
                      << "; close it, or choose another folder with --data-dir.\n";
            return false;
        case sb::FolderLock::Result::Unlockable:
            // A folder that cannot hold the lock cannot hold saves either: the game runs and
            // reports that saving fails.
            sb::Log::Warning(why);
            return true;
    }
    return true;
}

int Simulate(int argc, char** argv) {
    sb::sim::SimulateOptions options;
    std::string error;
    if (!sb::sim::ParseSimulateOptions(argc, argv, options, error)) {
        std::cerr << "error: " << error << "\n" << sb::sim::SimulateUsage();
        return 2;
    }
    if (options.contentDir.empty()) options.contentDir = DefaultContentDir();
    options.commandLine = "shutterbid";
    for (int i = 0; i < argc; ++i) options.commandLine += std::string(" ") + argv[i];
    return sb::sim::RunSimulate(sb::SimulatedShutterbid(), options);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "simulate") return Simulate(argc - 1, argv + 1);
    Options options;
    std::string error;
    if (!Parse(argc, argv, options, error)) {
        std::cerr << "error: " << error << "\n";
        Usage();
        return 2;
    }
    // A script that cannot be read is refused before anything starts.
    std::ifstream script;
    if (!options.script.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(options.script, ec)) {
            std::cout << "error: the script " << sb::ValidUtf8Copy(options.script) << " is a folder" << std::endl;
            return 1;
        }
        script.open(options.script);
        if (!script) {
            std::cout << "error: cannot read " << sb::ValidUtf8Copy(options.script) << std::endl;
            return 1;
        }
    }
#ifdef SHUTTERBID_WINDOW_MODULE
    // The window's module is loaded before anything starts, and only when a window is asked for.
    sb::RunWindowFunction runWindow = nullptr;
    if (!options.headless) {
        std::string why;
        runWindow = LoadWindow(why);
        if (!runWindow) {
            std::cerr << "error: " << sb::ValidUtf8Copy(why) << "; run with --headless to play without a window.\n";
            return 2;
        }
    }
#endif
    sb::FolderLock folderLock;
    if (!LockDataFolder(options.dataDir, folderLock)) return 2;

    sb::EngineConfig config{options.dataDir, options.contentDir, options.seed.value_or(0), options.seed.has_value()};
    sb::Engine engine(config);
    sb::RegisterGame(engine);

    if (!options.headless) {
#ifdef SHUTTERBID_WINDOW_MODULE
        sb::WindowGame game;
        game.start = [](sb::Engine& e, const std::string& scene) { return sb::StartGame(e, scene); };
        game.console.gotoScene = [](const std::string& scene, std::string&) {
            sb::GoToScene(scene);
            return true;
        };
        return runWindow(engine, std::move(game), options.start, options.script, options.windowArgs);
#else
        std::cerr << "This build has no window; run with --headless.\n";
        return 2;
#endif
    }

    engine.device.launchUrls = false;
    sb::ConsoleGame game;
    game.gotoScene = [](const std::string& scene, std::string&) {
        sb::GoToScene(scene);
        return true;
    };
    sb::Console console(engine, game, std::cout);
    console.AddCommand("ads", sb::services::AdsSandboxCommand);
    if (!sb::StartGame(engine, options.start)) {
        std::cout << "error: unknown scene " << options.start << std::endl;
        return 1;
    }
    if (options.script.empty()) return console.Run(std::cin);
    return console.Run(script);
}
