// The rich-text tags of labels, parsed into styled spans: <color=name|#rrggbb[aa]>, <size=N>,
// <i>, <b> (each closed by its </tag>), and <br> or a newline for a line break. A tag that is
// not one of these, or is malformed, stays in the text as written, so nothing a writer typed
// silently disappears.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace sb {

struct TextStyle {
    Color color;
    int size = 28;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextSpan {
    std::string text;  // empty for a line break
    TextStyle style;
    bool lineBreak = false;
};

// Spans in reading order; neighbouring text of the same style is joined.
std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base);

// A colour by the names rich text knows or by #rrggbb / #rrggbbaa; false when it is neither.
bool ParseTextColor(std::string_view value, Color& out);

}  // namespace sb
