// The program's command line: the game's options and `simulate`'s, each a table of CLI11 options,
// read into the settings main() runs with. Every command answers --help and --version (status 0);
// a command line it does not take is refused with the option named and the usage (status 2).
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "frontends/simulator/Simulator.h"

namespace sb {

// What the game runs with: headless or in the window.
struct GameOptions {
    bool headless = false;
    std::filesystem::path dataDir;     // the persistent data folder (a default when not given)
    std::filesystem::path contentDir;  // a folder that holds the content (checked before the run)
    std::optional<uint64_t> seed;
    std::string start;
    std::string script;
    std::vector<std::string> windowArgs;  // passed to the window's module as given
};

struct CommandLine {
    enum class Run { Game, Simulate, Exit };
    Run run = Run::Exit;
    int status = 0;  // with Run::Exit: 0 after --help or --version, 2 for a refused command line
    GameOptions game;
    sim::SimulateOptions simulate;
};

// Reads argv[1...]. Help and the version go to `out`; a refusal ("error: WHAT" and the usage) to `err`.
CommandLine ReadCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

// The version the build was made as (the CMake project's version).
const char* Version();

}  // namespace sb
