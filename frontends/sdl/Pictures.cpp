#include "frontends/sdl/Pictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "frontends/common/ContentColors.h"
#include "frontends/common/PictureDescription.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {
constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Rows of a composite picture painted at once (4 bytes a pixel on their way to the texture).
constexpr int kBandPixels = 1 << 17;
// Sizes a picture is made at exactly (so that it is copied, not scaled) before nearby sizes serve.
constexpr int kExactSizes = 6;

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A pixel size near `v`, so that a picture drawn at sizes that differ a little is made once:
// at most an eighth larger than asked; the size itself when `exact`.
int Bucket(float v, bool exact) {
    const int n = std::clamp(static_cast<int>(std::lround(v)), 1, 2048);
    if (n < 16 || exact) return n;
    const int step = (1 << static_cast<int>(std::floor(std::log2(static_cast<float>(n))))) / 8;
    return (n + step - 1) / step * step;
}
}  // namespace

// The window's fonts for the pictures' emoji and text layers: the colour emoji font's glyphs
// (rendered once at its one size and kept, also for Pictures::Emoji) and the bold label font.
class Pictures::Glyphs : public GlyphSource {
public:
    explicit Glyphs(TTF_Font* emoji) : emojiFont(emoji) {}
    ~Glyphs() override {
        kept.Clear();
        for (auto& [size, font] : textFonts)
            if (font) TTF_CloseFont(font);
    }
    // The emoji as the colour emoji font draws it, used in `frame`; null without the font.
    SDL_Surface* Emoji(const std::string& emoji, uint64_t frame) {
        if (!emojiFont) return nullptr;
        if (SurfacePtr* found = kept.Find(emoji, frame)) return found->get();
        SurfacePtr glyph(TTF_RenderUTF8_Blended(emojiFont, emoji.c_str(), {255, 255, 255, 255}));
        const size_t bytes = glyph ? static_cast<size_t>(glyph->pitch) * static_cast<size_t>(glyph->h) : 0;
        return kept.Put(emoji, std::move(glyph), bytes + 64, frame).get();
    }
    Found Size(Kind kind, const std::string& text, int pixels, int& w, int& h) override {
        SDL_Surface* s = Rendered(kind, text, pixels);
        if (!s)
            return kind == Kind::Emoji ? (emojiFont ? Found::Missing : Found::NoFont)
                                       : (TextFont(pixels) ? Found::Missing : Found::NoFont);
        w = s->w;
        h = s->h;
        return Found::Drawn;
    }
    bool Pixels(Kind kind, const std::string& text, int pixels, int w, int h, ArgbImage& out) override {
        SDL_Surface* s = Rendered(kind, text, pixels);
        if (!s) return false;
        SurfacePtr argb(s->w == w && s->h == h ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)
                                               : ScaleSmooth(s, w, h).release());
        if (!argb) return false;
        out.w = argb->w;
        out.h = argb->h;
        out.px.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h));
        for (int y = 0; y < out.h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            std::copy(row, row + out.w, out.px.begin() + static_cast<std::ptrdiff_t>(y) * out.w);
        }
        return true;
    }
    void EndFrame(uint64_t frame) { kept.Trim(frame); }
    size_t Bytes() const { return kept.Bytes(); }
    uint64_t frame = 0;  // the painter's frame being drawn, for the cache's use marks

private:
    // The text rendered whole at the font's size, kept until the next text asks.
    SDL_Surface* Rendered(Kind kind, const std::string& text, int pixels) {
        if (kind == Kind::Emoji) return Emoji(text, frame);
        if (text == lastText && pixels == lastPixels && last) return last.get();
        TTF_Font* font = TextFont(pixels);
        last.reset(font ? TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255}) : nullptr);
        lastText = text;
        lastPixels = pixels;
        return last.get();
    }
    TTF_Font* TextFont(int pixels) {
        pixels = std::clamp(pixels, 4, 400);
        if (auto it = textFonts.find(pixels); it != textFonts.end()) return it->second;
        TTF_Font* font = std::filesystem::exists(kTextFont) ? TTF_OpenFont(kTextFont, pixels) : nullptr;
        return textFonts[pixels] = font;
    }
    TTF_Font* emojiFont;
    LruCache<std::string, SurfacePtr> kept{kGlyphBytes};
    std::map<int, TTF_Font*> textFonts;
    SurfacePtr last;
    std::string lastText;
    int lastPixels = 0;
};

Pictures::Pictures(Painter* p, Library& l) : painter(p), library(l) {
    if (std::filesystem::exists(kEmojiFontFile)) emojiFont = TTF_OpenFont(kEmojiFontFile, kEmojiFontPixels);
    if (!emojiFont) Log::Warning("No colour emoji font at " + std::string(kEmojiFontFile) + "; pictures draw as boxes");
    glyphs = std::make_unique<Glyphs>(emojiFont);
    composer = std::make_unique<Art>(library, glyphs.get());
}

Pictures::~Pictures() {
    composer.reset();
    textures.Clear();
    glyphs.reset();
    emojis.Clear();
    if (emojiFont) TTF_CloseFont(emojiFont);
}

size_t Pictures::CacheBytes() const { return emojis.Bytes() + textures.Bytes() + glyphs->Bytes(); }

SurfacePtr Pictures::Render(const std::string& path, int w, int h) {
    if (w <= 0 || h <= 0 || w > Art::kMaxSide || h > Art::kMaxSide) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out || !composer->PaintBands(path, w, h, [&](int top, int rows, const uint32_t* px) {
            for (int y = 0; y < rows; ++y)
                std::copy(px + static_cast<size_t>(y) * static_cast<size_t>(w),
                          px + static_cast<size_t>(y + 1) * static_cast<size_t>(w),
                          reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + (top + y) * out->pitch));
        }))
        return nullptr;
    return out;
}

Picture Pictures::Composite(const std::string& path, float w, float h, float alpha) {
    if (!painter) return {};
    const float scale = painter->OutputScale();
    if (!(w * scale >= 1) || !(h * scale >= 1)) return {};
    const uint64_t frame = painter->Frame();
    glyphs->frame = frame;
    const auto exact = std::make_tuple(path, Bucket(w * scale, true), Bucket(h * scale, true));
    Made* made = textures.Find(exact, frame);
    const bool few = sizesMade[path] < kExactSizes;
    const auto key = few ? exact : std::make_tuple(path, Bucket(w * scale, false), Bucket(h * scale, false));
    if (!made) made = textures.Find(key, frame);
    if (!made) {
        // Painted band by band straight into the texture: no picture-sized copy on the way.
        const int pw = std::get<1>(key), ph = std::get<2>(key);
        Made fresh;
        fresh.texture = painter->MakeTexture(pw, ph);
        OpaqueArea opaque(pw);
        const bool drawn =
            fresh.texture && composer->PaintBands(path, pw, ph, [&](int top, int rows, const uint32_t* px) {
                const int pitch = pw * 4;
                opaque.AddRows(px, pitch, rows);
                const SDL_Rect at{0, top, pw, rows};
                SDL_UpdateTexture(fresh.texture.get(), &at, px, pitch);
            });
        const SDL_Rect core = opaque.Best();
        fresh.opaque = core.w == pw && core.h == ph;
        if (drawn) SetOpaqueTexels(fresh.texture.get(), core);
        if (!drawn) fresh = {};
        ++sizesMade[path];
        made = &textures.Put(key, std::move(fresh),
                             drawn ? static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4 + 64 : 64, frame);
    }
    SDL_Texture* t = made->texture.get();
    if (t) SDL_SetTextureBlendMode(t, made->opaque && alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return {t, w, h};
}

const Pictures::Description& Pictures::Describe(const std::string& path) {
    if (auto it = descriptions.find(path); it != descriptions.end()) return it->second;
    const PictureDescription p = DescribePicture(library, path);
    Description d{p.emoji, p.color, p.shape, p.label, p.known, p.composite};
    return descriptions.emplace(path, std::move(d)).first->second;
}

Picture Pictures::Emoji(const std::string& emoji, float size) {
    if (!painter || !emojiFont || emoji.empty()) return {};
    const uint64_t frame = painter->Frame();
    // The glyph is rendered once at the font's size (kept for the pictures' emoji layers too),
    // and kept scaled to the sizes it is drawn at.
    SDL_Surface* glyph = glyphs->Emoji(emoji, frame);
    if (!glyph || glyph->w <= 0 || glyph->h <= 0) return {};
    // Made at the exact pixel size it is drawn at, so that drawing is a plain copy; a moving
    // picture is made at its resting size and scaled.
    const float k = painter->OutputScale() / painter->MotionScale();
    const int side = std::clamp(static_cast<int>(std::lround(size * k)), 4, 512);
    const float fit = static_cast<float>(side) / static_cast<float>(std::max(glyph->w, glyph->h));
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(glyph->w) * fit)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(glyph->h) * fit)));
    const std::string key = emoji + "@" + std::to_string(side);
    TexturePtr* cached = emojis.Find(key, frame);
    if (!cached) {
        TexturePtr texture;
        if (SurfacePtr scaled = ScaleSmooth(glyph, w, h)) texture = painter->MakeTexture(scaled.get());
        cached = &emojis.Put(key, std::move(texture), static_cast<size_t>(w) * static_cast<size_t>(h) * 4 + 64, frame);
    }
    return {cached->get(), static_cast<float>(w) / k, static_cast<float>(h) / k};
}

void Pictures::EndFrame() {
    if (!painter) return;
    const uint64_t frame = painter->Frame();
    emojis.Trim(frame);
    textures.Trim(frame);
    glyphs->EndFrame(frame);
}

void Pictures::DrawEmoji(const std::string& emoji, float cx, float cy, float size, float angle, Color tint) {
    if (!painter) return;
    const Picture p = Emoji(emoji, size);
    if (!p.texture || p.w <= 0 || p.h <= 0) return;
    painter->DrawQuad({cx, cy, p.w, p.h, angle, 1, tint}, p.texture);
}

void Pictures::Draw(const std::string& path, const Quad& shown) {
    if (!painter) return;
    const Description& d = Describe(path);
    if (!d.known) return painter->DrawQuad(shown);
    if (d.composite) {
        if (const Picture p = Composite(path, std::fabs(shown.w), std::fabs(shown.h), shown.color.a); p.texture)
            painter->DrawQuad(shown, p.texture);
        return;
    }
    // A filled picture shows the left part of its width: drawn whole, clipped.
    Quad q = shown;
    const bool clipped = q.fill < 1;
    if (clipped) {
        const SDL_Rect clip{static_cast<int>(std::floor(q.cx - q.w / 2)), static_cast<int>(std::floor(q.cy - q.h / 2)),
                            static_cast<int>(std::ceil(q.w * std::max(0.f, q.fill))),
                            static_cast<int>(std::ceil(q.h)) + 1};
        if (clip.w <= 0) return;
        painter->PushClip(clip);
        q.fill = 1;
    }
    const Color back = Times(d.color, q.color);
    const float side = std::min(q.w, q.h);
    switch (d.shape) {
        case Shape::None:
            break;
        case Shape::Box:
            painter->DrawQuad({q.cx, q.cy, q.w, q.h, q.angle, q.fill, back});
            break;
        case Shape::Round:
            painter->DrawRoundRect(q.cx, q.cy, q.w, q.h, side * 0.15f, back, q.angle);
            break;
        case Shape::Circle:
            painter->DrawCircle(q.cx, q.cy, side / 2, back);
            break;
        case Shape::Shutter: {
            // A roller shutter: slats with dark gaps.
            painter->DrawQuad({q.cx, q.cy, q.w, q.h, q.angle, q.fill, back});
            const Color gap = Times({0.35f, 0.35f, 0.38f, 1}, back);
            const int slats = std::max(4, static_cast<int>(q.h / 22));
            for (int i = 1; i < slats; ++i) {
                const float y = q.cy - q.h / 2 + q.h * static_cast<float>(i) / static_cast<float>(slats);
                painter->DrawQuad({q.cx, y, q.w * q.fill, std::max(2.f, q.h / 120.f), 0, 1, gap});
            }
            break;
        }
    }
    if (!d.emoji.empty() && emojiFont) {
        DrawEmoji(d.emoji, q.cx, q.cy, side * 0.86f, q.angle, {1, 1, 1, q.color.a});
    } else if (!d.label.empty()) {
        if (d.shape == Shape::None)
            painter->DrawRoundRect(q.cx, q.cy, q.w, q.h, side * 0.15f, Times(ItemBoxColor(d.label), q.color), q.angle);
        LabelLook look{d.label,
                       {{1, 1, 1, q.color.a}, std::clamp(static_cast<int>(side / 5), 10, 40), true, false},
                       1,
                       q.w * 0.9f,
                       q.h * 0.9f};
        painter->DrawLabel(painter->Label(look), 1, q, 1);
    }
    if (clipped) painter->PopClip();
}

}  // namespace sb
