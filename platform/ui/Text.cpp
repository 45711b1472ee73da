/*
 * Puts a label's raw text, tags included, in its property view.
 */
#include "platform/ui/Text.h"

#include "platform/engine/ReflectionJson.h"

namespace sb {

void Text::ViewProperties(Json& view) const { view["text"] = text; }

}  // namespace sb
