// The window's drawing primitives on one SDL renderer, in canvas units (1280 x 720, y down,
// origin at the top left): quads with an optional texture, rotation, a fill fraction and a tint,
// rounded panels, circles, and labels with rich text. Labels are laid out and rendered once per
// distinct text and look, then drawn from a cache.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "frontends/sdl/RichText.h"
#include "platform/engine/Math.h"

namespace sb {

struct Quad {
    float cx = 0, cy = 0;  // centre
    float w = 0, h = 0;
    float angle = 0;  // degrees, counter-clockwise on screen
    float fill = 1;   // the part of the width shown, from the left
    Color color;
};

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The colour emoji font: a bitmap font of one size, its glyphs scaled to fit.
inline constexpr const char* kEmojiFontFile = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
inline constexpr int kEmojiFontPixels = 109;

// A copy of a picture at another size, filtered smoothly (null when it cannot be made).
SurfacePtr ScaleSmooth(SDL_Surface* from, int w, int h);

// A texture and its size in canvas units.
struct Picture {
    SDL_Texture* texture = nullptr;
    float w = 0, h = 0;
};

struct LabelLook {
    std::string text;
    TextStyle style;
    int align = 1;    // 0 left, 1 centre, 2 right
    float width = 0;  // the rect the label wraps and shrinks into
    float height = 0;
};

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Whether the label fonts opened (missing fonts draw no text and are reported once).
    bool FontsReady() const { return fontsReady; }
    // Pixels per canvas unit of the output, so that labels render sharp in a large window.
    void SetOutputScale(float scale);
    float OutputScale() const { return outputScale; }

    void DrawQuad(const Quad& q, SDL_Texture* texture = nullptr);
    void DrawRoundRect(float cx, float cy, float w, float h, float radius, Color color, float angle = 0);
    void DrawCircle(float cx, float cy, float radius, Color color);
    // The label's texture (rendered once per look), or an empty picture for empty text.
    Picture Label(const LabelLook& look);
    // The largest type size, as a fraction of the label's own, at which its text fits its rect
    // (as Label sets it: smaller in steps until it fits); 0 when it fits at none of them.
    float FittingShrink(const LabelLook& look);
    // Draws a rendered label inside a rect with the label's alignment, vertically centred,
    // grown by `scale` (the motion of the label's object).
    void DrawLabel(const Picture& label, int align, const Quad& rect, float scale);

    // Drawing limited to a rect of the canvas until the matching PopClip; nested rects
    // intersect. A scroll view's list and a filled picture use it.
    void PushClip(float left, float top, float right, float bottom);
    void PopClip();

    // Frees textures not used for a while; called once per frame.
    void EndFrame();
    size_t CachedLabels() const { return labels.size(); }
    // Drawing calls that SDL refused, since the start.
    uint64_t failures = 0;
    SDL_Renderer* renderer() const { return sdl; }
    static SDL_Color ToSdl(Color c);

private:
    TTF_Font* Font(int pixels, bool bold, bool italic);
    // Emoji in labels that the label font lacks are drawn from the colour emoji font.
    TTF_Font* EmojiFont();
    // A rounded rect (a circle when square with half its side as radius) of a size in pixels
    // and an opaque colour, its edge smoothed; made once per size and colour.
    SDL_Texture* Shape(int w, int h, int radius, SDL_Color color);
    bool CopyShape(float cx, float cy, float w, float h, float radius, Color color);
    SDL_Surface* RenderLayout(const LabelLook& look, float scale, float shrink, bool& fits);

    struct CachedLabel {
        TexturePtr texture;
        float w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    SDL_Renderer* sdl;
    bool fontsReady = false;
    float outputScale = 1;
    uint64_t frame = 0;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts;
    TTF_Font* emojiFont = nullptr;
    bool emojiTried = false;
    std::unordered_map<std::string, CachedLabel> labels;
    std::map<std::tuple<int, int, int, Uint32>, TexturePtr> shapes;
    std::vector<SDL_Rect> clips;
};

}  // namespace sb
