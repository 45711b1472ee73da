// The window's benchmark (`--bench`): the main thread's CPU time per frame of every scene of
// the game and of a reference screen as busy as a full auction, drawn offscreen at the window's
// size (1280 x 720 by default) with the software renderer; the busiest scene of the game; and
// the time from opening the window to its first frame and to its sound being ready. One JSON
// line per figure.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "frontends/sdl/Window.h"

namespace sb {

// The calling thread's CPU time, seconds.
double ThreadCpuSeconds();

// 0 when every frame drew without errors; `scenes` (when not empty) are the only ones measured.
int RunBench(Window& window, Engine& engine, const std::vector<std::string>& scenes, std::ostream& out);

}  // namespace sb
