// Composite pictures: a picture of content/pictures.json given as "layers" (shapes, emoji, text
// and other pictures, each placed in a part of the picture's box), a plain description (a shape
// with an emoji or a label on it) or an item of the catalogue, painted on the CPU at a pixel size
// with proper alpha compositing and smoothed edges. Both front ends paint pictures with it: the
// window makes textures of the rows, the browser's page bitmaps. Glyphs (emoji, text) come from
// the front end's fonts through a GlyphSource.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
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

// Pixels as 32-bit words, alpha in the top byte then red, green, blue; straight alpha; row by
// row from the top.
struct ArgbImage {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

// The front end's fonts, as a picture's emoji and text layers need them.
class GlyphSource {
public:
    enum class Kind { Emoji, Text };
    enum class Found { Drawn, NoFont, Missing };
    virtual ~GlyphSource() = default;
    // The size in pixels of the glyphs' box (as wide as they advance, as high as the font's
    // line) with the text font at `pixels` (the colour emoji font has one size of its own).
    // NoFont: this machine has no such font, and the layer draws nothing; Missing: the font
    // cannot draw the text.
    virtual Found Size(Kind kind, const std::string& text, int pixels, int& w, int& h) = 0;
    // The glyphs in white (emoji in their own colours) on transparent, smoothly scaled from
    // that box to w x h pixels (the box's own size: as rendered). False when they cannot be made.
    virtual bool Pixels(Kind kind, const std::string& text, int pixels, int w, int h, ArgbImage& out) = 0;
};

class Art {
public:
    // Without glyphs, emoji and text layers draw nothing.
    Art(Library& library, GlyphSource* glyphs);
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
    // The picture painted at w x h pixels; false when it cannot be drawn (the problem logged
    // once a path).
    bool Render(const std::string& path, int w, int h, ArgbImage& out);
    // The same band by band of rows, each handed to `painted` (its first row, its rows, the
    // pixels w words a row), so that a full-screen picture is painted in well under a megabyte.
    using Band = std::function<void(int top, int rows, const uint32_t* pixels)>;
    bool PaintBands(const std::string& path, int w, int h, const Band& painted);
    // The largest picture made, in pixels on a side.
    static constexpr int kMaxSide = 4096;

    struct Canvas;

private:
    const ArtPicture* Find(const std::string& path, std::string& problem);
    bool Paint(Canvas& canvas, const std::string& path, int depth, std::string& problem);

    Library& library;
    GlyphSource* glyphs;
    std::map<std::string, std::optional<ArtPicture>> parsed;
    std::map<std::string, std::string> problems;  // by path, reported once
    std::vector<uint32_t> band;                   // the rows handed out
};

}  // namespace sb
