// Composite pictures: a picture of content/pictures.json given as "layers" (shapes, emoji, text
// and other pictures, each placed in a part of the picture's box) is painted once per pixel size
// on the CPU, with proper alpha compositing and smoothed edges, and kept as a texture in a cache
// bounded in bytes (the least recently used let go at frame end, never one the frame draws).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "frontends/sdl/LruCache.h"
#include "frontends/sdl/Painter.h"
#include "platform/media/Library.h"

namespace sb {

// One layer, in the picture's box: x, y, w, h are fractions of its width and height, the
// centre relative to the picture's centre, y up.
struct ArtLayer {
    enum class Kind { Box, Round, Ellipse, Circle, Polygon, Shutter, Emoji, Text, Picture };
    Kind kind = Kind::Box;
    float x = 0, y = 0, w = 1, h = 1;
    float angle = 0;  // degrees, counter-clockwise, about the layer's centre
    Color color{1, 1, 1, 1};
    std::optional<Color> color2;  // the bottom colour of a top-to-bottom gradient
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;                       // a fraction of the picture's smaller side
    float radius = 0.2f;                          // a round box's corners, a fraction of the layer's smaller side
    std::vector<std::pair<float, float>> points;  // a convex polygon, fractions of the layer, y up
    int slats = 8;
    std::string source;  // the emoji, the text or the picture's path
    bool bold = true;
    bool flip = false;  // mirrored left to right
    float grey = 0;     // 0 as drawn, 1 fully grey
};

struct ArtPicture {
    std::vector<ArtLayer> layers;
};

class Art {
public:
    Art(Library& library, TTF_Font* emojiFont);
    ~Art();
    Art(const Art&) = delete;
    Art& operator=(const Art&) = delete;

    // Whether a picture description is a composite one (it has "layers").
    static bool IsComposite(const Json& description);
    // Reads a composite description; false with the first problem when it cannot be drawn
    // as written (an unknown shape, a colour that is no colour, a rect that is not four numbers).
    static bool Parse(const Json& description, ArtPicture& out, std::string& problem);

    // Why the picture at `path` cannot be drawn (a layer naming a picture that does not
    // exist, or itself), or empty when it can.
    std::string Problem(const std::string& path);
    // The picture painted at w x h pixels (ARGB, straight alpha); null when it cannot be drawn.
    SurfacePtr Render(const std::string& path, int w, int h);
    // The picture as a texture for a quad of w x h canvas units at the painter's output scale,
    // made at that size (at a nearby one once the picture has been drawn at many, as a growing
    // pop-up is) and kept, set to be drawn at `alpha`: an opaque picture drawn opaque
    // is copied without blending (a backdrop costs a plain copy). Empty when it cannot be drawn.
    Picture Texture(Painter& painter, const std::string& path, float w, float h, float alpha);
    // Lets the least recently used textures and glyphs go down to their bounds, keeping what
    // frame `frame` drew; once per frame, after the frame was drawn.
    void EndFrame(uint64_t frame);
    size_t CacheBytes() const { return textures.Bytes() + glyphs.Bytes(); }
    // The emoji as the colour emoji font draws it (its one size), kept for whoever scales it;
    // used in `frame`. Null without the font.
    SDL_Surface* Glyph(const std::string& emoji, uint64_t frame);
    // Bounds that hold the busiest screen's pictures: the selection row's fifteen cards (9.6 MB,
    // 10 ms each to paint again) and a full-screen backdrop. A glyph is kept only to be scaled to
    // a size not made yet, and rendered again in well under a millisecond: a few are enough.
    static constexpr size_t kTextureBytes = 12u << 20;
    static constexpr size_t kGlyphBytes = 1u << 20;

private:
    struct Canvas;
    const ArtPicture* Find(const std::string& path, std::string& problem);
    bool Paint(Canvas& canvas, const std::string& path, int depth, std::string& problem);
    // Paints the picture at w x h pixels band by band, handing each band to `painted`; false
    // (the problem reported once) when it cannot be drawn.
    bool PaintBands(const std::string& path, int w, int h, const std::function<void(const Canvas&)>& painted);
    TTF_Font* TextFont(int pixels);

    Library& library;
    TTF_Font* emojiFont;
    std::map<std::string, std::optional<ArtPicture>> parsed;
    std::map<std::string, std::string> problems;  // by path, reported once
    std::map<int, TTF_Font*> textFonts;
    struct Made {
        TexturePtr texture;
        bool opaque = false;  // every pixel fully covered
    };
    uint64_t frame = 0;  // the painter's frame being drawn, for the caches' use marks
    LruCache<std::string, SurfacePtr> glyphs{kGlyphBytes};
    LruCache<std::tuple<std::string, int, int>, Made> textures{kTextureBytes};
    std::map<std::string, int> sizesMade;  // by path: a picture seen at many sizes gets nearby ones
};

}  // namespace sb
