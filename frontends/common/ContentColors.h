// Colours as content gives them, shared by the window and the browser so that both draw a
// picture's colour, and an item that has no picture, alike. No SDL here.
#pragma once
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"

namespace sb {

// A colour written in content as text ("#rrggbb[aa]" or a name); `fallback` for anything else.
Color ContentColor(const Json& value, Color fallback);
// The colour an item without a picture is drawn in: stable for its id, one of a few that read well.
Color ItemBoxColor(const std::string& id);

}  // namespace sb
