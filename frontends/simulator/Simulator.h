// `shutterbid simulate`: many playthroughs of the styles over a range of seeds, in parallel
// threads (one engine each), summed up into a JSON report with its plots written beside it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/simulator/Playthrough.h"
#include "platform/engine/Reflection.h"

namespace sb::sim {

struct SimulateOptions {
    long playthroughs = 1000;  // in all, shared evenly among the styles
    uint64_t firstSeed = 1;    // playthrough i of each style plays seed firstSeed + i
    std::vector<Style> styles{std::begin(kAllStyles), std::end(kAllStyles)};
    int seedSets = 5;  // the playthroughs of each style cut into this many runs of seeds, for the spread
    // A full-screen ad's and a rewarded video's running time, as a player sits through them.
    float adSeconds = 5;
    float videoSeconds = 30;
    int threads = 0;  // 0: one per core
    std::filesystem::path out = "simulation/report.json";
    std::filesystem::path contentDir;
    std::filesystem::path replayScript;  // the console script of the first style's first seed
    std::filesystem::path economy;       // ECONOMY.md made from the report
    std::string commandLine;             // as typed, for the documents it writes
    bool plots = true;
};

// One of `simulate`'s options, as the program's command line offers it (app/CommandLine.cpp):
// its name, the value it takes ("N", "FILE"; null for a flag), what a value must be (for the
// refusal), what it does, and what it sets. `read` is false for a value the option does not take.
struct SimulateOption {
    const char* name;
    const char* value;
    const char* takes;
    const char* help;
    bool (*read)(const std::string& value, SimulateOptions& options);
};

// Every option of `simulate`, in the order the usage lists them.
const std::vector<SimulateOption>& SimulateOptionList();

// Plays every playthrough; the results in the order (style, seed).
std::vector<PlaythroughResult> RunPlaythroughs(const SimulatedGame& game, const SimulateOptions& options);

// The report of a run as JSON (what ECONOMY.md and the plots are made from).
Json Report(const std::vector<PlaythroughResult>& results, const SimulateOptions& options);

// The whole command: plays, writes the report, the plots and the replay script. The exit status.
int RunSimulate(const SimulatedGame& game, const SimulateOptions& options);

}  // namespace sb::sim
