// What a player can read on the screen now, for the page's mirror of the scene in the page's
// accessibility tree (static/a11y.js): the words a control shows, and every label on screen.
#pragma once
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ReflectionJson.h"

namespace sb::web {

// The words a control shows, as a player reads it: the first label shown on it or inside it
// that says something in words, else (no label, or a lone sign such as "⚙" or "X" that a screen
// reader would read as the sign's name) its object's name in words ("SettingsBtn": "settings").
// Rich-text tags stay in; the page takes them out.
std::string ControlLabel(const GameObject& control);

// Every label on screen now (active in the hierarchy, enabled, not empty), in the order they are
// drawn — the active scene's, then the surviving objects' — as [{"path", "text"}, …].
Json LabelsOnScreen(Engine& engine);

}  // namespace sb::web
