/*
 * Scans the text for bracket depth in one loop without recursion, so the check itself uses no
 * stack per level, and hands it to the parser only when the bound holds.
 */
#include "platform/engine/JsonText.h"

#include "platform/engine/Log.h"

namespace sb {

bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character too, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With maxDepth 2, "[[1]]" passes and "[[[" fails at its third bracket.
                if (++depth > maxDepth) return false;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

void WrongContentType(std::string_view key, const Json& value) {
    Log::Error("Content error: \"" + std::string(key) + "\" has the wrong type (" + value.type_name() +
               ") or is out of range; its default is used");
}

Json ParseJson(std::string_view text) {
    if (!JsonDepthWithin(text)) return Json(Json::value_t::discarded);
    // The false turns exceptions off: malformed text yields a discarded value.
    return Json::parse(text, nullptr, false);
}

}  // namespace sb
