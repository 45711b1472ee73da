// The pictures the page draws, painted by the module with the window's Art (the same layers, the
// same pixels but for the fonts) at the size they cover on the screen: the page asks for a
// picture's pixels once per size and tint and keeps them as a bitmap. The page's canvas draws
// the glyphs of emoji and text layers (imports `shutterbid.glyph`), as it draws the labels.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/Art.h"
#include "platform/media/Library.h"

namespace sb::web {

class WebPictures {
public:
    explicit WebPictures(Library& library);
    ~WebPictures();
    // The picture at `path` painted at w x h pixels, multiplied by the tint (0-1 a channel), as
    // RGBA bytes with straight alpha (ImageData's order); null when it cannot be drawn. Valid
    // until the next call.
    const uint8_t* Paint(const std::string& path, int w, int h, float r, float g, float b);

private:
    class PageGlyphs;
    Library& library;
    std::unique_ptr<PageGlyphs> glyphs;
    Art art;
    ArgbImage image;
    std::vector<uint8_t> rgba;
};

}  // namespace sb::web
