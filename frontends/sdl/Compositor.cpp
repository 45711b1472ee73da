#include "frontends/sdl/Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sb {
namespace {
// An operation joins the layer once it has been drawn the same for this many frames in a row:
// a label that changes now and then, or a motion, stays on top instead of rebuilding the layer.
constexpr uint32_t kSettleFrames = 6;
// Past this many live rects the overlap tests cost more than they save: the rest is live.
constexpr size_t kMaxLiveRects = 64;
// A repainted rect is cut round an opaque operation that hides at least this many of its
// pixels, at most this many times a frame.
constexpr double kMinCut = 1024;
constexpr int kMaxCuts = 64;

struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <typename T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
};

bool Overlap(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A rect cut to whole pixels as the renderer cuts it (each field towards zero). A rect from
// content may lie anywhere: one reaching past what converts is kept to its edges within that.
constexpr float kFar = 1e8f;
SDL_Rect Pixels(const SDL_FRect& r) {
    const auto near = [](float v) { return v > -kFar && v < kFar; };
    if (near(r.x) && near(r.y) && near(r.w) && near(r.h) && near(r.x + r.w) && near(r.y + r.h))
        return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
    if (std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.w) || std::isnan(r.h)) return {};
    const auto edge = [](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    const int left = edge(r.x), top = edge(r.y), right = edge(r.x + r.w), bottom = edge(r.y + r.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The screen pixels an operation paints opaque over whatever was there (empty: none): an opaque
// fill, a copy of a picture drawn without blending (an opaque backdrop), or the opaque texels of
// a blended one, cut to the operation's clip. Unscaled, the renderer puts a rect at its
// position cut to whole pixels, as Compositor::Copy relies on too; a scaled copy's edges may
// round either way, so it counts a pixel less on each side. Only for a screen at scale 1.
SDL_Rect OpaqueRect(const DrawOp& op) {
    if (op.color.a != 255) return {};
    const SDL_Rect at = Pixels(op.dst);
    SDL_Rect r{};
    if (op.kind == DrawOp::Kind::Fill) {
        if (op.blend != SDL_BLENDMODE_NONE) return {};
        r = {at.x, at.y, std::max(at.w, 1), std::max(at.h, 1)};
    } else if (op.kind == DrawOp::Kind::Copy) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (!op.texture || SDL_GetTextureBlendMode(op.texture, &mode) != 0) return {};
        const bool unscaled = at.w == op.src.w && at.h == op.src.h;
        SDL_Rect inner{};
        const SDL_Rect texels = OpaqueTexels(op.texture);
        if (mode == SDL_BLENDMODE_NONE)
            r = unscaled ? at : SDL_Rect{at.x + 1, at.y + 1, at.w - 2, at.h - 2};
        else if (mode == SDL_BLENDMODE_BLEND && unscaled && SDL_IntersectRect(&texels, &op.src, &inner))
            r = {at.x + inner.x - op.src.x, at.y + inner.y - op.src.y, inner.w, inner.h};
        else
            return {};
    } else {
        return {};
    }
    if (r.w <= 0 || r.h <= 0 || (op.clipped && !SDL_IntersectRect(&r, &op.clip, &r))) return {};
    return r;
}

SDL_FRect Intersect(const SDL_FRect& a, const SDL_FRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Whole canvas units around a rect, a unit wider on each side for the renderer's rounding and
// smoothed edges.
SDL_Rect Around(const SDL_FRect& r, int w, int h) {
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(r.y)) - 1);
    const int x1 = std::min(w, static_cast<int>(std::ceil(r.x + r.w)) + 1);
    const int y1 = std::min(h, static_cast<int>(std::ceil(r.y + r.h)) + 1);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

namespace {
// What the compositor knows of a texture the painter made, kept in the texture's user data.
struct TextureFacts {
    uint64_t serial = 0;
    SDL_Rect opaque{};
};

TextureFacts* Facts(SDL_Texture* texture) {
    return texture ? static_cast<TextureFacts*>(SDL_GetTextureUserData(texture)) : nullptr;
}

// A solid tile's size: opaque fills narrower than four tiles are copied from tiles (wider,
// the renderer's own fill is as fast).
constexpr int kTileW = 256, kTileH = 64;
// A copy's opaque part is copied apart only when it saves at least this many blended pixels.
constexpr int kMinOpaquePart = 256;
}  // namespace

uint64_t TextureSerial(SDL_Texture* texture) {
    if (!texture) return 0;
    if (const TextureFacts* facts = Facts(texture)) return facts->serial;
    return reinterpret_cast<uintptr_t>(texture);
}

void SetTextureSerial(SDL_Texture* texture) {
    // Odd numbers, so that no serial equals a texture's (aligned) address.
    static uint64_t next = 1;
    if (!texture) return;
    TextureFacts* facts = Facts(texture);
    if (!facts) {
        facts = new TextureFacts;
        SDL_SetTextureUserData(texture, facts);
    }
    facts->serial = next += 2;
}

void SetOpaqueTexels(SDL_Texture* texture, const SDL_Rect& rect) {
    if (TextureFacts* facts = Facts(texture)) facts->opaque = rect;
}

SDL_Rect OpaqueTexels(SDL_Texture* texture) {
    const TextureFacts* facts = Facts(texture);
    return facts ? facts->opaque : SDL_Rect{};
}

void DestroyTexture(SDL_Texture* texture) {
    if (!texture) return;
    delete Facts(texture);
    SDL_SetTextureUserData(texture, nullptr);
    SDL_DestroyTexture(texture);
}

void OpaqueArea::AddRows(const void* pixels, int pitch, int rows) {
    const int w = static_cast<int>(heights.size()) - 1;
    for (int r = 0; r < rows; ++r, ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + r * pitch);
        for (int x = 0; x < w; ++x) heights[x] = row[x] >> 24 == 255 ? heights[x] + 1 : 0;
        // A rect ending on this row lies within a run of opaque columns and is no larger than
        // the run times its tallest column: runs that cannot beat the best so far (the strokes
        // of a text) are passed over. In the others, the largest rect from the columns' heights.
        for (int a = 0; a < w;) {
            if (heights[a] == 0) {
                ++a;
                continue;
            }
            int b = a, tallest = 0;
            while (b < w && heights[b] > 0) tallest = std::max(tallest, heights[b++]);
            if (static_cast<long>(b - a) * tallest > static_cast<long>(best.w) * best.h) {
                stack.clear();
                for (int x = a; x <= b; ++x) {
                    const int h = x < b ? heights[x] : 0;
                    while (!stack.empty() && heights[stack.back()] >= h) {
                        const int top = heights[stack.back()];
                        stack.pop_back();
                        const int left = stack.empty() ? a : stack.back() + 1;
                        if (static_cast<long>(top) * (x - left) > static_cast<long>(best.w) * best.h)
                            best = {left, y - top + 1, x - left, top};
                    }
                    if (x < b) stack.push_back(x);
                }
            }
            a = b;
        }
    }
}

void OpaqueArea::Add(const SDL_Surface* surface) {
    if (!surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        surface->w != static_cast<int>(heights.size()) - 1)
        return;
    AddRows(surface->pixels, surface->pitch, surface->h);
}

void DrawList::Clear() {
    ops.clear();
    vertices.clear();
    indices.clear();
    clipped = false;
    culled = 0;
}

void DrawList::SetClip(const SDL_Rect* c) {
    clipped = c != nullptr;
    if (c) clip = *c;
}

bool DrawList::Keep(DrawOp& op) {
    op.clipped = clipped;
    op.clip = clip;
    // A unit of margin: the renderer rounds edges outwards and smooths them.
    op.bounds.x -= 1;
    op.bounds.y -= 1;
    op.bounds.w += 2;
    op.bounds.h += 2;
    SDL_FRect visible = Intersect(op.bounds, {0, 0, canvasW, canvasH});
    if (clipped)
        visible = Intersect(visible, {static_cast<float>(clip.x), static_cast<float>(clip.y),
                                      static_cast<float>(clip.w), static_cast<float>(clip.h)});
    if (cull && (visible.w <= 0 || visible.h <= 0)) {
        ++culled;
        return false;
    }
    op.bounds = visible;
    Hasher h;
    h.Add(op.kind);
    h.Add(op.blend);
    h.Add(op.color);
    h.Add(TextureSerial(op.texture));
    h.Add(op.src);
    h.Add(op.dst);
    h.Add(op.clipped);
    if (op.clipped) h.Add(op.clip);
    if (op.kind == DrawOp::Kind::Geometry) {
        h.Bytes(vertices.data() + op.vertex, sizeof(SDL_Vertex) * op.vertices);
        h.Bytes(indices.data() + op.index, sizeof(int) * op.indices);
    }
    op.signature = h.h;
    ops.push_back(op);
    return true;
}

uint64_t DrawList::Signature() const {
    Hasher h;
    for (const DrawOp& op : ops) h.Add(op.signature);
    h.Add(ops.size());
    return h.h;
}

SDL_FRect DrawList::Bounds() const {
    if (ops.empty()) return {0, 0, 0, 0};
    float x0 = ops[0].bounds.x, y0 = ops[0].bounds.y, x1 = x0, y1 = y0;
    for (const DrawOp& op : ops) {
        x0 = std::min(x0, op.bounds.x);
        y0 = std::min(y0, op.bounds.y);
        x1 = std::max(x1, op.bounds.x + op.bounds.w);
        y1 = std::max(y1, op.bounds.y + op.bounds.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawList::Shift(float dx, float dy) {
    const int ix = static_cast<int>(std::lround(dx)), iy = static_cast<int>(std::lround(dy));
    for (DrawOp& op : ops) {
        op.dst.x += dx;
        op.dst.y += dy;
        op.bounds.x += dx;
        op.bounds.y += dy;
        op.clip.x += ix;
        op.clip.y += iy;
    }
    for (SDL_Vertex& v : vertices) {
        v.position.x += dx;
        v.position.y += dy;
    }
}

void DrawList::Fill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend) {
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.color = color;
    op.blend = blend;
    op.dst = rect;
    op.bounds = rect;
    Keep(op);
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color modulation) {
    DrawOp op;
    op.kind = DrawOp::Kind::Copy;
    op.texture = texture;
    op.color = modulation;
    op.src = src;
    op.dst = dst;
    op.bounds = dst;
    Keep(op);
}

void DrawList::Geometry(SDL_Texture* texture, const SDL_Vertex* v, int count, const int* idx, int indexCount,
                        SDL_BlendMode blend) {
    if (count <= 0 || indexCount <= 0) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Geometry;
    op.texture = texture;
    op.blend = blend;
    op.vertex = static_cast<uint32_t>(vertices.size());
    op.vertices = static_cast<uint32_t>(count);
    op.index = static_cast<uint32_t>(indices.size());
    op.indices = static_cast<uint32_t>(indexCount);
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (int i = 0; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    op.bounds = {x0, y0, x1 - x0, y1 - y0};
    vertices.insert(vertices.end(), v, v + count);
    indices.insert(indices.end(), idx, idx + indexCount);
    if (!Keep(op)) {
        vertices.resize(op.vertex);
        indices.resize(op.index);
    }
}

Compositor::Compositor(SDL_Renderer* renderer, float w, float h) : sdl(renderer), canvasW(w), canvasH(h) {
    SDL_RendererInfo info{};
    persistentScreen =
        SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
    layered = SDL_RenderTargetSupported(renderer) == SDL_TRUE;
}

Compositor::~Compositor() {
    if (layer) SDL_DestroyTexture(layer);
    tiles.clear();
}

void Compositor::SetLayered(bool on) {
    layered = on && SDL_RenderTargetSupported(sdl) == SDL_TRUE;
    screenKnown = false;
    layerKey = 0;
}

void Compositor::SetRepaint(bool on) {
    repaint = on;
    screenKnown = false;
}

void Compositor::SetClip(const DrawOp* op, const SDL_Rect* within) {
    SDL_Rect rect{};
    bool want = false;
    if (op && op->clipped && within) {
        want = true;
        if (!SDL_IntersectRect(&op->clip, within, &rect)) rect = {within->x, within->y, 0, 0};
    } else if (op && op->clipped) {
        want = true;
        rect = op->clip;
    } else if (within) {
        want = true;
        rect = *within;
    }
    if (!want && !clipOn) return;
    if (want && clipOn && std::memcmp(&rect, &clipNow, sizeof clipNow) == 0) return;
    SDL_RenderSetClipRect(sdl, want ? &rect : nullptr);
    clipOn = want;
    if (want) clipNow = rect;
}

bool Compositor::Run(const DrawList& list, const DrawOp& op, const SDL_Rect* within, bool fast) {
    SetClip(&op, within);
    if (clipOn && (clipNow.w <= 0 || clipNow.h <= 0)) return true;
    switch (op.kind) {
        case DrawOp::Kind::Fill:
            SDL_SetRenderDrawBlendMode(sdl, op.blend);
            SDL_SetRenderDrawColor(sdl, op.color.r, op.color.g, op.color.b, op.color.a);
            if (fast && persistentScreen && op.blend == SDL_BLENDMODE_NONE) return Fill(op);
            return SDL_RenderFillRectF(sdl, &op.dst) == 0;
        case DrawOp::Kind::Copy:
            SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(op.texture, op.color.a);
            if (fast && persistentScreen) return Copy(op);
            return SDL_RenderCopyF(sdl, op.texture, &op.src, &op.dst) == 0;
        case DrawOp::Kind::Geometry:
            if (!op.texture) SDL_SetRenderDrawBlendMode(sdl, op.blend);
            return SDL_RenderGeometry(sdl, op.texture, list.Vertices() + op.vertex, static_cast<int>(op.vertices),
                                      list.Indices() + op.index, static_cast<int>(op.indices)) == 0;
    }
    return false;
}

// The renderer puts an unscaled rect at its position cut to whole pixels, as these do; at
// another scale its rounding is its own, and the plain calls are used.
bool Compositor::Copy(const DrawOp& op) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(sdl, &sx, &sy);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    const SDL_Rect opaque = OpaqueTexels(op.texture);
    const SDL_Rect at = Pixels(op.dst);
    SDL_Rect inner{};
    if (op.color.a != 255 || sx != 1 || sy != 1 || at.w != op.src.w || at.h != op.src.h ||
        SDL_GetTextureBlendMode(op.texture, &mode) != 0 || mode != SDL_BLENDMODE_BLEND ||
        !SDL_IntersectRect(&opaque, &op.src, &inner) || inner.w * inner.h < kMinOpaquePart)
        return SDL_RenderCopyF(sdl, op.texture, &op.src, &op.dst) == 0;
    // Blending an opaque texel gives the texel: that part is copied plain, the rest blended.
    auto piece = [&](const SDL_Rect& src) {
        if (src.w <= 0 || src.h <= 0) return true;
        const SDL_Rect dst{at.x + src.x - op.src.x, at.y + src.y - op.src.y, src.w, src.h};
        return SDL_RenderCopy(sdl, op.texture, &src, &dst) == 0;
    };
    const SDL_Rect& s = op.src;
    SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_NONE);
    bool ok = piece(inner);
    SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_BLEND);
    ok = piece({s.x, s.y, s.w, inner.y - s.y}) && ok;
    ok = piece({s.x, inner.y + inner.h, s.w, s.y + s.h - inner.y - inner.h}) && ok;
    ok = piece({s.x, inner.y, inner.x - s.x, inner.h}) && ok;
    ok = piece({inner.x + inner.w, inner.y, s.x + s.w - inner.x - inner.w, inner.h}) && ok;
    return ok;
}

// The renderer fills a narrow rect far more slowly than it copies one: an opaque fill is copied
// from a solid tile of its colour, except where it is wide.
bool Compositor::Fill(const DrawOp& op) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(sdl, &sx, &sy);
    if (std::isnan(op.dst.x + op.dst.y + op.dst.w + op.dst.h)) return true;  // nowhere
    SDL_Rect at = Pixels(op.dst);
    at.w = std::max(at.w, 1);
    at.h = std::max(at.h, 1);
    SDL_Rect view{};
    SDL_RenderGetViewport(sdl, &view);
    const SDL_Rect target{0, 0, view.w, view.h};
    if ((clipOn && !SDL_IntersectRect(&at, &clipNow, &at)) || !SDL_IntersectRect(&at, &target, &at)) return true;
    SDL_Texture* tile = sx == 1 && sy == 1 && at.w < kTileW * 4 ? Tile(op.color) : nullptr;
    if (!tile) return SDL_RenderFillRectF(sdl, &op.dst) == 0;
    bool ok = true;
    for (int y = at.y; y < at.y + at.h; y += kTileH)
        for (int x = at.x; x < at.x + at.w; x += kTileW) {
            const SDL_Rect src{0, 0, std::min(kTileW, at.x + at.w - x), std::min(kTileH, at.y + at.h - y)};
            const SDL_Rect dst{x, y, src.w, src.h};
            ok = SDL_RenderCopy(sdl, tile, &src, &dst) == 0 && ok;
        }
    return ok;
}

SDL_Texture* Compositor::Tile(SDL_Color color) {
    const uint32_t argb = static_cast<uint32_t>(color.a) << 24 | color.r << 16 | color.g << 8 | color.b;
    auto it = tiles.find(argb);
    if (it == tiles.end()) {
        // Few colours fill opaque panels (64 kB a tile): past 32 of them they are made again.
        if (tiles.size() >= 32) tiles.clear();
        TexturePtr tile(SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTileW, kTileH));
        if (tile) {
            std::vector<uint32_t> px(static_cast<size_t>(kTileW) * kTileH, argb);
            if (SDL_UpdateTexture(tile.get(), nullptr, px.data(), kTileW * 4) != 0 ||
                SDL_SetTextureBlendMode(tile.get(), SDL_BLENDMODE_NONE) != 0)
                tile.reset();
        }
        it = tiles.emplace(argb, std::move(tile)).first;
    }
    return it->second.get();
}

bool Compositor::Plain(const DrawList& list, uint64_t& failures) {
    SetClip(nullptr);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    if (SDL_RenderClear(sdl) != 0) ++failures;
    for (const DrawOp& op : list.Ops())
        if (!Run(list, op, nullptr, layered)) ++failures;
    SetClip(nullptr);
    counts.layerOps = 0;
    counts.liveOps = list.Ops().size();
    counts.repaintedPixels = canvasW * canvasH;
    screenKnown = false;
    return true;
}

void Compositor::Remember(const DrawList& list) {
    lastOps.clear();
    const int cw = static_cast<int>(canvasW), ch = static_cast<int>(canvasH);
    for (const DrawOp& op : list.Ops()) lastOps.emplace_back(op.signature, Around(op.bounds, cw, ch));
}

void Compositor::Repaint(const DrawList& list, uint64_t& failures) {
    const int cw = static_cast<int>(canvasW), ch = static_cast<int>(canvasH);
    const SDL_Rect all{0, 0, cw, ch};
    damage.clear();
    bool whole = !screenKnown;
    if (!whole) {
        // The operations both frames have, matched by signature; the rest changed, and where
        // they drew (last frame or now) is drawn again.
        counts1.clear();
        counts2.clear();
        common1.clear();
        common2.clear();
        for (const auto& [signature, rect] : lastOps) ++counts1[signature];
        for (const DrawOp& op : list.Ops()) {
            ++counts2[op.signature];
            auto it = counts1.find(op.signature);
            if (it != counts1.end() && it->second > 0) {
                --it->second;
                common1.push_back(op.signature);
            } else {
                damage.push_back(Around(op.bounds, cw, ch));
            }
        }
        for (const auto& [signature, rect] : lastOps) {
            auto it = counts2.find(signature);
            if (it != counts2.end() && it->second > 0) {
                --it->second;
                common2.push_back(signature);
            } else {
                damage.push_back(rect);
            }
        }
        // Unchanged operations that swapped places change the picture anywhere: drawn whole.
        whole = common1 != common2;
    }
    // Overlapping rects are merged where the one rect around both is no larger than the two:
    // a ring's sides, which meet at its corners, stay apart, so that what the ring surrounds is
    // not drawn again. Each rect is drawn whole from the bottom, so a pixel in two rects comes
    // out the same from either.
    auto area = [](const SDL_Rect& r) { return static_cast<double>(r.w) * r.h; };
    for (size_t i = 0; !whole && i < damage.size();) {
        bool merged = false;
        for (size_t j = 0; j < damage.size(); ++j) {
            if (i == j || !SDL_HasIntersection(&damage[i], &damage[j])) continue;
            SDL_Rect both;
            SDL_UnionRect(&damage[i], &damage[j], &both);
            if (area(both) > area(damage[i]) + area(damage[j])) continue;
            damage[i] = both;
            damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(j));
            merged = true;
            break;
        }
        if (!merged) ++i;
    }
    double painted = 0;
    for (const SDL_Rect& r : damage) painted += area(r);
    if (whole || damage.size() > 48 || painted > 0.6 * cw * ch) {
        damage.assign(1, all);
        painted = static_cast<double>(cw) * ch;
    }
    const auto& ops = list.Ops();
    opaque.resize(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) opaque[i] = OpaqueRect(ops[i]);
    // Each rect is drawn from the topmost operation that paints all of it opaque (nothing under
    // that is drawn, nor cleared); a rect that such an operation covers only in part is cut into
    // the part it covers and the rest, so that what it hides is not drawn either.
    work.assign(damage.rbegin(), damage.rend());
    int cuts = 0;
    while (!work.empty()) {
        const SDL_Rect d = work.back();
        work.pop_back();
        if (d.w <= 0 || d.h <= 0) continue;
        size_t first = 0;
        bool covered = false, cut = false;
        for (size_t i = ops.size(); i-- > 0 && !covered && !cut;) {
            SDL_Rect in{};
            if (opaque[i].w <= 0 || !SDL_IntersectRect(&opaque[i], &d, &in)) continue;
            if (in.w == d.w && in.h == d.h) {
                first = i;
                covered = true;
            } else if (area(in) >= kMinCut && cuts < kMaxCuts) {
                ++cuts;
                cut = true;
                work.push_back({d.x, d.y, d.w, in.y - d.y});
                work.push_back({d.x, in.y + in.h, d.w, d.y + d.h - in.y - in.h});
                work.push_back({d.x, in.y, in.x - d.x, in.h});
                work.push_back({in.x + in.w, in.y, d.x + d.w - in.x - in.w, in.h});
                work.push_back(in);
            }
        }
        if (cut) continue;
        if (!covered) {
            SetClip(nullptr, &d);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            if (SDL_RenderFillRect(sdl, &d) != 0) ++failures;
        }
        const SDL_FRect within{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.w),
                               static_cast<float>(d.h)};
        for (size_t i = first; i < ops.size(); ++i)
            if (Overlap(ops[i].bounds, within) && !Run(list, ops[i], &d)) ++failures;
    }
    SetClip(nullptr);
    Remember(list);
    screenKnown = true;
    counts.layerOps = 0;
    counts.liveOps = list.Ops().size();
    counts.repaintedPixels = painted;
}

SDL_Surface* Compositor::Render(const DrawList& list, int w, int h, float scale, uint64_t& failures) {
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    SDL_Surface* out = nullptr;
    SetClip(nullptr);
    if (SDL_SetRenderTarget(sdl, target) == 0) {
        SDL_RenderSetScale(sdl, scale, scale);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        if (SDL_RenderClear(sdl) != 0) ++failures;
        for (const DrawOp& op : list.Ops())
            if (!Run(list, op)) ++failures;
        SetClip(nullptr);
        out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out && SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
            SDL_FreeSurface(out);
            out = nullptr;
        }
        if (SDL_SetRenderTarget(sdl, nullptr) != 0) ++failures;
    }
    SDL_DestroyTexture(target);
    if (!out) return nullptr;
    // Blending on transparent black leaves colours multiplied by their coverage; divided back,
    // one blended copy of the picture puts the same colour on screen as the operations would.
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w; ++x) {
            const Uint32 p = row[x], a = p >> 24;
            if (a == 0 || a == 255) continue;
            auto un = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
            row[x] = a << 24 | un(p >> 16 & 255) << 16 | un(p >> 8 & 255) << 8 | un(p & 255);
        }
    }
    return out;
}

void Compositor::Draw(const DrawList& list, uint64_t& failures) {
    if (!layered) {
        Plain(list, failures);
        return;
    }
    {
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(sdl, &outW, &outH);
        float sx = 1, sy = 1;
        SDL_RenderGetScale(sdl, &sx, &sy);
        if (repaint && persistentScreen && sx == 1 && sy == 1 && outW == static_cast<int>(canvasW) &&
            outH == static_cast<int>(canvasH)) {
            Repaint(list, failures);
            return;
        }
    }
    screenKnown = false;
    // What stays: operations drawn the same for a few frames, unless something live before them
    // overlaps them (they must stay above it).
    seenNext.clear();
    live.clear();
    liveOps.clear();
    layerOps.clear();
    Hasher key;
    for (const DrawOp& op : list.Ops()) {
        uint32_t& n = seenNext[op.signature];
        if (n == 0) {
            auto it = seen.find(op.signature);
            n = it == seen.end() ? 1 : it->second + 1;
        }
        bool settled = n >= kSettleFrames && live.size() < kMaxLiveRects;
        for (size_t i = 0; settled && i < live.size(); ++i) settled = !Overlap(op.bounds, live[i]);
        if (settled) {
            layerOps.push_back(&op);
            key.Add(op.signature);
        } else {
            liveOps.push_back(&op);
            live.push_back(op.bounds);
        }
    }
    seen.swap(seenNext);
    if (layerOps.empty()) {
        Plain(list, failures);
        layerKey = 0;
        return;
    }

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(sdl, &outW, &outH);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(sdl, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(sdl, &sx, &sy);
    const int w = std::max(1, static_cast<int>(std::lround(canvasW * sx)));
    const int h = std::max(1, static_cast<int>(std::lround(canvasH * sy)));
    // The bars beside a canvas that does not fill the window are cleared; a canvas that fills it
    // needs no clear, the layer covers it.
    const bool fills = std::abs(w - outW) <= 1 && std::abs(h - outH) <= 1;

    if (!layer || layerW != w || layerH != h) {
        if (layer) SDL_DestroyTexture(layer);
        layer = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        layerW = w;
        layerH = h;
        layerKey = 0;
        if (!layer) {
            layered = false;
            Plain(list, failures);
            return;
        }
        SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
        counts.layerBytes = static_cast<double>(w) * h * 4;
    }
    if (layerKey != key.h || layerKey == 0) {
        SetClip(nullptr);
        if (SDL_SetRenderTarget(sdl, layer) != 0) {
            ++failures;
        } else {
            SDL_RenderSetScale(sdl, sx, sy);
            // Opaque black, as the screen is under a frame: blending on it gives the screen's pixels.
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            if (SDL_RenderClear(sdl) != 0) ++failures;
            for (const DrawOp* op : layerOps)
                if (!Run(list, *op)) ++failures;
            SetClip(nullptr);
            if (SDL_SetRenderTarget(sdl, nullptr) != 0) ++failures;
        }
        layerKey = key.h;
        ++counts.layerBuilds;
    }

    const SDL_FRect all{0, 0, canvasW, canvasH};
    // A screen that keeps nothing between frames is cleared first (a GPU clears for free, and
    // then need not keep the old frame); a kept one only where bars are.
    if (!fills || !persistentScreen || !repaint) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        if (SDL_RenderClear(sdl) != 0) ++failures;
    }
    if (SDL_RenderCopyF(sdl, layer, nullptr, &all) != 0) ++failures;
    for (const DrawOp* op : liveOps)
        if (!Run(list, *op)) ++failures;
    SetClip(nullptr);
    counts.layerOps = layerOps.size();
    counts.liveOps = liveOps.size();
}

}  // namespace sb
