// The game as the simulator plays it: its scenes registered, its first scene started and its
// statics reset between playthroughs. The program, the replay test and the benchmarks share it.
#pragma once

#include "frontends/simulator/Playthrough.h"
#include "scenes/Game.h"

namespace sb {

inline sim::SimulatedGame SimulatedShutterbid() {
    sim::SimulatedGame game;
    game.registerGame = [](Engine& e) { RegisterGame(e); };
    game.start = [](Engine& e) { return StartGame(e, ""); };
    game.resetStatics = [] { ResetGameStatics(); };
    return game;
}

}  // namespace sb
