// The clock every front end steps the game by.
#pragma once
#include <cstdint>

namespace sb {

// A fixed step: the console's frames, and every frame of a scripted or fixed-step session.
inline constexpr float kFixedStep = 1.f / 60.f;
// The longest real frame the game is told about: after a stall (a window held still by its
// system, a tab in the background) it catches up in one ordinary step.
inline constexpr float kLongestFrame = 1.f / 3.f;
// The mouse's pointer (each finger has its own id).
inline constexpr int64_t kMousePointer = -1;

}  // namespace sb
