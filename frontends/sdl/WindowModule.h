// The window as a module beside the program (shutterbid-window.so), loaded only when a window is
// asked for, so that headless runs, the console and the simulator never map SDL. The module holds
// the window's code and SDL; the engine, the console and the game are the program's own.
#pragma once
#include <string>
#include <vector>

#include "frontends/sdl/Window.h"

namespace sb {

using RunWindowFunction = int (*)(Engine& engine, WindowGame game, const std::string& start, const std::string& script,
                                  const std::vector<std::string>& windowArgs);

// The module's file name, found in the program's own folder.
inline constexpr const char* kWindowModuleFile = "shutterbid-window.so";
// The module's one exported symbol: `extern "C" RunWindowFunction ShutterbidWindow()`.
inline constexpr const char* kWindowModuleEntry = "ShutterbidWindow";

}  // namespace sb
