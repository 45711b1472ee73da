/*
 * Turns a content value into a colour, using the fallback when it is not text or does not parse,
 * and picks an item's box colour by hashing its id into a fixed table of six.
 */
#include "frontends/common/ContentColors.h"

#include <functional>

#include "frontends/common/RichText.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {

Color ContentColor(const Json& value, Color fallback) {
    if (!value.is_string()) return fallback;
    Color c;
    return ParseTextColor(value.get<std::string>(), c) ? c : fallback;
}

Color ItemBoxColor(const std::string& id) {
    const size_t h = std::hash<std::string>{}(id);
    static const Color kColors[] = {{0.80f, 0.45f, 0.30f, 1}, {0.35f, 0.55f, 0.80f, 1}, {0.45f, 0.70f, 0.40f, 1},
                                    {0.75f, 0.60f, 0.25f, 1}, {0.60f, 0.40f, 0.70f, 1}, {0.35f, 0.65f, 0.65f, 1}};
    return kColors[h % (sizeof kColors / sizeof kColors[0])];
}

}  // namespace sb
