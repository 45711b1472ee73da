#include "frontends/web/WebPictures.h"

#include <algorithm>
#include <cmath>

// The page's canvas measures the glyphs' box (w = 0: answers width << 16 | height, 0 when the
// font cannot draw them, -1 without the font) or draws them into `out`, w x h RGBA bytes.
extern "C" __attribute__((import_module("shutterbid"), import_name("glyph"))) int sb_page_glyph(
    int emoji, const char* text, int length, int pixels, int w, int h, void* out);

namespace sb::web {

class WebPictures::PageGlyphs : public GlyphSource {
public:
    Found Size(Kind kind, const std::string& text, int pixels, int& w, int& h) override {
        const int box =
            sb_page_glyph(kind == Kind::Emoji, text.data(), static_cast<int>(text.size()), pixels, 0, 0, nullptr);
        if (box < 0) return Found::NoFont;
        w = box >> 16;
        h = box & 0xffff;
        return box == 0 ? Found::Missing : Found::Drawn;
    }
    bool Pixels(Kind kind, const std::string& text, int pixels, int w, int h, ArgbImage& out) override {
        if (w <= 0 || h <= 0 || w > Art::kMaxSide || h > Art::kMaxSide) return false;
        bytes.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        if (sb_page_glyph(kind == Kind::Emoji, text.data(), static_cast<int>(text.size()), pixels, w, h,
                          bytes.data()) != 1)
            return false;
        out.w = w;
        out.h = h;
        out.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (size_t i = 0; i < out.px.size(); ++i) {
            const uint8_t* p = &bytes[i * 4];
            out.px[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        }
        return true;
    }

private:
    std::vector<uint8_t> bytes;
};

WebPictures::WebPictures(Library& content)
    : library(content), glyphs(std::make_unique<PageGlyphs>()), art(library, glyphs.get()) {}

WebPictures::~WebPictures() = default;

const uint8_t* WebPictures::Paint(const std::string& path, int w, int h, float r, float g, float b) {
    if (!art.Render(path, w, h, image)) return nullptr;
    // The tint as the window's renderer applies its colour to a texture: each channel times
    // the tint's byte, over 255.
    const auto level = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    const uint32_t tr = level(r), tg = level(g), tb = level(b);
    rgba.resize(image.px.size() * 4);
    for (size_t i = 0; i < image.px.size(); ++i) {
        const uint32_t p = image.px[i];
        uint8_t* d = &rgba[i * 4];
        d[0] = static_cast<uint8_t>((p >> 16 & 255) * tr / 255);
        d[1] = static_cast<uint8_t>((p >> 8 & 255) * tg / 255);
        d[2] = static_cast<uint8_t>((p & 255) * tb / 255);
        d[3] = static_cast<uint8_t>(p >> 24);
    }
    return rgba.data();
}

}  // namespace sb::web
