// The window's drawing primitives on one SDL renderer, in canvas units (1280 x 720, y down,
// origin at the top left): quads with an optional texture, rotation, a fill fraction and a tint,
// rounded panels, circles, and labels with rich text, recorded into the frame's drawing list
// (the compositor draws it). Labels and shapes are rasterised once per look into caches bounded
// in bytes; all drawing goes through these calls, never straight to the renderer.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "frontends/common/RichText.h"
#include "frontends/common/SceneCanvas.h"
#include "frontends/sdl/Compositor.h"
#include "frontends/sdl/LruCache.h"
#include "platform/engine/Math.h"

namespace sb {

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
    // The texels shown, from the texture's top left; 0 for all of them (a label that grows at
    // its end is kept on a larger texture and shows the part it fills).
    int texelsW = 0, texelsH = 0;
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

    // The frame's drawing list: cleared by BeginFrame, filled by the calls below.
    void BeginFrame() {
        list.Clear();
        clips.clear();
        outerLists.clear();
    }
    DrawList& List() { return list; }
    // Drawing from now on is clipped to `clip` (canvas units) within the clip already in force,
    // until the matching PopClip; a scrolled list or a filled picture shows only its part, and
    // what lies wholly outside is not drawn at all.
    void PushClip(const SDL_Rect& clip);
    // The same from a rect's edges (a scroll view's rect as laid out).
    void PushClip(float left, float top, float right, float bottom);
    void PopClip();
    // Sizes drawn from now on are `scale` times their resting size (a pulsing or popping motion):
    // shapes and pictures are rasterised at rest and the texture is scaled, so that a motion
    // makes no texture per size. 1 when nothing moves.
    void SetMotionScale(float scale) { motionScale = scale > 0 ? scale : 1; }
    float MotionScale() const { return motionScale; }
    // What is drawn from BeginGroup to EndGroup is recorded apart (uncut by the canvas's edge
    // and by clips in force) and handed back, for an object whose motion moves it whole.
    void BeginGroup();
    DrawList EndGroup();
    // A group's picture as drawn at rest, made once per distinct drawing: its texture and where
    // it lies in canvas units. A moving object is then one scaled copy of it a frame.
    struct GroupPicture {
        SDL_Texture* texture = nullptr;
        SDL_FRect at{};
    };
    GroupPicture Group(DrawList& group);
    Compositor& compositor() { return *frameCompositor; }

    // A texture from a surface, with the serial the drawing list knows it by; blended. Its
    // opaque texels are found unless `solid` is false (a text's strokes are too thin to matter).
    TexturePtr MakeTexture(SDL_Surface* surface, bool solid = true);
    // The same for a texture of w x h pixels (ARGB) filled afterwards, part by part.
    TexturePtr MakeTexture(int w, int h);

    // `texelsW` x `texelsH` from the texture's top left are drawn (0: the whole texture).
    void DrawQuad(const Quad& q, SDL_Texture* texture = nullptr, int texelsW = 0, int texelsH = 0);
    void DrawRoundRect(float cx, float cy, float w, float h, float radius, Color color, float angle = 0);
    void DrawCircle(float cx, float cy, float radius, Color color);
    // A glowing ring around an upright rect (its corners rounded by `radius`): a bright rim on
    // the rect's edge fading out over `width`, at the colour's opacity (in a few steps). It is
    // drawn as small unscaled copies of one picture along the edges, so that a ring whose
    // strength changes changes only its own pixels.
    void DrawGlow(float cx, float cy, float w, float h, float radius, float width, Color color);
    // The label's texture (rendered once per look), or an empty picture for empty text. A label
    // that grows at its end (a hint typed out letter by letter: its text extends the last one
    // rendered in its look) draws only what changed onto the picture of its last text, on a
    // texture with room to grow; its pixels are those of the label rendered whole.
    Picture Label(const LabelLook& look);
    // The largest type size, as a fraction of the label's own, at which its text fits its rect
    // (as Label sets it: smaller in steps until it fits); 0 when it fits at none of them.
    float FittingShrink(const LabelLook& look);
    // Draws a rendered label inside a rect with the label's alignment, vertically centred,
    // grown by `scale` (the motion of the label's object).
    void DrawLabel(const Picture& label, int align, const Quad& rect, float scale);

    // Lets the caches' least recently used textures go down to their bounds; called once per
    // frame, after the frame's list was drawn.
    void EndFrame();
    uint64_t Frame() const { return frame; }
    size_t CachedLabels() const { return labels.Size(); }
    size_t CacheBytes() const {
        return labels.Bytes() + shapes.Bytes() + pieces.Bytes() + groups.Bytes() + halos.Bytes();
    }
    // Text since the start: labels laid out, those of them drawn onto the picture of the text
    // they extend, and the word runs rasterised.
    uint64_t labelsRendered = 0, labelsExtended = 0, runsRendered = 0;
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
    // A ring's picture at one of its strengths: its corners (`corner` pixels square) and a
    // piece of straight edge between them; made once per size, colour and strength.
    SDL_Texture* Halo(int width, int radius, int rim, int level, SDL_Color color, int& corner);
    // A run of text in one font and colour, rendered once: a label typed out letter by letter
    // renders only its last word again.
    SDL_Surface* Run(TTF_Font* font, const std::string& text, SDL_Color color);

    struct Layout;
    struct Growth;
    struct CachedLabel {
        TexturePtr texture;
        float w = 0, h = 0;
        int texelsW = 0, texelsH = 0;    // the part of the texture shown (0: all of it)
        size_t bytes = 64;               // what the cache weighs it at
        std::shared_ptr<Growth> growth;  // a growing label's picture on the CPU and its runs
    };
    // Lays the label out at `scale` pixels per canvas unit, its type set `shrink` times its size:
    // where each run of text goes, in drawing order, and whether it stayed inside the label's rect.
    Layout LayOut(const LabelLook& look, float scale, float shrink);
    // The layout at the largest type size at which it fits (smaller in steps, as far as a third).
    Layout Fitted(const LabelLook& look);
    // Draws a laid-out run onto `out` (its pixels replace those under it, as in a whole render).
    void Blit(Layout& layout, size_t piece, SDL_Surface* out);
    // Draws what `layout` changed from the label `label` holds onto its picture; false when it
    // cannot (another type size, or no room left), and `label` is unchanged.
    bool Extend(CachedLabel& label, Layout& layout);

    SDL_Renderer* sdl;
    bool fontsReady = false;
    float outputScale = 1;
    uint64_t frame = 0;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts;
    TTF_Font* emojiFont = nullptr;
    bool emojiTried = false;
    float motionScale = 1;
    DrawList list{1280, 720};
    std::vector<SDL_Rect> clips;
    std::vector<std::pair<DrawList, std::vector<SDL_Rect>>> outerLists;  // around the groups being drawn
    std::unique_ptr<Compositor> frameCompositor;
    LruCache<uint64_t, std::pair<TexturePtr, SDL_FRect>> groups{16u << 20};
    // Bounds that hold the busiest screen's labels and shapes with room to spare.
    LruCache<std::string, CachedLabel> labels{12u << 20};
    // By look (all but the text): the text last rendered in it, which a typed label extends.
    std::map<std::string, std::string> lastText;
    LruCache<std::tuple<int, int, int, Uint32>, TexturePtr> shapes{8u << 20};
    LruCache<std::tuple<TTF_Font*, Uint32, std::string>, SurfacePtr> pieces{2u << 20};
    LruCache<std::tuple<int, int, int, Uint32>, TexturePtr> halos{4u << 20};
};

}  // namespace sb
