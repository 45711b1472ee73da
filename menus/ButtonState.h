// Whether an auction's entry fee has been paid: `locked` until the first entry pays it,
// `Unlocked` from then on (entering again is free).
#pragma once

namespace sb {

enum class ButtonState { locked = 0, Unlocked = 1 };

inline const char* ToString(ButtonState s) { return s == ButtonState::Unlocked ? "Unlocked" : "locked"; }

}  // namespace sb
