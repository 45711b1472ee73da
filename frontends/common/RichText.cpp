/*
 * Turns label markup into styled spans in one left-to-right pass, and reads the colour values that
 * markup carries. ParseRichText keeps the open colours and sizes on stacks and bold and italic as
 * depths; every piece of text takes the style those give at the moment it is emitted. Each
 * candidate tag is tested first and applied only after the text before it has gone out, so a tag
 * never restyles what precedes it. ParseTextColor also decides whether a colour tag is well
 * formed.
 */
#include "frontends/common/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace sb {
namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    std::string_view name;
    unsigned rgb;
};
// Colours are packed as 0xrrggbb. Names must be lower case, since the value is lowered before the
// comparison. The count must match the list: a larger one would add entries with an empty name,
// and an empty value would then match as black.
constexpr std::array<Named, 22> kNames{{
    {"aqua", 0x00ffff},      {"black", 0x000000},   {"blue", 0x0000ff},    {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},    {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xffa500},  {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"white", 0xffffff},     {"yellow", 0xffff00},
}};
}  // namespace

bool ParseTextColor(std::string_view v, Color& out) {
    // At least two characters are needed, so a lone quote mark is not taken as both the opening
    // and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        float parts[4] = {1, 1, 1, 1};
        // Each step reads the two digits after position i, so 7 characters give three channels and
        // 9 give four; alpha keeps its preset 1 in the short form. "#ff8000" becomes 1, 128/255
        // (about 0.5), 0, 1.
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            const int hi = Hex(v[i + 1]), lo = Hex(v[i + 2]);
            if (hi < 0 || lo < 0) return false;
            parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    std::string lower(v);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& n : kNames)
        if (n.name == lower) {
            out = {static_cast<float>((n.rgb >> 16) & 0xff) / 255.f, static_cast<float>((n.rgb >> 8) & 0xff) / 255.f,
                   static_cast<float>(n.rgb & 0xff) / 255.f, 1};
            return true;
        }
    return false;
}

std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base) {
    std::vector<TextSpan> spans;
    std::vector<Color> colors;
    std::vector<int> sizes;
    int bold = 0, italic = 0;
    // The innermost open colour or size wins. Bold and italic can only be added to the base: no
    // closing tag takes away what the base style sets.
    auto style = [&] {
        TextStyle s = base;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) s.size = sizes.back();
        s.bold = base.bold || bold > 0;
        s.italic = base.italic || italic > 0;
        return s;
    };
    // Tags that change nothing leave no seam: "a<b></b>b" ends as the single span "ab". Text never
    // joins a line break, even one of equal style.
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        const TextStyle s = style();
        if (!spans.empty() && !spans.back().lineBreak && spans.back().style == s)
            spans.back().text.append(piece);
        else
            spans.push_back({std::string(piece), s, false});
    };
    auto lineBreak = [&] { spans.push_back({std::string(), style(), true}); };
    // One tag (without its brackets): whether rich text knows it, and with `apply` its effect.
    auto tag = [&](std::string_view t, bool apply) {
        if (t == "br" || t == "br/" || t == "br /") {
            if (apply) lineBreak();
            return true;
        }
        if (t == "b" || t == "/b" || t == "i" || t == "/i") {
            if (!apply) return true;
            int& depth = t.back() == 'b' ? bold : italic;
            // The floor of 0 keeps a stray "</b>" from cancelling a later "<b>".
            depth = t.front() == '/' ? std::max(0, depth - 1) : depth + 1;
            return true;
        }
        if (t == "/color") {
            if (apply && !colors.empty()) colors.pop_back();
            return true;
        }
        if (t == "/size") {
            if (apply && !sizes.empty()) sizes.pop_back();
            return true;
        }
        if (t.starts_with("color=")) {
            Color c;
            if (!ParseTextColor(t.substr(6), c)) return false;
            if (apply) colors.push_back(c);
            return true;
        }
        if (t.starts_with("size=")) {
            std::string_view n = t.substr(5);
            if (n.size() >= 2 && (n.front() == '"' || n.front() == '\'') && n.back() == n.front())
                n = n.substr(1, n.size() - 2);
            int value = 0;
            // The number must fill the whole value, so "12px" fails because parsing stops at the
            // "p". Only 1 to 1000 passes.
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
            if (ec != std::errc() || end != n.data() + n.size() || value <= 0 || value > 1000) return false;
            if (apply) sizes.push_back(value);
            return true;
        }
        return false;
    };

    size_t plain = 0;  // start of the text not yet emitted
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            emit(text.substr(plain, i - plain));
            lineBreak();
            plain = i + 1;
        } else if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close == std::string_view::npos) break;
            const std::string_view inner = text.substr(i + 1, close - i - 1);
            // Scanning resumes just after the rejected '<', so in "a < b <i>x</i>" the first
            // candidate " b <i" fails and the real "<i>" is still found.
            if (!tag(inner, false)) continue;  // not a tag: the '<' stays as text
            emit(text.substr(plain, i - plain));
            tag(inner, true);
            plain = close + 1;
            i = close;
        }
    }
    // After a final newline or tag, plain equals the text's length; substr then gives an empty
    // piece, which emit drops.
    emit(text.substr(plain));
    return spans;
}

}  // namespace sb
