// shutterbid: picks the front end, makes the engine and runs the frame loop. The command line
// (app/CommandLine.h; `shutterbid --help`):
//   shutterbid [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N] [--start SCENE]
//              [--script FILE] [--screenshot FILE [--after S]] [--size WxH] [--bench] [--renderer NAME]
//   shutterbid simulate [OPTIONS]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/CommandLine.h"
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

int Simulate(sb::sim::SimulateOptions options, int argc, char** argv) {
    options.commandLine = "shutterbid";
    for (int i = 1; i < argc; ++i) options.commandLine += std::string(" ") + argv[i];
    return sb::sim::RunSimulate(sb::SimulatedShutterbid(), options);
}

}  // namespace

int main(int argc, char** argv) {
    sb::CommandLine line = sb::ReadCommandLine(argc, argv, std::cout, std::cerr);
    if (line.run == sb::CommandLine::Run::Exit) return line.status;
    if (line.run == sb::CommandLine::Run::Simulate) return Simulate(std::move(line.simulate), argc, argv);
    const sb::GameOptions& options = line.game;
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
