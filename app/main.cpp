// shutterbid: picks the front end, makes the engine and runs the frame loop.
//   shutterbid [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N] [--start SCENE]
//              [--script FILE] [--screenshot FILE [--after S]] [--size WxH] [--bench] [--renderer NAME]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "frontends/headless/Console.h"
#include "platform/engine/Log.h"
#include "platform/services/AdServices.h"
#include "scenes/Game.h"

#ifdef SHUTTERBID_HAS_WINDOW
#include "frontends/sdl/Window.h"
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

bool Parse(int argc, char** argv, Options& o) {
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
        } else if (a == "--data-dir" && value(v)) {
            o.dataDir = v;
        } else if (a == "--content-dir" && value(v)) {
            o.contentDir = v;
        } else if (a == "--seed" && value(v)) {
            try {
                o.seed = std::stoull(v);
            } catch (...) {
                return false;
            }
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
            return false;
        }
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.contentDir.empty()) o.contentDir = DefaultContentDir();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);

    sb::EngineConfig config{options.dataDir, options.contentDir, options.seed.value_or(0), options.seed.has_value()};
    sb::Engine engine(config);
    sb::RegisterGame(engine);

    if (!options.headless) {
#ifdef SHUTTERBID_HAS_WINDOW
        sb::WindowGame game;
        game.start = [](sb::Engine& e, const std::string& scene) { return sb::StartGame(e, scene); };
        game.console.gotoScene = [](const std::string& scene, std::string&) {
            sb::GoToScene(scene);
            return true;
        };
        return sb::RunWindow(engine, std::move(game), options.start, options.script, options.windowArgs);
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
    std::ifstream in(options.script);
    if (!in) {
        std::cout << "error: cannot read " << options.script << std::endl;
        return 1;
    }
    return console.Run(in);
}
