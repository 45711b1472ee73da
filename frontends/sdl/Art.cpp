#include "frontends/sdl/Art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "frontends/common/RichText.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {
constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::string_view kItems = "Level1/";
constexpr float kPi = 3.14159265f;
// Pictures inside pictures go this deep at most (a picture naming itself is a content error).
constexpr int kMaxDepth = 6;
// A layer reaches at most this many times its picture's size from its centre.
constexpr float kMaxFraction = 16;
// The largest picture made, in pixels on a side.
constexpr int kMaxSide = 4096;
// Pixels painted at once: a larger picture is painted in bands of rows (8 bytes a pixel).
constexpr int kBandPixels = 1 << 17;

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

bool ReadColor(const Json& j, const char* name, Color& out, std::string& problem) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (it->is_string() && ParseTextColor(it->get<std::string>(), out)) return true;
    problem = std::string("\"") + name + "\" is no colour: " + it->dump();
    return false;
}

// A number of content as a float, kept inside a range where every conversion is defined.
float Number(const Json& v) { return static_cast<float>(std::clamp(v.get<double>(), -1e6, 1e6)); }

bool ReadNumber(const Json& j, const char* name, float& out, std::string& problem) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (it->is_number()) {
        out = Number(*it);
        return true;
    }
    problem = std::string("\"") + name + "\" is no number: " + it->dump();
    return false;
}

// Sizes a picture is made at exactly (so that it is copied, not scaled) before nearby sizes serve.
constexpr int kExactSizes = 6;

// A pixel size near `v`, so that a picture drawn at sizes that differ a little is made once:
// at most an eighth larger than asked; the size itself when `exact`.
int Bucket(float v, bool exact) {
    const int n = std::clamp(static_cast<int>(std::lround(v)), 1, 2048);
    if (n < 16 || exact) return n;
    const int step = (1 << static_cast<int>(std::floor(std::log2(static_cast<float>(n))))) / 8;
    return (n + step - 1) / step * step;
}
}  // namespace

// Premultiplied colour, 16 bits per channel (far finer than the 8 bits it ends in), row by row
// from the top: the whole picture, or a band of its rows (`rows` from `top`), so that a
// full-screen backdrop is painted band by band in well under a megabyte.
struct Art::Canvas {
    static constexpr float kOne = 65535.f;
    int w = 0, h = 0;
    int top = 0, rows = 0;
    std::vector<uint16_t> px;
    Canvas(int width, int height) : Canvas(width, height, 0, height) {}
    Canvas(int width, int height, int first, int count)
        : w(width), h(height), top(first), rows(count), px(static_cast<size_t>(width) * count * 4, 0) {}
    bool Banded() const { return top > 0 || rows < h; }
    uint16_t* At(int x, int y) { return &px[(static_cast<size_t>(y - top) * w + x) * 4]; }
    static uint16_t Level(float v) { return static_cast<uint16_t>(Clamp01(v) * kOne + 0.5f); }
    // `c` (premultiplied) over the pixel, at coverage k.
    [[gnu::always_inline]] void Over(int x, int y, const float c[4], float k) {
        if (k <= 0) return;
        uint16_t* d = At(x, y);
        if (k == 1 && c[3] == 1) {
            // Opaque over whatever lies beneath: the arithmetic below gives the colour itself.
            for (int i = 0; i < 4; ++i) d[i] = Level(c[i]);
            return;
        }
        const float a = c[3] * k, rest = (1 - a) / kOne;
        d[0] = Level(c[0] * k + static_cast<float>(d[0]) * rest);
        d[1] = Level(c[1] * k + static_cast<float>(d[1]) * rest);
        d[2] = Level(c[2] * k + static_cast<float>(d[2]) * rest);
        d[3] = Level(a + static_cast<float>(d[3]) * rest);
    }
    // `c` over `n` pixels of row y from x, each covered whole: what Over gives pixel by pixel.
    void Span(int x, int y, int n, const float c[4]) {
        uint16_t* d = At(x, y);
        if (c[3] == 1) {
            const uint16_t level[4] = {Level(c[0]), Level(c[1]), Level(c[2]), Level(c[3])};
            for (int i = 0; i < n; ++i, d += 4) std::copy(level, level + 4, d);
            return;
        }
        const float rest = (1 - c[3]) / kOne;
        for (int i = 0; i < n; ++i, d += 4)
            for (int j = 0; j < 4; ++j) d[j] = Level(c[j] + static_cast<float>(d[j]) * rest);
    }
    // Bilinear, premultiplied; transparent outside.
    void Sample(float sx, float sy, float out[4]) const {
        sx -= 0.5f;
        sy -= 0.5f;
        const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
        const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
        out[0] = out[1] = out[2] = out[3] = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int x = x0 + i, y = y0 + j;
                if (x < 0 || y < top || x >= w || y >= top + rows) continue;
                const float k = (i ? fx : 1 - fx) * (j ? fy : 1 - fy) / kOne;
                if (k == 0) continue;  // adds nothing (a pixel-aligned picture takes one texel)
                const uint16_t* s = &px[(static_cast<size_t>(y - top) * w + x) * 4];
                for (int c = 0; c < 4; ++c) out[c] += static_cast<float>(s[c]) * k;
            }
    }
    static Canvas From(SDL_Surface* surface) {
        SurfacePtr argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        Canvas c(argb ? argb->w : 0, argb ? argb->h : 0);
        for (int y = 0; y < c.h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < c.w; ++x) {
                const Uint32 p = row[x];
                const float a = static_cast<float>(p >> 24) / 255.f;
                uint16_t* d = c.At(x, y);
                d[0] = Level(static_cast<float>(p >> 16 & 255) / 255.f * a);
                d[1] = Level(static_cast<float>(p >> 8 & 255) / 255.f * a);
                d[2] = Level(static_cast<float>(p & 255) / 255.f * a);
                d[3] = Level(a);
            }
        }
        return c;
    }
    // A level in 0..1 as a byte, rounded half up, as lround does for these non-negative
    // levels (exact in double).
    static Uint32 Byte(float v) { return static_cast<Uint32>(static_cast<double>(Clamp01(v) * 255.f) + 0.5); }
    // The bytes of an opaque pixel's channels, by level: what Into works out for each.
    static const std::vector<uint8_t>& OpaqueBytes() {
        static const std::vector<uint8_t> table = [] {
            std::vector<uint8_t> t(65536);
            const float a = kOne / kOne, k = 1 / (a * kOne);
            for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(Byte(static_cast<float>(i) * k));
            return t;
        }();
        return table;
    }
    // The rows held, written into `s` (ARGB, straight alpha, as wide) from its row `at` down.
    void Into(SDL_Surface* s, int at) const {
        const uint8_t* opaque = OpaqueBytes().data();
        for (int y = top; y < top + rows; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + (y - top + at) * s->pitch);
            const uint16_t* p = &px[static_cast<size_t>(y - top) * w * 4];
            for (int x = 0; x < w; ++x, p += 4) {
                if (p[3] == 0) {
                    row[x] = 0;
                } else if (p[3] == 65535) {
                    row[x] = 0xffu << 24 | Uint32{opaque[p[0]]} << 16 | Uint32{opaque[p[1]]} << 8 | opaque[p[2]];
                } else {
                    const float a = static_cast<float>(p[3]) / kOne;
                    const float k = a > 1e-4f ? 1 / (a * kOne) : 0;
                    row[x] = Byte(a) << 24 | Byte(static_cast<float>(p[0]) * k) << 16 |
                             Byte(static_cast<float>(p[1]) * k) << 8 | Byte(static_cast<float>(p[2]) * k);
                }
            }
        }
    }
};

namespace {

// Where a layer lies on the canvas, and the mapping of a pixel into the layer's own frame
// (origin at its centre, x right, y down, unrotated).
struct Frame {
    float cx, cy, w, h, cs, sn;
    int x0, y0, x1, y1;  // the pixels it may touch
    void Local(int px, int py, float& u, float& v) const {
        const float dx = static_cast<float>(px) + 0.5f - cx, dy = static_cast<float>(py) + 0.5f - cy;
        // The layer is turned counter-clockwise on screen (y down), so a pixel turns back clockwise.
        u = dx * cs - dy * sn;
        v = dx * sn + dy * cs;
    }
};

// `top` and `bottom` bound the rows painted (a band of the picture).
Frame FrameOf(const ArtLayer& l, int cw, int ch, int top, int bottom, float margin) {
    Frame f{};
    f.cx = static_cast<float>(cw) * (0.5f + l.x);
    f.cy = static_cast<float>(ch) * (0.5f - l.y);
    f.w = std::fabs(l.w) * static_cast<float>(cw);
    f.h = std::fabs(l.h) * static_cast<float>(ch);
    const float rad = l.angle * kPi / 180.f;
    f.cs = std::cos(rad);
    f.sn = std::sin(rad);
    const float ex = (std::fabs(f.cs) * f.w + std::fabs(f.sn) * f.h) / 2 + margin;
    const float ey = (std::fabs(f.sn) * f.w + std::fabs(f.cs) * f.h) / 2 + margin;
    f.x0 = std::max(0, static_cast<int>(std::floor(f.cx - ex)));
    f.y0 = std::max(top, static_cast<int>(std::floor(f.cy - ey)));
    f.x1 = std::min(cw, static_cast<int>(std::ceil(f.cx + ex)));
    f.y1 = std::min(bottom, static_cast<int>(std::ceil(f.cy + ey)));
    return f;
}

// A shape layer's edge, worked out once for the layer: the signed distance in pixels from it
// (negative inside) at a point of the layer's frame, with the same arithmetic at every pixel.
struct Edge {
    ArtLayer::Kind kind = ArtLayer::Kind::Box;
    bool none = false;     // nothing to draw
    float ra = 0, rb = 0;  // an ellipse's radii (a circle's are equal)
    float ra2 = 0, rb2 = 0;
    float inA = 0, inB = 0, r = 0;  // a box's half size less its corners' radius, and the radius
    struct Side {
        float px, py, ex, ey, len;
    };
    std::vector<Side> sides;  // a polygon's, turning the way its points do
    float turn = 1;
    // A true distance changes by at most a pixel from one pixel to the next; an ellipse's is
    // an approximation that does not.
    bool steady = true;

    Edge(const ArtLayer& l, const Frame& f) : kind(l.kind) {
        const float a = f.w / 2, b = f.h / 2;
        switch (l.kind) {
            case ArtLayer::Kind::Circle:
            case ArtLayer::Kind::Ellipse:
                ra = l.kind == ArtLayer::Kind::Circle ? std::min(a, b) : a;
                rb = l.kind == ArtLayer::Kind::Circle ? std::min(a, b) : b;
                ra2 = ra * ra;
                rb2 = rb * rb;
                none = ra <= 0 || rb <= 0;
                steady = l.kind == ArtLayer::Kind::Circle;
                break;
            case ArtLayer::Kind::Polygon: {
                none = l.points.size() < 3;
                if (none) break;
                // Layer fractions (y up) to pixels about the centre (y down).
                auto at = [&](size_t i) {
                    const auto& p = l.points[i % l.points.size()];
                    return std::pair{p.first * f.w, -p.second * f.h};
                };
                float area = 0;
                for (size_t i = 0; i < l.points.size(); ++i)
                    area += at(i).first * at(i + 1).second - at(i + 1).first * at(i).second;
                turn = area > 0 ? 1.f : -1.f;
                for (size_t i = 0; i < l.points.size(); ++i) {
                    const auto [px, py] = at(i);
                    const auto [qx, qy] = at(i + 1);
                    const float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
                    if (len >= 1e-6f) sides.push_back({px, py, ex, ey, len});
                }
                break;
            }
            default:
                r = l.kind == ArtLayer::Kind::Round ? std::min(l.radius * std::min(f.w, f.h), std::min(a, b)) : 0;
                inA = a - r;
                inB = b - r;
                break;
        }
    }

    float Distance(float u, float v) const {
        if (none) return 1e9f;
        switch (kind) {
            case ArtLayer::Kind::Circle:
            case ArtLayer::Kind::Ellipse: {
                const float k0 = std::hypot(u / ra, v / rb), k1 = std::hypot(u / ra2, v / rb2);
                if (k1 < 1e-6f) return -std::min(ra, rb);
                return k0 * (k0 - 1) / k1;
            }
            case ArtLayer::Kind::Polygon: {
                // Convex: the largest distance outside any edge's line.
                float d = -1e9f;
                for (const Side& e : sides) d = std::max(d, ((u - e.px) * e.ey - (v - e.py) * e.ex) / e.len * turn);
                return d;
            }
            default: {
                const float qx = std::fabs(u) - inA, qy = std::fabs(v) - inB;
                const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
                // hypot(x, 0) is x exactly: the root only where both are out, past a corner.
                const float out = oy == 0 ? ox : ox == 0 ? oy : std::hypot(ox, oy);
                return out + std::min(std::max(qx, qy), 0.f) - r;
            }
        }
    }
};

void Premultiply(Color c, float out[4]) {
    out[0] = c.r * c.a;
    out[1] = c.g * c.a;
    out[2] = c.b * c.a;
    out[3] = c.a;
}

}  // namespace

Art::Art(Library& l, TTF_Font* emoji) : library(l), emojiFont(emoji) {}

Art::~Art() {
    textures.Clear();
    glyphs.Clear();
    for (auto& [size, font] : textFonts)
        if (font) TTF_CloseFont(font);
}

bool Art::IsComposite(const Json& d) { return d.is_object() && d.contains("layers"); }

bool Art::Parse(const Json& d, ArtPicture& out, std::string& problem) {
    out = {};
    const Json& layers = d.at("layers");
    if (!layers.is_array() || layers.empty()) return problem = "\"layers\" must be a list of layers", false;
    for (size_t i = 0; i < layers.size(); ++i) {
        const Json& j = layers[i];
        const std::string where = "layer " + std::to_string(i) + ": ";
        if (!j.is_object()) return problem = where + "must be an object", false;
        ArtLayer l;
        int sources = 0;
        for (const char* k : {"shape", "emoji", "text", "picture"}) sources += j.contains(k) ? 1 : 0;
        if (sources != 1) return problem = where + "needs exactly one of shape, emoji, text, picture", false;
        if (auto s = j.find("shape"); s != j.end()) {
            static const std::pair<const char*, ArtLayer::Kind> kShapes[] = {
                {"box", ArtLayer::Kind::Box},         {"round", ArtLayer::Kind::Round},
                {"ellipse", ArtLayer::Kind::Ellipse}, {"circle", ArtLayer::Kind::Circle},
                {"polygon", ArtLayer::Kind::Polygon}, {"shutter", ArtLayer::Kind::Shutter}};
            const auto* found = std::find_if(std::begin(kShapes), std::end(kShapes),
                                             [&](const auto& e) { return s->is_string() && *s == e.first; });
            if (found == std::end(kShapes)) return problem = where + "unknown shape " + s->dump(), false;
            l.kind = found->second;
        }
        for (const auto& [key, kind] :
             {std::pair{"emoji", ArtLayer::Kind::Emoji}, std::pair{"text", ArtLayer::Kind::Text},
              std::pair{"picture", ArtLayer::Kind::Picture}}) {
            if (auto s = j.find(key); s != j.end()) {
                if (!s->is_string() || s->get<std::string>().empty())
                    return problem = where + "\"" + key + "\" must be a text", false;
                l.kind = kind;
                l.source = s->get<std::string>();
            }
        }
        if (auto r = j.find("rect"); r != j.end()) {
            if (!r->is_array() || r->size() != 4 ||
                !std::all_of(r->begin(), r->end(), [](const Json& v) { return v.is_number(); }))
                return problem = where + "\"rect\" must be [x, y, w, h]", false;
            l.x = Number((*r)[0]);
            l.y = Number((*r)[1]);
            l.w = Number((*r)[2]);
            l.h = Number((*r)[3]);
        }
        Color color2;
        bool ok = ReadColor(j, "color", l.color, problem) && ReadColor(j, "outline", l.outline, problem) &&
                  ReadColor(j, "color2", color2, problem) && ReadNumber(j, "angle", l.angle, problem) &&
                  ReadNumber(j, "radius", l.radius, problem) && ReadNumber(j, "grey", l.grey, problem);
        if (!ok) return problem = where + problem, false;
        if (j.contains("color2")) l.color2 = color2;
        if (j.contains("outline")) l.outlineWidth = 0.03f;
        float alpha = 1, slats = static_cast<float>(l.slats);
        if (!ReadNumber(j, "outlineWidth", l.outlineWidth, problem) || !ReadNumber(j, "alpha", alpha, problem) ||
            !ReadNumber(j, "slats", slats, problem))
            return problem = where + problem, false;
        l.color.a *= Clamp01(alpha);
        if (l.color2) l.color2->a *= Clamp01(alpha);
        l.outline.a *= Clamp01(alpha);
        // Numbers from content are kept to sizes a picture can have, so that no pixel
        // arithmetic on them can overflow.
        for (float* v : {&l.x, &l.y, &l.w, &l.h}) *v = std::clamp(*v, -kMaxFraction, kMaxFraction);
        l.radius = std::clamp(l.radius, 0.f, 1.f);
        l.outlineWidth = std::clamp(l.outlineWidth, 0.f, 1.f);
        l.angle = std::fmod(l.angle, 360.f);
        l.slats = static_cast<int>(std::clamp(slats, 1.f, 64.f));
        l.flip = ValueOr(j, "flip", false);
        l.bold = ValueOr(j, "bold", true);
        if (l.kind == ArtLayer::Kind::Polygon) {
            const Json& pts = j.value("points", Json());
            if (!pts.is_array() || pts.size() < 3)
                return problem = where + "a polygon needs three \"points\" or more", false;
            for (const Json& p : pts) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                    return problem = where + "each point must be [x, y]", false;
                l.points.emplace_back(std::clamp(Number(p[0]), -kMaxFraction, kMaxFraction),
                                      std::clamp(Number(p[1]), -kMaxFraction, kMaxFraction));
            }
        }
        out.layers.push_back(std::move(l));
    }
    return true;
}

const ArtPicture* Art::Find(const std::string& path, std::string& problem) {
    if (auto it = parsed.find(path); it != parsed.end()) {
        if (!it->second) problem = problems[path];
        return it->second ? &*it->second : nullptr;
    }
    std::optional<ArtPicture> picture;
    const Json* pics = library.Pictures();
    if (!Library::IsSafeResourcePath(path)) {
        problem = "the path leaves the resource root";
    } else if (pics && pics->is_object() && pics->contains(path)) {
        const Json& d = (*pics)[path];
        ArtPicture p;
        if (IsComposite(d)) {
            if (Parse(d, p, problem)) picture = std::move(p);
        } else if (d.is_object()) {
            // A plain description (a shape, an emoji on it, or a label) as layers.
            Color color{1, 1, 1, 0};
            if (ReadColor(d, "color", color, problem)) {
                const std::string shape = ValueOr(d, "shape", std::string(color.a > 0 ? "round" : "none"));
                ArtLayer back;
                back.color = color;
                back.radius = 0.15f;
                back.kind = shape == "box"       ? ArtLayer::Kind::Box
                            : shape == "circle"  ? ArtLayer::Kind::Circle
                            : shape == "shutter" ? ArtLayer::Kind::Shutter
                                                 : ArtLayer::Kind::Round;
                if (shape != "none" && color.a > 0) p.layers.push_back(back);
                ArtLayer front;
                if (const std::string emoji = ValueOr(d, "emoji", std::string()); !emoji.empty()) {
                    front.kind = ArtLayer::Kind::Emoji;
                    front.source = emoji;
                    front.w = front.h = 0.86f;
                } else if (const std::string label = ValueOr(d, "label", std::string()); !label.empty()) {
                    front.kind = ArtLayer::Kind::Text;
                    front.source = label;
                    front.w = 0.9f;
                    front.h = 0.2f;
                }
                if (!front.source.empty()) p.layers.push_back(front);
                picture = std::move(p);
            }
        } else {
            problem = "its description is not an object";
        }
    } else if (path.starts_with(kItems)) {
        const Json* items = library.ContentFile("items.json");
        const std::string id = path.substr(kItems.size());
        if (items && items->is_object() && items->contains(id) && (*items)[id].is_object()) {
            ArtPicture p;
            ArtLayer l;
            l.kind = ArtLayer::Kind::Emoji;
            l.source = ValueOr((*items)[id], "emoji", std::string());
            l.w = l.h = 0.86f;
            if (l.source.empty()) {
                l.kind = ArtLayer::Kind::Text;
                l.source = ValueOr((*items)[id], "name", id);
                l.h = 0.2f;
            }
            p.layers.push_back(l);
            picture = std::move(p);
        } else {
            problem = "no item " + id + " in content/items.json";
        }
    } else {
        problem = "no picture by that path in content/pictures.json";
    }
    auto& slot = parsed[path];
    slot = std::move(picture);
    if (!slot) problems[path] = problem;
    return slot ? &*slot : nullptr;
}

std::string Art::Problem(const std::string& path) {
    Canvas probe(2, 2);
    std::string problem;
    if (!Paint(probe, path, 0, problem) && problem.empty()) problem = "it cannot be drawn";
    return problem;
}

SDL_Surface* Art::Glyph(const std::string& emoji, uint64_t used) {
    if (!emojiFont) return nullptr;
    if (SurfacePtr* found = glyphs.Find(emoji, used)) return found->get();
    SurfacePtr glyph(TTF_RenderUTF8_Blended(emojiFont, emoji.c_str(), {255, 255, 255, 255}));
    const size_t bytes = glyph ? static_cast<size_t>(glyph->pitch) * static_cast<size_t>(glyph->h) : 0;
    return glyphs.Put(emoji, std::move(glyph), bytes + 64, used).get();
}

TTF_Font* Art::TextFont(int pixels) {
    pixels = std::clamp(pixels, 4, 400);
    if (auto it = textFonts.find(pixels); it != textFonts.end()) return it->second;
    TTF_Font* font = std::filesystem::exists(kTextFont) ? TTF_OpenFont(kTextFont, pixels) : nullptr;
    return textFonts[pixels] = font;
}

bool Art::Paint(Canvas& canvas, const std::string& path, int depth, std::string& problem) {
    if (depth > kMaxDepth)
        return problem = "pictures inside " + path + " go deeper than " + std::to_string(kMaxDepth) +
                         " (does it contain itself?)",
               false;
    const ArtPicture* picture = Find(path, problem);
    if (!picture) return false;
    const float side = static_cast<float>(std::min(canvas.w, canvas.h));
    for (const ArtLayer& l : picture->layers) {
        const bool shape =
            l.kind != ArtLayer::Kind::Emoji && l.kind != ArtLayer::Kind::Text && l.kind != ArtLayer::Kind::Picture;
        if (shape) {
            const float t = std::max(0.f, l.outlineWidth * side);
            Frame f = FrameOf(l, canvas.w, canvas.h, canvas.top, canvas.top + canvas.rows, 1);
            const Edge shapeEdge(l, f);
            if (l.kind == ArtLayer::Kind::Circle) {
                // A circle in a rect that is not square reaches only as far as its radius.
                const float r = std::min(f.w, f.h) / 2 * (std::fabs(f.cs) + std::fabs(f.sn)) + 1;
                f.x0 = std::max(f.x0, static_cast<int>(std::floor(f.cx - r)));
                f.y0 = std::max(f.y0, static_cast<int>(std::floor(f.cy - r)));
                f.x1 = std::min(f.x1, static_cast<int>(std::ceil(f.cx + r)));
                f.y1 = std::min(f.y1, static_cast<int>(std::ceil(f.cy + r)));
            }
            float fill[4], edge[4];
            Premultiply(l.outline, edge);
            const bool ringed = t > 0 && l.outline.a > 0;
            // At or inside this distance a pixel is covered whole and shows no ring; at or past
            // half a pixel outside it shows nothing. Only the band between needs its distance
            // exactly: elsewhere a pixel's distance bounds those of the pixels after it on its
            // row (a true distance changes by at most a pixel a pixel), and an ellipse's is
            // bounded from its radii by a squared compare.
            const float inner = ringed ? -0.5f - t : -0.5f;
            constexpr float kSure = 0.05f;  // far beyond the arithmetic's rounding, in pixels
            const float rmin = std::min(shapeEdge.ra, shapeEdge.rb);
            const bool ellipse = l.kind == ArtLayer::Kind::Ellipse && !shapeEdge.none && rmin > 0;
            const float kIn = ellipse ? 1 - (-inner + kSure) / rmin : 0, kOut = ellipse ? 1 + (0.5f + kSure) / rmin : 0;
            const float kIn2 = kIn > 0 ? kIn * kIn : -1, kOut2 = kOut * kOut;
            const bool upright = f.sn == 0 && f.cs == 1;
            for (int y = f.y0; y < f.y1; ++y) {
                int inside = 0, outside = 0;  // pixels after this one on the row known to be so
                for (int x = f.x0; x < f.x1; ++x) {
                    if (outside > 0) {
                        --outside;
                        continue;
                    }
                    float u = 0, v = 0;
                    f.Local(x, y, u, v);
                    bool whole = false;  // covered whole, no ring
                    int spanned = 0;     // pixels after this one painted with it
                    float d = inner;
                    if (inside > 0) {
                        --inside;
                        whole = true;
                    } else if (ellipse) {
                        const float pu = u / shapeEdge.ra, pv = v / shapeEdge.rb, k2 = pu * pu + pv * pv;
                        if (k2 >= kOut2) continue;
                        whole = k2 <= kIn2;
                    }
                    if (!whole) {
                        d = shapeEdge.Distance(u, v);
                        if (shapeEdge.steady) {
                            if (d >= 0.5f + kSure)
                                outside = static_cast<int>(std::min(d - 0.5f - kSure, 1e6f));
                            else if (d <= inner - kSure)
                                inside = static_cast<int>(std::min(inner - kSure - d, 1e6f));
                        }
                        if (d > 1) continue;
                    }
                    Color c = l.color;
                    if (l.color2 && f.h > 0) {
                        const float k = Clamp01(v / f.h + 0.5f);
                        c = {Lerp(l.color.r, l.color2->r, k), Lerp(l.color.g, l.color2->g, k),
                             Lerp(l.color.b, l.color2->b, k), Lerp(l.color.a, l.color2->a, k)};
                    }
                    if (l.kind == ArtLayer::Kind::Shutter && l.slats > 1 && f.h > 0) {
                        // A roller shutter: slats with a dark gap and a lit edge below it.
                        const float pitch = f.h / static_cast<float>(l.slats);
                        const float within = std::fmod(v + f.h / 2, pitch);
                        const float gap = std::max(1.5f, pitch * 0.09f);
                        const float shade = within < gap       ? 0.45f
                                            : within < gap * 2 ? 1.12f
                                                               : 1.f - 0.12f * within / pitch;
                        c = {c.r * shade, c.g * shade, c.b * shade, c.a};
                    }
                    Premultiply(c, fill);
                    if (whole) {
                        canvas.Over(x, y, fill, 1);
                        continue;
                    }
                    if (upright && inside > 0) {
                        // Upright, a layer's colour changes only down it: the pixels known to be
                        // covered whole after this one take this one's colour, unringed.
                        spanned = std::min(inside, f.x1 - x - 1);
                        canvas.Span(x + 1, y, spanned, fill);
                        inside = 0;
                    }
                    const float covered = Clamp01(0.5f - d);
                    if (ringed && covered > 0) {
                        // The outline is a ring inside the shape's edge, over its fill: of the part
                        // of the pixel the shape covers, the share outside the inset shape is ring.
                        const float ring = (covered - Clamp01(0.5f - (d + t))) / covered;
                        for (int i = 0; i < 4; ++i) fill[i] = edge[i] * ring + fill[i] * (1 - edge[3] * ring);
                    }
                    canvas.Over(x, y, fill, covered);
                    x += spanned;
                }
            }
            continue;
        }

        // A picture of its own, stamped into the layer's rect.
        Frame f = FrameOf(l, canvas.w, canvas.h, canvas.top, canvas.top + canvas.rows, 1);
        // A band the layer does not reach paints nothing of it (the whole picture, painted once
        // to check it, has reported any problem inside).
        if (canvas.Banded() && f.y0 >= f.y1) continue;
        // A picture inside is painted at its layer's size, as far as the largest picture made.
        const int lw = std::clamp(static_cast<int>(std::lround(f.w)), 1, kMaxSide),
                  lh = std::clamp(static_cast<int>(std::lround(f.h)), 1, kMaxSide);
        std::optional<Canvas> source;
        float dw = f.w, dh = f.h;
        if (l.kind == ArtLayer::Kind::Picture) {
            source.emplace(lw, lh);
            if (!Paint(*source, l.source, depth + 1, problem)) {
                problem = path + " → " + problem;
                return false;
            }
        } else {
            SurfacePtr own;
            SDL_Surface* s = nullptr;
            if (l.kind == ArtLayer::Kind::Emoji) {
                s = Glyph(l.source, frame);
                if (!s && emojiFont) return problem = "the emoji font has no " + l.source, false;
            } else if (TTF_Font* font = TextFont(std::max(4, static_cast<int>(f.h * 0.8f)))) {
                own.reset(TTF_RenderUTF8_Blended(font, l.source.c_str(), {255, 255, 255, 255}));
                s = own.get();
            }
            if (!s || s->w <= 0 || s->h <= 0) continue;  // no font on this machine: nothing to draw
            // Fitted inside the rect, keeping its proportions.
            const float k = std::min(f.w / static_cast<float>(s->w), f.h / static_cast<float>(s->h));
            dw = static_cast<float>(s->w) * k;
            dh = static_cast<float>(s->h) * k;
            const int sw = std::max(1, static_cast<int>(std::lround(dw))),
                      sh = std::max(1, static_cast<int>(std::lround(dh)));
            SurfacePtr scaled = sw * 2 < s->w ? ScaleSmooth(s, sw * 2, sh * 2) : nullptr;
            source.emplace(Canvas::From(scaled ? scaled.get() : s));
        }
        if (!source || source->w <= 0 || source->h <= 0 || dw <= 0 || dh <= 0) continue;
        float tint[4];
        Premultiply(l.color, tint);
        const float sx = static_cast<float>(source->w) / dw, sy = static_cast<float>(source->h) / dh;
        for (int y = f.y0; y < f.y1; ++y)
            for (int x = f.x0; x < f.x1; ++x) {
                float u = 0, v = 0;
                f.Local(x, y, u, v);
                if (std::fabs(u) > dw / 2 + 1 || std::fabs(v) > dh / 2 + 1) continue;
                float c[4];
                const float su = (l.flip ? -u : u) + dw / 2;
                source->Sample(su * sx, (v + dh / 2) * sy, c);
                if (c[3] <= 0) continue;
                if (l.grey > 0) {
                    const float lum = 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
                    for (int i = 0; i < 3; ++i) c[i] = Lerp(c[i], lum, Clamp01(l.grey));
                }
                const float out[4] = {c[0] * tint[0], c[1] * tint[1], c[2] * tint[2], c[3] * tint[3]};
                canvas.Over(x, y, out, 1);
            }
    }
    return true;
}

bool Art::PaintBands(const std::string& path, int w, int h, const std::function<void(const Canvas&)>& painted) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    const int band = std::clamp(kBandPixels / w, 1, h);
    std::string problem;
    // A picture painted in bands is checked whole first, on a probe: a band that a broken layer
    // does not reach would not find the fault.
    Canvas probe(2, 2);
    bool drawn = band == h || Paint(probe, path, 0, problem);
    for (int top = 0; drawn && top < h; top += band) {
        Canvas canvas(w, h, top, std::min(band, h - top));
        drawn = Paint(canvas, path, 0, problem);
        if (drawn) painted(canvas);
    }
    if (!drawn && problems.emplace("drawn:" + path, problem).second)
        Log::Warning("Picture " + path + " cannot be drawn: " + problem);
    return drawn;
}

SurfacePtr Art::Render(const std::string& path, int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out || !PaintBands(path, w, h, [&](const Canvas& band) { band.Into(out.get(), band.top); })) return nullptr;
    return out;
}

Picture Art::Texture(Painter& painter, const std::string& path, float w, float h, float alpha) {
    const float scale = painter.OutputScale();
    if (!(w * scale >= 1) || !(h * scale >= 1)) return {};
    frame = painter.Frame();
    const auto exact = std::make_tuple(path, Bucket(w * scale, true), Bucket(h * scale, true));
    Made* made = textures.Find(exact, frame);
    const bool few = sizesMade[path] < kExactSizes;
    const auto key = few ? exact : std::make_tuple(path, Bucket(w * scale, false), Bucket(h * scale, false));
    if (!made) made = textures.Find(key, frame);
    if (!made) {
        // Painted band by band straight into the texture: no picture-sized copy on the way.
        const int pw = std::get<1>(key), ph = std::get<2>(key);
        Made fresh;
        fresh.texture = painter.MakeTexture(pw, ph);
        SurfacePtr rows(fresh.texture ? SDL_CreateRGBSurfaceWithFormat(0, pw, std::clamp(kBandPixels / pw, 1, ph), 32,
                                                                       SDL_PIXELFORMAT_ARGB8888)
                                      : nullptr);
        OpaqueArea opaque(pw);
        const bool drawn = rows && PaintBands(path, pw, ph, [&](const Canvas& band) {
                               band.Into(rows.get(), 0);
                               opaque.AddRows(rows->pixels, rows->pitch, band.rows);
                               const SDL_Rect at{0, band.top, pw, band.rows};
                               SDL_UpdateTexture(fresh.texture.get(), &at, rows->pixels, rows->pitch);
                           });
        const SDL_Rect core = opaque.Best();
        fresh.opaque = core.w == pw && core.h == ph;
        if (drawn) SetOpaqueTexels(fresh.texture.get(), core);
        if (!drawn) fresh = {};
        ++sizesMade[path];
        made = &textures.Put(key, std::move(fresh),
                             drawn ? static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4 + 64 : 64, frame);
    }
    SDL_Texture* t = made->texture.get();
    if (t) SDL_SetTextureBlendMode(t, made->opaque && alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return {t, w, h};
}

void Art::EndFrame(uint64_t drawn) {
    textures.Trim(drawn);
    glyphs.Trim(drawn);
}

}  // namespace sb
