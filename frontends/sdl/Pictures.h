// Pictures without an art pipeline: an item's picture ("Level1/<id>") is its emoji from the item
// catalogue, or a coloured box with its name; other pictures are described by sprite path in
// content/pictures.json as an emoji and a colour, or as layers composed by Art, drawn from the
// colour emoji font and simple shapes. A path that names no picture draws as a plain panel.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "frontends/common/PictureDescription.h"
#include "frontends/sdl/Art.h"
#include "frontends/sdl/Painter.h"
#include "platform/media/Library.h"

namespace sb {

class Pictures {
public:
    Pictures(Painter& painter, Library& library);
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
    size_t CacheBytes() const { return emojis.Bytes() + composer->CacheBytes(); }
    Art& art() { return *composer; }

private:
    Picture Emoji(const std::string& emoji, float size);
    Painter& painter;
    Library& library;
    TTF_Font* emojiFont = nullptr;
    std::map<std::string, Description> descriptions;
    LruCache<std::string, TexturePtr> emojis{8u << 20};  // by emoji and pixel size
    std::unique_ptr<Art> composer;
};

}  // namespace sb
