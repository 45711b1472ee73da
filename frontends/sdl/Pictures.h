// Pictures without an art pipeline: an item's picture ("Level1/<id>") is its emoji from the item
// catalogue, or a coloured box with its name; other pictures are described by sprite path in
// content/pictures.json as an emoji and a colour, or as layers composed by Art, drawn from the
// colour emoji font and simple shapes. A path that names no picture draws as a plain panel.
// Composite pictures are painted once per pixel size and kept as textures in a cache bounded in
// bytes (the least recently used let go at frame end, never one the frame draws).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "frontends/common/Art.h"
#include "frontends/common/PictureDescription.h"
#include "frontends/sdl/Painter.h"
#include "platform/media/Library.h"

namespace sb {

class Pictures {
public:
    // `painter` may be null where only pictures are rendered (Render, art()).
    Pictures(Painter* painter, Library& library);
    Pictures(Painter& painter, Library& library) : Pictures(&painter, library) {}
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    bool EmojiReady() const { return emojiFont != nullptr; }
    // Draws the picture at `path` into the quad (its colour tints the picture).
    void Draw(const std::string& path, const Quad& q);
    // A picture by its emoji, fitted into a square of `size` at a centre.
    void DrawEmoji(const std::string& emoji, float cx, float cy, float size, float angle, Color tint);

    using Shape = PictureDescription::Shape;
    struct Description {
        std::string emoji;
        Color color{1, 1, 1, 0};  // the backing shape's colour; transparent: none
        Shape shape = Shape::None;
        std::string label;  // drawn on the box when there is no emoji
        bool known = false;
        bool composite = false;  // layers, drawn by Art
    };
    // What a path draws as (read once per path).
    const Description& Describe(const std::string& path);
    // Lets the least recently used pictures go down to the caches' bounds; once per frame,
    // after the frame was drawn.
    void EndFrame();
    size_t CacheBytes() const;
    Art& art() { return *composer; }

    // A composite picture painted at w x h pixels (ARGB, straight alpha); null when it cannot be drawn.
    SurfacePtr Render(const std::string& path, int w, int h);
    // The composite picture as a texture for a quad of w x h canvas units at the painter's output
    // scale, made at that size (at a nearby one once the picture has been drawn at many, as a
    // growing pop-up is) and kept, set to be drawn at `alpha`: an opaque picture drawn opaque
    // is copied without blending (a backdrop costs a plain copy). Empty when it cannot be drawn.
    Picture Composite(const std::string& path, float w, float h, float alpha);
    // Bounds that hold the busiest screen's pictures: the selection row's fifteen cards (9.6 MB,
    // 10 ms each to paint again) and a full-screen backdrop. A glyph is kept only to be scaled to
    // a size not made yet, and rendered again in well under a millisecond: a few are enough.
    static constexpr size_t kTextureBytes = 12u << 20;
    static constexpr size_t kGlyphBytes = 1u << 20;

    class Glyphs;

private:
    Picture Emoji(const std::string& emoji, float size);
    Painter* painter;
    Library& library;
    TTF_Font* emojiFont = nullptr;
    std::map<std::string, Description> descriptions;
    LruCache<std::string, TexturePtr> emojis{8u << 20};  // by emoji and pixel size
    std::unique_ptr<Glyphs> glyphs;
    std::unique_ptr<Art> composer;
    struct Made {
        TexturePtr texture;
        bool opaque = false;  // every pixel fully covered
    };
    LruCache<std::tuple<std::string, int, int>, Made> textures{kTextureBytes};
    std::map<std::string, int> sizesMade;  // by path: a picture seen at many sizes gets nearby ones
};

}  // namespace sb
