/*
 * Records a frame's quads, rounded shapes, glow rings and labels into a draw list, and rasterises
 * the pictures those entries copy. Shapes, rings, groups and labels become textures, and single
 * text runs become surfaces, kept in caches keyed by what was asked for. A label passes through
 * layout, shrinking to fit and blitting of its runs before it becomes a texture, or it extends the
 * picture of the shorter text shown before it. The caches share one frame counter: an entry
 * touched in the current frame survives trimming, because the list holds its bare pointer. Drawing
 * calls therefore come before EndFrame, which trims and then advances the counter.
 */
#include "frontends/sdl/Painter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/engine/Log.h"

namespace sb {
namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr float kPi = 3.14159265f;

// Clamped before scaling, so a channel above 1 stays at 255 instead of wrapping round; 0.5 gives
// 127.5, which rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

std::string FontFile(bool bold, bool italic) {
    const char* name = bold ? (italic ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Bold.ttf")
                            : (italic ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf");
    return std::string(kFontDir) + name;
}

// Fills a ring of points with triangles that share the centre, so the centre must see the whole
// outline, as it does in the convex shapes drawn here. Vertex 0 is the centre and the ring starts
// at 1; the modulo closes the outline. With four points the last triangle is 0, 4, 1.
void Fan(DrawList& list, float cx, float cy, const std::vector<SDL_FPoint>& ring, Color color) {
    if (ring.size() < 3) return;
    const SDL_Color c = Painter::ToSdl(color);
    std::vector<SDL_Vertex> v;
    v.reserve(ring.size() + 1);
    v.push_back({{cx, cy}, c, {0, 0}});
    for (const auto& p : ring) v.push_back({p, c, {0, 0}});
    std::vector<int> idx;
    idx.reserve(ring.size() * 3);
    for (size_t i = 0; i < ring.size(); ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<int>(1 + i));
        idx.push_back(static_cast<int>(1 + (i + 1) % ring.size()));
    }
    list.Geometry(nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()),
                  c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}
}  // namespace

SDL_Color Painter::ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Text is optional: without the regular face Label hands back an empty picture while shapes still
// draw. The compositor is given the same 1280 by 720 canvas that the group lists use.
Painter::Painter(SDL_Renderer* renderer)
    : sdl(renderer), frameCompositor(std::make_unique<Compositor>(renderer, 1280.f, 720.f)) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
        return;
    }
    fontsReady = std::filesystem::exists(FontFile(false, false));
    if (!fontsReady) Log::Error(std::string("Label font missing: ") + FontFile(false, false));
}

// The text runs are keyed by font pointer, so they go before the fonts are closed. The font map
// can hold null for a face that would not open, hence the test in the loop.
Painter::~Painter() {
    groups.Clear();
    labels.Clear();
    shapes.Clear();
    pieces.Clear();
    halos.Clear();
    if (emojiFont) TTF_CloseFont(emojiFont);
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
}

// The new scale is compared with the last accepted one, so jitter under 0.01 keeps the caches,
// while a slow drift still takes effect once it adds up to that much.
void Painter::SetOutputScale(float scale) {
    scale = std::clamp(scale, 0.25f, 4.f);
    if (std::fabs(scale - outputScale) < 0.01f) return;
    outputScale = scale;
    // These four hold pixels made for the old scale. The text runs can stay, since their key names
    // a font opened at a pixel size. Clear pays no heed to the frame an entry was used in, so no
    // list still to be drawn may refer to these textures.
    groups.Clear();
    labels.Clear();
    shapes.Clear();
    halos.Clear();
}

// Sets the current list and its clips aside on a stack, so groups can nest, and records into a
// fresh list. The outer clip does not reach into the group; it is back in force after EndGroup.
void Painter::BeginGroup() {
    outerLists.emplace_back(std::move(list), std::move(clips));
    list = DrawList(1280, 720);
    list.cull = false;
    clips.clear();
}

// Hands over what was recorded since the matching BeginGroup and resumes the outer list. Without a
// matching begin it returns the current list and starts an empty one.
DrawList Painter::EndGroup() {
    DrawList group = std::move(list);
    if (outerLists.empty()) {
        list = DrawList(1280, 720);
        return group;
    }
    list = std::move(outerLists.back().first);
    clips = std::move(outerLists.back().second);
    outerLists.pop_back();
    // Comes after the outer clips are back, since it is their innermost rect that the resumed list
    // has to go on with.
    list.SetClip(clips.empty() ? nullptr : &clips.back());
    return group;
}

// Renders a group into one picture, or finds the one made earlier for a list of the same
// signature. On a miss the caller's list is shifted in place, so afterwards its coordinates count
// from the picture's corner and no longer from the canvas.
Painter::GroupPicture Painter::Group(DrawList& group) {
    const uint64_t key = group.Signature();
    if (auto* found = groups.Find(key, frame)) return {found->first.get(), found->second};
    // Whole pixels around what the group draws, as far as a quarter of the canvas beyond its edges.
    SDL_FRect b = group.Bounds();
    // The corner is floored to a whole output pixel and the size rounded up, so the picture maps
    // onto the pixel grid without resampling. At scale 1.5, bounds from 10.3 to 30.3 start at
    // floor(15.45) / 1.5 = 10 and take ceil(30.45) = 31 pixels.
    const float x0 = std::floor(std::max(b.x, -320.f) * outputScale) / outputScale;
    const float y0 = std::floor(std::max(b.y, -180.f) * outputScale) / outputScale;
    const float x1 = std::min(b.x + b.w, 1600.f), y1 = std::min(b.y + b.h, 900.f);
    const int w = static_cast<int>(std::ceil((x1 - x0) * outputScale)),
              h = static_cast<int>(std::ceil((y1 - y0) * outputScale));
    TexturePtr texture;
    SDL_FRect at{x0, y0, static_cast<float>(w) / outputScale, static_cast<float>(h) / outputScale};
    if (w > 0 && h > 0) {
        group.Shift(-x0, -y0);
        if (SDL_Surface* s = frameCompositor->Render(group, w, h, outputScale, failures)) {
            texture = MakeTexture(s);
            SDL_FreeSurface(s);
        }
    }
    // A group wholly out of reach can give a negative size, which would turn into a huge number as
    // size_t. The extra 64 gives even an empty picture some weight. A null texture is cached too,
    // so a group that yields nothing is not rendered again while its entry lasts.
    const size_t bytes = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * 4 + 64;
    auto& kept = groups.Put(key, {std::move(texture), at}, bytes, frame);
    return {kept.first.get(), kept.second};
}

// Nested clips only ever narrow. A rect that misses the enclosing one becomes an empty rect and is
// still pushed, so that each push keeps its matching pop.
void Painter::PushClip(const SDL_Rect& clip) {
    SDL_Rect inside = clip;
    if (!clips.empty() && !SDL_IntersectRect(&clips.back(), &clip, &inside)) inside = {clip.x, clip.y, 0, 0};
    clips.push_back(inside);
    list.SetClip(&clips.back());
}

// Rounds outwards so that partly covered pixels stay visible: 10.2 to 20.1 becomes x 10 and width
// 11. Edges given in reverse order yield a width or height of zero, not a negative one.
void Painter::PushClip(float left, float top, float right, float bottom) {
    SDL_Rect r{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), 0, 0};
    r.w = std::max(0, static_cast<int>(std::ceil(right)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(bottom)) - r.y);
    PushClip(r);
}

void Painter::PopClip() {
    if (!clips.empty()) clips.pop_back();
    list.SetClip(clips.empty() ? nullptr : &clips.back());
}

// Null when the surface is null or SDL cannot make the texture. With solid set, the surface is
// also scanned for its opaque area, which is recorded with the texture; Label passes false and
// skips that scan. The surface stays the caller's to free.
TexturePtr Painter::MakeTexture(SDL_Surface* surface, bool solid) {
    TexturePtr texture(surface ? SDL_CreateTextureFromSurface(sdl, surface) : nullptr);
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SetTextureSerial(texture.get());
        if (solid) {
            OpaqueArea opaque(surface->w);
            opaque.Add(surface);
            SetOpaqueTexels(texture.get(), opaque.Best());
        }
    }
    return texture;
}

// A blank texture to be filled by updates; its pixels are undefined until then. A size of zero or
// less gives null.
TexturePtr Painter::MakeTexture(int w, int h) {
    TexturePtr texture(w > 0 && h > 0 ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h)
                                      : nullptr);
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SetTextureSerial(texture.get());
    }
    return texture;
}

// Opens each size and style once and keeps it until the painter goes, which lets font pointers
// serve as cache keys and be compared between layouts. A failed open is stored as null, so the
// disk is not tried again for every label; callers have to check the result.
TTF_Font* Painter::Font(int pixels, bool bold, bool italic) {
    pixels = std::clamp(pixels, 4, 400);
    const auto key = std::make_tuple(pixels, bold, italic);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* font = fontsReady ? TTF_OpenFont(FontFile(bold, italic).c_str(), pixels) : nullptr;
    if (!font && fontsReady) {
        // A missing style falls back to the regular face.
        font = TTF_OpenFont(FontFile(false, false).c_str(), pixels);
        if (font && italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC | (bold ? TTF_STYLE_BOLD : 0));
    }
    fonts[key] = font;
    return font;
}

// Draws by the cheapest way that fits: a plain fill, an upright copy, or two triangles for a
// turned quad. The fill fraction cuts from the right while the left edge stays put: width 100 at
// fill 0.25 spans -50 to -25 around the centre.
void Painter::DrawQuad(const Quad& q, SDL_Texture* texture, int texelsW, int texelsH) {
    const float fill = std::clamp(q.fill, 0.f, 1.f);
    if (fill <= 0 || q.w == 0 || q.h == 0) return;
    const float left = -q.w / 2, right = left + q.w * fill, top = -q.h / 2, bottom = q.h / 2;
    const SDL_Color c = ToSdl(q.color);
    if (c.a == 0) return;
    if (q.angle == 0 && !texture) {
        // An opaque panel replaces what is under it: no blending needed.
        list.Fill({q.cx + left, q.cy + top, right - left, bottom - top}, c,
                  c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return;
    }
    if (q.angle == 0) {
        // Upright pictures are copied, which the software renderer does far faster than it
        // fills textured triangles.
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        // A growing label's texture is larger than its text; only the part in use is shown.
        if (texelsW > 0 && texelsH > 0) {
            tw = std::min(tw, texelsW);
            th = std::min(th, texelsH);
        }
        // The source is cut by the same fraction as the target, so a partial fill reveals the
        // picture and does not squeeze it: 64 texels at 0.25 copy 16. At least one column is kept,
        // so a very small fraction still has something to copy.
        const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) * fill))), th};
        list.Copy(texture, src, {q.cx + left, q.cy + top, right - left, bottom - top}, c);
        return;
    }
    // A texture shown in part is mapped from that part.
    float uMax = 1, vMax = 1;
    if (texture && texelsW > 0 && texelsH > 0) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        if (tw > 0 && th > 0) {
            uMax = std::min(1.f, static_cast<float>(texelsW) / static_cast<float>(tw));
            vMax = std::min(1.f, static_cast<float>(texelsH) / static_cast<float>(th));
        }
    }
    // The angle is negated because y grows downwards: a positive angle turns the quad
    // counter-clockwise on screen.
    const float rad = -q.angle * kPi / 180.f, cs = std::cos(rad), sn = std::sin(rad);
    auto at = [&](float x, float y, float u, float v) {
        return SDL_Vertex{{q.cx + x * cs - y * sn, q.cy + x * sn + y * cs}, c, {u, v}};
    };
    // Clockwise from the top left; the two triangles share the diagonal from corner 0 to corner 2.
    // The u coordinate stops at the fill fraction of the part in use, matching the shortened right
    // edge.
    const SDL_Vertex v[4] = {at(left, top, 0, 0), at(right, top, fill * uMax, 0), at(right, bottom, fill * uMax, vMax),
                             at(left, bottom, 0, vMax)};
    static const int idx[6] = {0, 1, 2, 2, 3, 0};
    list.Geometry(texture, v, 4, idx, 6, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// The returned texture belongs to the cache. Alpha is left out of the key, so all translucencies
// of one colour share a picture. A failed creation is kept as null and reported again until the
// entry is trimmed.
SDL_Texture* Painter::Shape(int w, int h, int radius, SDL_Color color) {
    const auto key = std::make_tuple(w, h, radius, static_cast<Uint32>(color.r) << 16 | color.g << 8 | color.b);
    if (TexturePtr* found = shapes.Find(key, frame)) return found->get();
    TexturePtr texture;
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        // In its colour, with the shape's coverage as alpha from the distance to its rounded
        // edge; the colour is baked in because the software renderer copies unmodulated
        // pictures much faster. Translucency stays a modulation, so that a fading shape does
        // not make a texture per frame.
        const Uint32 rgb = static_cast<Uint32>(color.r) << 16 | color.g << 8 | color.b;
        const float hx = static_cast<float>(w) / 2, hy = static_cast<float>(h) / 2, r = static_cast<float>(radius);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) {
                // Distance to a rounded box: qx and qy measure from the inner box that the radius
                // rolls around. For 20 by 20 with radius 5, the corner pixel has both at 4.5, lies
                // 6.36 - 5 = 1.36 outside and gets alpha 0; the left column halfway down has 4.5
                // and -4.5, lies 0.5 inside and gets 255.
                const float qx = std::fabs(static_cast<float>(x) + 0.5f - hx) - (hx - r);
                const float qy = std::fabs(static_cast<float>(y) + 0.5f - hy) - (hy - r);
                const float outside =
                    std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
                const auto a = static_cast<Uint32>(std::lround(std::clamp(0.5f - outside, 0.f, 1.f) * 255.f));
                row[x] = a << 24 | rgb;
            }
        }
        texture = MakeTexture(s);
        SDL_FreeSurface(s);
    }
    return shapes.Put(key, std::move(texture), static_cast<size_t>(w) * static_cast<size_t>(h) * 4, frame).get();
}

// Draws an upright shape from its cached picture; false tells the caller to fill a polygon
// instead, which happens for sides under 2 or over 4096 pixels or without a texture. The sizes
// passed in already include the motion: 100 units pulsing at 1.06 arrive as 106, and 106 * 1.5 /
// 1.06 is again 150 pixels, so one picture serves the whole pulse.
bool Painter::CopyShape(float cx, float cy, float w, float h, float radius, Color color) {
    // A moving shape is rasterised at its resting size and drawn scaled.
    const float k = outputScale / motionScale;
    const int pw = static_cast<int>(std::lround(w * k)), ph = static_cast<int>(std::lround(h * k));
    if (pw < 2 || ph < 2 || pw > 4096 || ph > 4096) return false;
    const int pr = std::clamp(static_cast<int>(std::lround(radius * k)), 0, std::min(pw, ph) / 2);
    SDL_Texture* t = Shape(pw, ph, pr, ToSdl(color));
    if (!t) return false;
    // The size is worked back from whole pixels, so a shape at rest is copied one to one. White
    // keeps the baked colour; only alpha modulates.
    DrawQuad({cx, cy, static_cast<float>(pw) / k, static_cast<float>(ph) / k, 0, 1, {1, 1, 1, color.a}}, t);
    return true;
}

// A radius is held to half the shorter side, beyond which the corners would overlap; under one
// unit the shape is drawn as a plain quad.
void Painter::DrawRoundRect(float cx, float cy, float w, float h, float radius, Color color, float angle) {
    radius = std::clamp(radius, 0.f, std::min(w, h) / 2);
    if (radius < 1) return DrawQuad({cx, cy, w, h, angle, 1, color});
    // Upright shapes are copied from a texture made once per size; turned ones are filled.
    if (angle == 0 && CopyShape(cx, cy, w, h, radius, color)) return;
    std::vector<SDL_FPoint> ring;
    constexpr int kSteps = 6;
    const float hx = w / 2 - radius, hy = h / 2 - radius;
    // Each row is a corner's arc centre and its starting angle in degrees, clockwise on screen
    // from the top right. Each arc sweeps 90 degrees in seven points, and the straight edges arise
    // between the end of one arc and the start of the next.
    const float corners[4][3] = {{hx, -hy, -90}, {hx, hy, 0}, {-hx, hy, 90}, {-hx, -hy, 180}};
    const float rad = -angle * kPi / 180.f, cs = std::cos(rad), sn = std::sin(rad);
    for (const auto& k : corners)
        for (int i = 0; i <= kSteps; ++i) {
            const float a = (k[2] + 90.f * static_cast<float>(i) / kSteps) * kPi / 180.f;
            const float x = k[0] + radius * std::cos(a), y = k[1] + radius * std::sin(a);
            ring.push_back({cx + x * cs - y * sn, cy + x * sn + y * cs});
        }
    Fan(list, cx, cy, ring, color);
}

namespace {
// A ring's picture holds this many pixels of straight edge between its corners; longer edges
// are tiled from it, so that every copy is unscaled (the software renderer's fastest blend).
constexpr int kHaloEdge = 64;
// A ring's strength is drawn in this many steps, each a picture of its own: no copy is
// modulated, and a breathing ring changes on only some frames.
constexpr int kHaloLevels = 12;
}  // namespace

// Makes one square ring picture that DrawGlow cuts into corners and edge tiles, so its size does
// not depend on the rect being surrounded. Width must be above zero, as the falloff divides by it.
// For width 8, radius 12 and rim 2 the corner is 20 and the side 2 * 20 + 64 = 104.
SDL_Texture* Painter::Halo(int width, int radius, int rim, int level, SDL_Color color, int& corner) {
    // Set before the lookup, because the caller needs the corner size on a cache hit as well.
    corner = width + std::max(radius, rim);
    const int side = 2 * corner + kHaloEdge;
    const Uint32 rgb = static_cast<Uint32>(color.r) << 16 | color.g << 8 | color.b;
    // Rim and level share one number; the level is at most 12 and so fits below the shifted rim.
    const auto key = std::make_tuple(width, radius, rim << 8 | level, rgb);
    if (TexturePtr* found = halos.Find(key, frame)) return found->get();
    TexturePtr texture;
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888)) {
        // The distance to the rect's rounded edge gives the coverage: full on the rim inside
        // the edge, then a soft fall over the width outside it.
        const float h = static_cast<float>(side) / 2, r = static_cast<float>(radius);
        const float inner = h - static_cast<float>(width), wf = static_cast<float>(width);
        const float rimf = static_cast<float>(rim), strength = static_cast<float>(level) / kHaloLevels;
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < side; ++x) {
                const float qx = std::fabs(static_cast<float>(x) + 0.5f - h) - (inner - r);
                const float qy = std::fabs(static_cast<float>(y) + 0.5f - h) - (inner - r);
                const float d = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
                float a = 0;
                if (d <= 0) {
                    // Inside the edge the rim is solid and ends in a one-pixel ramp: with rim 2, a
                    // depth of 1 gives 1, 2.2 gives 0.3 and 3 gives 0.
                    a = std::clamp(d + rimf + 0.5f, 0.f, 1.f);
                } else {
                    const float fall = std::clamp(1.f - d / wf, 0.f, 1.f);
                    // The square makes the glow drop quickly and then trail off: at width 8, a
                    // distance of 4 gives 0.85 * 0.25 = 0.21. The second term smooths the first
                    // half pixel beyond the edge, so that rim and glow meet without a seam.
                    a = std::min(1.f, 0.85f * fall * fall + std::clamp(0.5f - d, 0.f, 1.f));
                }
                row[x] = static_cast<Uint32>(std::lround(a * strength * 255.f)) << 24 | rgb;
            }
        }
        texture = MakeTexture(s);
        SDL_FreeSurface(s);
    }
    return halos.Put(key, std::move(texture), static_cast<size_t>(side) * static_cast<size_t>(side) * 4, frame).get();
}

// Surrounds a rect with a glow put together from unscaled pieces of one ring picture. Alpha
// selects one of 12 strengths: 0.5 becomes level 6, and anything that rounds to level 0 draws
// nothing.
void Painter::DrawGlow(float cx, float cy, float w, float h, float radius, float width, Color color) {
    const int level = std::clamp(static_cast<int>(std::lround(color.a * kHaloLevels)), 0, kHaloLevels);
    if (level == 0 || width <= 0) return;
    const float k = outputScale;
    const int wp = std::clamp(static_cast<int>(std::lround(width * k)), 1, 64);
    const int rim = std::max(1, static_cast<int>(std::lround(1.5f * k)));
    const float fw = std::fabs(w), fh = std::fabs(h);
    int rp = std::clamp(static_cast<int>(std::lround(radius * k)), 0, 128);
    // The radius stays a pixel short of half the shorter side, leaving straight edge between the
    // corners: a 20 pixel square asked for radius 20 gets 9. It is then raised to the rim, since
    // the rim has to fit within the corner.
    rp = std::min(rp, static_cast<int>(std::min(fw, fh) * k / 2) - 1);
    if (rp < rim) rp = rim;
    int c0 = 0;
    SDL_Texture* t = Halo(wp, rp, rim, level, ToSdl({color.r, color.g, color.b, 1}), c0);
    if (!t) return;
    // The ring's outer rect, its corner's side and its edges' band, in canvas units.
    const float cs = static_cast<float>(c0) / k, ww = static_cast<float>(wp) / k;
    const float x0 = cx - fw / 2 - ww, y0 = cy - fh / 2 - ww, x1 = cx + fw / 2 + ww, y1 = cy + fh / 2 + ww;
    // What is left between the corners. It goes negative on a rect so small that raising the
    // radius to the rim made opposite corners overlap; no ring is drawn then.
    const float midW = x1 - x0 - 2 * cs, midH = y1 - y0 - 2 * cs;
    if (midW < 0 || midH < 0) return;
    const SDL_Color m{255, 255, 255, 255};
    const int far = c0 + kHaloEdge, side = 2 * c0 + kHaloEdge;
    // Edge tiles copy only the ring's thickness, its outer width plus the rim and one pixel, not
    // the full depth of the corner, whose inner part is transparent along the straight edges.
    const int band = std::min(c0, wp + rim + 1);
    const float bs = static_cast<float>(band) / k, edge = static_cast<float>(kHaloEdge) / k;
    list.Copy(t, {0, 0, c0, c0}, {x0, y0, cs, cs}, m);
    list.Copy(t, {far, 0, c0, c0}, {x1 - cs, y0, cs, cs}, m);
    list.Copy(t, {0, far, c0, c0}, {x0, y1 - cs, cs, cs}, m);
    list.Copy(t, {far, far, c0, c0}, {x1 - cs, y1 - cs, cs, cs}, m);
    // At scale 1 a gap of 150 is covered by tiles of 64, 64 and 22. The small tolerance keeps
    // rounding from adding a sliver at the end, and the clamp on n keeps the source inside the
    // straight part of the picture.
    for (float at = 0; at < midW - 1e-3f; at += edge) {
        const float len = std::min(edge, midW - at);
        const int n = std::clamp(static_cast<int>(std::lround(len * k)), 1, kHaloEdge);
        list.Copy(t, {c0, 0, n, band}, {x0 + cs + at, y0, len, bs}, m);
        list.Copy(t, {c0, side - band, n, band}, {x0 + cs + at, y1 - bs, len, bs}, m);
    }
    for (float at = 0; at < midH - 1e-3f; at += edge) {
        const float len = std::min(edge, midH - at);
        const int n = std::clamp(static_cast<int>(std::lround(len * k)), 1, kHaloEdge);
        list.Copy(t, {0, c0, band, n}, {x0, y0 + cs + at, bs, len}, m);
        list.Copy(t, {side - band, c0, band, n}, {x1 - bs, y0 + cs + at, bs, len}, m);
    }
}

// A circle is a rounded square whose radius is half its side, so it shares the shape cache. The
// polygon serves only when that declines; a radius of 40 then gets 20 sides.
void Painter::DrawCircle(float cx, float cy, float radius, Color color) {
    if (CopyShape(cx, cy, radius * 2, radius * 2, radius, color)) return;
    std::vector<SDL_FPoint> ring;
    const int steps = std::clamp(static_cast<int>(radius / 2), 12, 48);
    for (int i = 0; i < steps; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
        ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    Fan(list, cx, cy, ring, color);
}

namespace {
struct Piece {
    std::string text;
    TTF_Font* font;
    SDL_Color color;
    // x counts from the start of the word until the word is put on a line, then from the start of
    // that line. w leaves out trailing spaces.
    int x = 0, w = 0;
    bool emoji = false;  // a run of emoji the label font lacks
    SurfacePtr image;    // its picture, already at the line's height
};
struct Line {
    std::vector<Piece> pieces;
    // While words are being added, width includes the spaces after the last one; a later pass in
    // LayOut cuts them off.
    int width = 0, height = 0, ascent = 0;
};

// Reads one UTF-8 character at i, which must be below the size, and moves i past it. A sequence
// cut short by the end, or a byte that starts none, counts as a single byte, so a scan always
// advances. For E2 82 AC the length is 3, the first byte leaves 2, and the result is 0x20AC.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    uint32_t cp = n == 1 ? c : c & (0x7fu >> n);
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3fu);
    i += n;
    return cp;
}

// Joiners, variation selectors and skin tones belong to the emoji before them.
bool JoinsEmoji(uint32_t cp) { return cp == 0x200d || cp == 0xfe0f || (cp >= 0x1f3fb && cp <= 0x1f3ff); }
}  // namespace

// Null for a missing source, an empty target or a failed stretch. From 136 by 128 down to 20 by 19
// it halves to 68 by 64 and 34 by 32, then filters the rest. If a halving fails, the last good
// size is used.
SurfacePtr ScaleSmooth(SDL_Surface* from, int w, int h) {
    if (!from || w <= 0 || h <= 0) return nullptr;
    SurfacePtr source(SDL_ConvertSurfaceFormat(from, SDL_PIXELFORMAT_ARGB8888, 0));
    // Halved while more than twice the size, then filtered down: smooth at any size.
    while (source && source->w >= 2 * w && source->h >= 2 * h) {
        SurfacePtr half(SDL_CreateRGBSurfaceWithFormat(0, source->w / 2, source->h / 2, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!half || SDL_SoftStretchLinear(source.get(), nullptr, half.get(), nullptr) != 0) break;
        source = std::move(half);
    }
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out || !source || SDL_SoftStretchLinear(source.get(), nullptr, out.get(), nullptr) != 0) return nullptr;
    return out;
}

// Looked up on first use and then remembered, even when missing, so the file system is asked once.
// Null means no emoji runs are formed.
TTF_Font* Painter::EmojiFont() {
    if (!emojiTried) {
        emojiTried = true;
        if (std::filesystem::exists(kEmojiFontFile)) emojiFont = TTF_OpenFont(kEmojiFontFile, kEmojiFontPixels);
    }
    return emojiFont;
}

// A label laid out: its runs of text in drawing order and where each goes (pixels from the
// picture's top left), the picture's size, and whether the text stayed inside the label's rect.
struct Painter::Layout {
    struct Placed {
        TTF_Font* font = nullptr;
        SDL_Color color{};
        std::string text;
        bool emoji = false;
        SurfacePtr image;  // an emoji run's picture (let go once a growing label has drawn it)
        SDL_Rect at{};     // its width and height once drawn
        // Whether it draws the same pixels in the same place.
        bool Same(const Placed& o) const {
            // Width and height are left out, because a fresh layout has them at zero until a run
            // is drawn.
            return font == o.font && text == o.text && emoji == o.emoji && at.x == o.at.x && at.y == o.at.y &&
                   color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a;
        }
    };
    std::vector<Placed> placed;
    int w = 0, h = 0;
    float shrink = 1;
    bool fits = true;
    bool drawable = false;  // a size a picture can have
};

// A growing label's picture on the CPU over its whole texture (every run drawn in order, its
// pixels replacing those under it), mirrored in the texture, and the layout it shows.
struct Painter::Growth {
    SurfacePtr surface;
    Layout layout;
};

// Breaks rich text into lines and gives each run its position; text is only measured here, while
// emoji pictures are made at once, since their width depends on scaling. Shrink reduces the fonts
// but not the rect, which is how smaller text comes to fit.
Painter::Layout Painter::LayOut(const LabelLook& look, float scale, float shrink) {
    const auto spans = ParseRichText(look.text, look.style);
    // A width from content past any screen is kept to one that converts.
    const int maxWidth =
        look.width > 0 ? static_cast<int>(std::min(look.width * scale, static_cast<float>(1 << 20))) : 1 << 20;
    std::vector<Line> lines(1);
    bool fits = true;
    // Closes the current line. One without any words takes its height from the font at the break,
    // so that a blank line still takes up space.
    auto startLine = [&](TTF_Font* font) {
        Line& l = lines.back();
        if (l.pieces.empty() && font) {
            l.height = std::max(l.height, TTF_FontLineSkip(font));
            l.ascent = std::max(l.ascent, TTF_FontAscent(font));
        }
        lines.emplace_back();
    };
    TTF_Font* emoji = EmojiFont();
    for (const auto& span : spans) {
        TTF_Font* font = Font(static_cast<int>(std::lround(static_cast<float>(span.style.size) * scale * shrink)),
                              span.style.bold, span.style.italic);
        if (!font) continue;
        if (span.lineBreak) {
            startLine(font);
            continue;
        }
        // Words and the spaces after them, so that a line breaks only between words; a word
        // is made of runs of text and of emoji the label font lacks.
        size_t at = 0;
        while (at < span.text.size()) {
            size_t end = span.text.find(' ', at);
            end = end == std::string::npos ? span.text.size() : end + 1;
            const std::string word = span.text.substr(at, end - at);
            at = end;
            std::vector<Piece> runs;
            bool inEmoji = false;
            for (size_t i = 0; i < word.size();) {
                const size_t from = i;
                const uint32_t cp = NextCodepoint(word, i);
                // Joiners count as emoji only right after one. Otherwise the label font has
                // priority, and a character goes to the emoji font only from 0x2000 on, when the
                // label font lacks it and the emoji font has it.
                const bool isEmoji =
                    (inEmoji && JoinsEmoji(cp)) ||
                    (emoji && cp >= 0x2000 && !TTF_GlyphIsProvided32(font, cp) && TTF_GlyphIsProvided32(emoji, cp));
                if (runs.empty() || isEmoji != inEmoji)
                    runs.push_back({std::string(), font, ToSdl(span.style.color), 0, 0, isEmoji, nullptr});
                inEmoji = isEmoji;
                runs.back().text.append(word, from, i - from);
            }
            // Two widths per word: full is how far the line advances, w ends at the last visible
            // pixel. If "go " measures 20 plus a space of 5, w is 20 and full 25.
            int full = 0, w = 0;
            for (auto& r : runs) {
                if (r.emoji) {
                    SurfacePtr glyph(TTF_RenderUTF8_Blended(emoji, r.text.c_str(), SDL_Color{255, 255, 255, 255}));
                    const int height = TTF_FontHeight(font);
                    // The emoji is brought to the label font's height with its proportions kept:
                    // 136 by 128 at height 20 becomes 21 wide.
                    if (glyph && glyph->h > 0)
                        r.image = ScaleSmooth(glyph.get(), std::max(1, glyph->w * height / glyph->h), height);
                    r.w = r.image ? r.image->w : 0;
                    r.x = full;
                    full += r.w;
                    w = full;
                } else {
                    std::string trimmed = r.text;
                    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                    int tw = 0, all = 0, h = 0;
                    TTF_SizeUTF8(font, trimmed.c_str(), &tw, &h);
                    TTF_SizeUTF8(font, r.text.c_str(), &all, &h);
                    r.w = tw;
                    r.x = full;
                    if (!trimmed.empty()) w = full + tw;
                    full += all;
                }
            }
            Line* line = &lines.back();
            // Compares the visible width, so a trailing space never forces a break: at 78 of 100,
            // a word of 20 plus a space of 5 still fits.
            if (!line->pieces.empty() && line->width + w > maxWidth) {
                startLine(font);
                line = &lines.back();
            }
            // A word wider than the rect is not split; it gets a line to itself and marks the
            // layout as not fitting, so that the caller can try a smaller size.
            if (w > maxWidth) fits = false;
            if (line->pieces.empty() && w == 0) continue;  // no leading spaces
            for (auto& r : runs) {
                r.x += line->width;
                line->pieces.push_back(std::move(r));
            }
            line->width += full;
            line->height = std::max(line->height, TTF_FontLineSkip(font));
            line->ascent = std::max(line->ascent, TTF_FontAscent(font));
        }
    }
    int width = 1, height = 0;
    for (auto& l : lines) {
        // The width without the trailing space of the last word.
        if (!l.pieces.empty()) l.width = std::max(l.pieces.back().x + l.pieces.back().w, 1);
        // The last line is not closed by startLine, so after a final break it has no height yet
        // and takes that of the label's own style.
        if (l.height == 0) {
            if (TTF_Font* f = Font(static_cast<int>(std::lround(static_cast<float>(look.style.size) * scale * shrink)),
                                   look.style.bold, false)) {
                l.height = TTF_FontLineSkip(f);
                l.ascent = TTF_FontAscent(f);
            }
        }
        width = std::max(width, l.width);
        height += l.height;
    }
    // Five percent of overrun is accepted: a rect 100 pixels high holds up to 105.
    if (look.height > 0 && static_cast<float>(height) > look.height * scale * 1.05f) fits = false;
    Layout out;
    out.shrink = shrink;
    out.fits = fits;
    out.w = width;
    out.h = height;
    // A label larger than any screen is not rendered (content error, not a reason to exhaust
    // memory).
    out.drawable = height > 0 && height <= 8192 && width <= 8192;
    int y = 0;
    for (auto& l : lines) {
        // Align 0, 1 and 2 put none, half or all of the spare width on the left: a line of 60 in a
        // picture of 100, centred, starts at 20. The picture is as wide as its widest line, not as
        // the rect; DrawLabel aligns it inside the rect.
        const int offset = (width - l.width) * std::clamp(look.align, 0, 2) / 2;
        // Runs of different sizes share a baseline: with a line ascent of 30, a font with ascent
        // 20 starts 10 pixels lower. Texts and images are moved out, so the lines are used up
        // here.
        for (auto& p : l.pieces)
            out.placed.push_back({p.font,
                                  p.color,
                                  std::move(p.text),
                                  p.emoji,
                                  std::move(p.image),
                                  {offset + p.x, y + l.ascent - TTF_FontAscent(p.font), 0, 0}});
        y += l.height;
    }
    return out;
}

// Eight tries multiply the size by 0.88 each, from 1 down to about 0.41. If none fits, the last
// and smallest layout is returned and still drawn, overrunning its rect.
Painter::Layout Painter::Fitted(const LabelLook& look) {
    // Text that does not fit its rect is set smaller until it does, as far as a third.
    float shrink = 1;
    Layout layout;
    for (int attempt = 0; attempt < 8; ++attempt) {
        layout = LayOut(look, outputScale, shrink);
        if (layout.fits || shrink < 0.4f) break;
        shrink *= 0.88f;
    }
    return layout;
}

// Draws one run and records its size in the layout, which Extend later needs to know what to
// erase. Text surfaces are borrowed from the run cache, emoji pictures from the layout itself.
void Painter::Blit(Layout& layout, size_t piece, SDL_Surface* out) {
    Layout::Placed& p = layout.placed[piece];
    SDL_Surface* s = p.emoji ? p.image.get() : Run(p.font, p.text, p.color);
    p.at.w = s ? s->w : 0;
    p.at.h = s ? s->h : 0;
    if (!s) return;
    // Replaces the pixels beneath, alpha included, instead of blending. Extend depends on this to
    // get the same result as a full render.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    // SDL writes the clipped rect back into its argument; the copy keeps the run's full size in
    // the layout.
    SDL_Rect dst = p.at;
    SDL_BlitSurface(s, nullptr, out, &dst);
}

// Turns a label's picture into that of a longer text by redrawing only what differs. False is
// returned before anything is touched, so the caller can put the label back as it was. For "one
// two" growing to "one two three", left-aligned on one line, "one " is kept, "two" is cleared, and
// "two " and "three" are drawn.
bool Painter::Extend(CachedLabel& label, Layout& layout) {
    Growth* g = label.growth.get();
    if (!g || !g->surface || !label.texture || !layout.drawable || layout.shrink != g->layout.shrink ||
        layout.w > g->surface->w || layout.h > g->surface->h)
        return false;
    SDL_Surface* s = g->surface.get();
    auto& before = g->layout.placed;
    auto& after = layout.placed;
    // The runs both draw alike come first (the text grew at its end); what the old runs after
    // them drew is cleared and given back what the runs before drew there, then the new runs
    // are drawn: the pixels a whole render gives, since every run replaces what lies under it.
    size_t same = 0;
    while (same < before.size() && same < after.size() && before[same].Same(after[same])) ++same;
    SDL_Rect changed{};
    auto add = [&](const SDL_Rect& r) {
        if (r.w <= 0 || r.h <= 0) return;
        if (changed.w <= 0 || changed.h <= 0)
            changed = r;
        else
            SDL_UnionRect(&changed, &r, &changed);
    };
    for (size_t i = same; i < before.size(); ++i) add(before[i].at);
    // Kept runs are not drawn again as a rule, so their sizes come from the earlier layout; the
    // overlap test below and the next extension need them.
    for (size_t i = 0; i < same; ++i) after[i].at = before[i].at;
    const SDL_Rect whole{0, 0, s->w, s->h};
    SDL_Rect gone{};
    if (changed.w > 0 && SDL_IntersectRect(&changed, &whole, &gone)) {
        SDL_FillRect(s, &gone, 0);
        // Kept runs may reach into the cleared area. The clip confines their redrawing to it, so
        // pixels outside stay untouched.
        SDL_SetClipRect(s, &gone);
        for (size_t i = 0; i < same; ++i)
            if (SDL_HasIntersection(&after[i].at, &gone)) Blit(layout, i, s);
        SDL_SetClipRect(s, nullptr);
    }
    for (size_t i = same; i < after.size(); ++i) {
        Blit(layout, i, s);
        add(after[i].at);
    }
    SDL_Rect drawn{};
    // Uploads the smallest rect that holds everything cleared or drawn, cut to the surface; the
    // offset steps four bytes per pixel.
    if (changed.w > 0 && SDL_IntersectRect(&changed, &whole, &drawn)) {
        SDL_UpdateTexture(label.texture.get(), &drawn,
                          static_cast<Uint8*>(s->pixels) + drawn.y * s->pitch + drawn.x * 4, s->pitch);
        // Other pixels under the same texture: the compositor must not take them for the old ones.
        SetTextureSerial(label.texture.get());
    }
    for (auto& p : after) p.image.reset();
    label.w = static_cast<float>(layout.w) / outputScale;
    label.h = static_cast<float>(layout.h) / outputScale;
    label.texelsW = layout.w;
    label.texelsH = layout.h;
    // Last, because the loops above still work on the layout's runs through a reference.
    g->layout = std::move(layout);
    return true;
}

// The largest factor of Fitted's series at which the text fits, or 0 when none does, where Fitted
// would still return a layout. Empty text, or having no font, counts as fitting at 1.
float Painter::FittingShrink(const LabelLook& look) {
    if (look.text.empty() || !fontsReady) return 1;
    float shrink = 1;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (LayOut(look, outputScale, shrink).fits) return shrink;
        if (shrink < 0.4f) break;
        shrink *= 0.88f;
    }
    return 0;
}

// Finds or makes a label's picture. The texture stays owned by the cache and is protected only in
// a frame where it was asked for, so the result is to be fetched anew each frame and not stored.
Picture Painter::Label(const LabelLook& look) {
    if (look.text.empty() || !fontsReady) return {};
    const Color& c = look.style.color;
    // The look: all that the picture depends on but the text.
    std::string style;
    style.reserve(64);
    for (float f : {c.r, c.g, c.b, c.a, look.width, look.height})
        style.append(std::to_string(std::lround(f * 255))).push_back(',');
    style.append(std::to_string(look.style.size)).push_back(look.style.bold ? 'b' : '-');
    style.push_back(static_cast<char>('0' + std::clamp(look.align, 0, 2)));
    std::string key;
    key.reserve(look.text.size() + style.size() + 1);
    key.append(look.text).append("\x1f").append(style);
    CachedLabel* found = labels.Find(key, frame);
    if (!found) {
        ++labelsRendered;
        Layout layout = Fitted(look);
        // Forgetting the last texts costs only a full render. It has to happen before the
        // reference below is taken, which clearing would leave dangling.
        if (lastText.size() > 512) lastText.clear();
        std::string& last = lastText[style];
        // True when the new text is the last one of this style with more at its end. With one step
        // per frame, "He" is rendered plainly, "Hel" finds no spare room in it and is rendered
        // with some, and "Hell" is then added to that picture.
        const bool grows = !last.empty() && last.size() < look.text.size() && look.text.starts_with(last);
        if (grows) {
            const std::string lastKey = last + "\x1f" + style;
            // Comes back empty if the shorter label was already used in this frame: the list
            // refers to its texture, and changing it would alter what was drawn. The new text then
            // gets a picture of its own.
            if (std::optional<CachedLabel> grown = labels.TakeUnused(lastKey, frame)) {
                if (Extend(*grown, layout)) {
                    ++labelsExtended;
                    last = look.text;
                    // Read before the move, as the order in which call arguments are evaluated is
                    // not fixed. The weight is unchanged, since the surface and texture keep their
                    // size.
                    const size_t bytes = grown->bytes;
                    found = &labels.Put(key, std::move(*grown), bytes, frame);
                    return {found->texture.get(), found->w, found->h, found->texelsW, found->texelsH};
                }
                // The picture could not be extended and still shows the shorter text, so it
                // returns under its old key.
                const size_t bytes = grown->bytes;
                labels.Put(lastKey, std::move(*grown), bytes, frame);
            }
        }
        last = look.text;
        CachedLabel cached;
        if (layout.drawable) {
            // A growing label gets room to grow: its rect, or twice its size where it has none.
            int w = layout.w, h = layout.h;
            // A text of 60 by 20 pixels without a rect gets 120 by 40; a rect 200 wide at scale
            // 1.5 gives 300, or the text's own width if that is more. Values are capped before
            // they are converted to int.
            if (grows) {
                auto room = [](float v) { return static_cast<int>(std::ceil(std::min(v, 8192.f))); };
                w = look.width > 0 ? std::max(w, room(look.width * outputScale)) : w * 2;
                h = look.height > 0 ? std::max(h, room(look.height * outputScale * 1.05f)) : h * 2;
                w = std::min(w, 8192);
                h = std::min(h, 8192);
            }
            // A new surface is transparent black already (SDL clears its pixels).
            SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
            if (surface) {
                for (size_t i = 0; i < layout.placed.size(); ++i) Blit(layout, i, surface.get());
                cached.texture = MakeTexture(surface.get(), false);
                cached.w = static_cast<float>(layout.w) / outputScale;
                cached.h = static_cast<float>(layout.h) / outputScale;
                const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
                cached.bytes += pixels;
                // A growing label is charged twice, for its texture and for the surface kept on
                // the CPU. The texel size limits drawing to the part in use. The layout is moved
                // away last, after its size has been read.
                if (grows && cached.texture) {
                    cached.texelsW = layout.w;
                    cached.texelsH = layout.h;
                    cached.bytes += pixels;
                    for (auto& p : layout.placed) p.image.reset();
                    cached.growth = std::make_shared<Growth>(Growth{std::move(surface), std::move(layout)});
                }
            }
        }
        const size_t bytes = cached.bytes;
        // Also stores a label that has no texture, so one too large to draw is not laid out again
        // every frame.
        found = &labels.Put(key, std::move(cached), bytes, frame);
    }
    return {found->texture.get(), found->w, found->h, found->texelsW, found->texelsH};
}

// Places the label in its rect at its own size, centred vertically. In a rect 200 wide, a label of
// 120 leaves 80 spare and moves 40 left or right. The shift follows the turned axis, with the same
// sign of angle as DrawQuad, and fill is reset so that the rect's fraction does not cut the text.
void Painter::DrawLabel(const Picture& label, int align, const Quad& rect, float scale) {
    if (!label.texture) return;
    Quad q = rect;
    q.w = label.w * scale;
    q.h = label.h * scale;
    // Horizontal alignment inside the rect; rotation is about the rect's centre.
    const float slack = rect.w - q.w;
    const float shift = align == 0 ? -slack / 2 : align == 2 ? slack / 2 : 0;
    const float rad = -rect.angle * kPi / 180.f;
    q.cx += shift * std::cos(rad);
    q.cy += shift * std::sin(rad);
    q.fill = 1;
    DrawQuad(q, label.texture, label.texelsW, label.texelsH);
}

// Returns a surface owned by the cache, or null if rendering failed. The font pointer stands for
// size and style in the key, so labels that share a word in the same font and colour share its
// pixels.
SDL_Surface* Painter::Run(TTF_Font* font, const std::string& text, SDL_Color color) {
    const auto key =
        std::make_tuple(font, static_cast<Uint32>(color.r) << 24 | color.g << 16 | color.b << 8 | color.a, text);
    if (SurfacePtr* found = pieces.Find(key, frame)) return found->get();
    ++runsRendered;
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), color));
    const size_t bytes = rendered ? static_cast<size_t>(rendered->pitch) * static_cast<size_t>(rendered->h) : 0;
    return pieces.Put(key, std::move(rendered), bytes + 64, frame).get();
}

// Trims before counting on: entries used in this frame still match the counter and stay, even
// above the budget. Advancing first would let go of textures that the frame's list may still refer
// to.
void Painter::EndFrame() {
    groups.Trim(frame);
    labels.Trim(frame);
    shapes.Trim(frame);
    halos.Trim(frame);
    pieces.Trim(frame);
    ++frame;
}

}  // namespace sb
