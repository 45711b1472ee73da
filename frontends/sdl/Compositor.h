// A frame's drawing as a list of renderer operations (fills, copies, triangles, each under an
// optional clip rect), and the compositor that puts the list on screen at a cost in proportion
// to what changed: operations unchanged for a few frames are composited once into a layer, and
// each frame copies the layer (only where something moved, when the screen keeps its pixels)
// and draws the rest on top.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sb {

struct DrawOp {
    enum class Kind : uint8_t { Fill, Copy, Geometry };
    Kind kind = Kind::Fill;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;  // fills and untextured triangles
    SDL_Color color{255, 255, 255, 255};        // a fill's colour, a copy's modulation
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};                                             // copies: the texels taken
    SDL_FRect dst{};                                            // fills and copies, canvas units
    uint32_t vertex = 0, vertices = 0, index = 0, indices = 0;  // triangles, in the list's arrays
    bool clipped = false;
    SDL_Rect clip{};
    SDL_FRect bounds{};      // every pixel the operation may touch, canvas units
    uint64_t signature = 0;  // equal signatures draw equal pixels
};

class DrawList {
public:
    // The canvas the operations are culled against (canvas units).
    DrawList(float canvasW, float canvasH) : canvasW(canvasW), canvasH(canvasH) {}
    void Clear();
    // Operations recorded from now on are clipped to `clip` (null: the whole canvas).
    void SetClip(const SDL_Rect* clip);
    void Fill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend);
    void Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color modulation);
    void Geometry(SDL_Texture* texture, const SDL_Vertex* v, int count, const int* idx, int indexCount,
                  SDL_BlendMode blend);
    // Whether operations that touch nothing of the canvas (or of their clip) are left out.
    bool cull = true;

    const std::vector<DrawOp>& Ops() const { return ops; }
    // What the operations draw, in order: equal signatures draw equal pixels.
    uint64_t Signature() const;
    // Where the operations draw, canvas units (empty without operations).
    SDL_FRect Bounds() const;
    // The same operations moved by (dx, dy) canvas units.
    void Shift(float dx, float dy);
    const SDL_Vertex* Vertices() const { return vertices.data(); }
    const int* Indices() const { return indices.data(); }
    size_t Culled() const { return culled; }

private:
    bool Keep(DrawOp& op);
    float canvasW, canvasH;
    bool clipped = false;
    SDL_Rect clip{};
    std::vector<DrawOp> ops;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    size_t culled = 0;
};

// A texture's identity for signatures: the serial the painter gave it, so that a texture made
// again at a freed one's address is not taken for it.
uint64_t TextureSerial(SDL_Texture* texture);
// Gives a texture its serial; what the compositor knows of it is let go in DestroyTexture.
void SetTextureSerial(SDL_Texture* texture);
// The largest rect of the texture's texels that are all opaque (empty: none known): a blended
// copy of it copies that part unblended, which the software renderer does three times faster.
void SetOpaqueTexels(SDL_Texture* texture, const SDL_Rect& rect);
SDL_Rect OpaqueTexels(SDL_Texture* texture);
void DestroyTexture(SDL_Texture* texture);

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Finds the largest rect of fully opaque pixels in an ARGB8888 picture handed to it row by row
// (a picture painted in bands is read as it is painted).
class OpaqueArea {
public:
    explicit OpaqueArea(int width) : heights(static_cast<size_t>(std::max(width, 0)) + 1, 0) {}
    void AddRows(const void* pixels, int pitch, int rows);
    void Add(const SDL_Surface* surface);
    SDL_Rect Best() const { return best; }

private:
    std::vector<int> heights;  // opaque pixels above and at the current row, by column
    std::vector<int> stack;
    int y = 0;
    SDL_Rect best{};
};

class Compositor {
public:
    Compositor(SDL_Renderer* renderer, float canvasW, float canvasH);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Off: the plain reference path, every operation drawn every frame on a cleared screen.
    void SetLayered(bool on);
    bool Layered() const { return layered; }
    // Whether a screen that keeps its pixels is repainted only where something changed (on by
    // default with the software renderer); off, the layer is copied whole each frame, as on a
    // renderer whose screen does not keep them.
    void SetRepaint(bool on);
    // Draws the list as the whole frame; SDL calls that fail are counted in `failures`.
    void Draw(const DrawList& list, uint64_t& failures);
    // The operations drawn on a transparent picture of `w` x `h` pixels (at `scale` pixels per
    // canvas unit, the origin at the picture's top left), with straight alpha so that the
    // picture copied with blending gives what the operations would have drawn. Null on failure.
    SDL_Surface* Render(const DrawList& list, int w, int h, float scale, uint64_t& failures);
    // The screen no longer holds the last frame (a resize, an exposure): the next frame is drawn whole.
    void Invalidate() { screenKnown = false; }

    struct Stats {
        size_t layerOps = 0, liveOps = 0;  // in the last frame
        uint64_t layerBuilds = 0;
        double layerBytes = 0;
        double repaintedPixels = 0;  // in the last frame
    };
    const Stats& stats() const { return counts; }

private:
    // `fast`: on the software renderer, a blended copy copies the texture's opaque texels
    // unblended and an opaque fill is copied from a solid tile, the same pixels at a fraction of
    // the cost (a GPU gains nothing from more, smaller copies); off in the plain path.
    bool Run(const DrawList& list, const DrawOp& op, const SDL_Rect* within = nullptr, bool fast = true);
    bool Copy(const DrawOp& op);
    bool Fill(const DrawOp& op);
    SDL_Texture* Tile(SDL_Color color);
    void SetClip(const DrawOp* op, const SDL_Rect* within = nullptr);
    // On a screen that kept the last frame: only the rects where something changed are drawn
    // again, each whole (every operation that reaches into it, clipped to it, in order).
    void Repaint(const DrawList& list, uint64_t& failures);
    void Remember(const DrawList& list);
    bool Plain(const DrawList& list, uint64_t& failures);
    SDL_Renderer* sdl;
    float canvasW, canvasH;
    bool layered = true;
    // Software drawing goes to a surface that keeps its pixels from frame to frame, so only what
    // moved needs copying again; its blending and narrow fills are slow (see Run).
    bool persistentScreen = false;
    bool repaint = true;
    bool screenKnown = false;
    bool clipOn = false;
    SDL_Rect clipNow{};
    std::unordered_map<uint64_t, uint32_t> seen, seenNext;  // signature: frames in a row drawn
    SDL_Texture* layer = nullptr;
    int layerW = 0, layerH = 0;
    uint64_t layerKey = 0;
    std::vector<std::pair<uint64_t, SDL_Rect>> lastOps;  // the last frame's operations and where they drew
    std::vector<SDL_Rect> damage, work, opaque;
    std::unordered_map<uint64_t, int> counts1, counts2;
    std::vector<uint64_t> common1, common2;
    std::vector<SDL_FRect> live;
    std::vector<const DrawOp*> liveOps, layerOps;
    std::unordered_map<uint32_t, TexturePtr> tiles;  // opaque colours' solid tiles, by colour
    Stats counts;
};

}  // namespace sb
