// The game as the front ends see it: its scenes registered with the engine, the start of a run,
// and the class-wide state a fresh process begins with.
#pragma once
#include <string>

#include "platform/engine/Engine.h"

namespace sb {

// Registers every scene in build order (scenes not built yet are empty named scenes) and the
// single instances the console inspects.
void RegisterGame(Engine& engine);

// Starts a run: the splash scene as a player's run starts, or — with a start scene — the
// surviving objects the splash would leave, then that scene directly.
bool StartGame(Engine& engine, const std::string& startScene);

// Changes scene the way the game does: the target through the loading scene.
void GoToScene(const std::string& scene);

// Clears the class-wide state (single instances, targets) as a new process has it.
void ResetGameStatics();

}  // namespace sb
