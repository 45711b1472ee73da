/*
 * Turns a picture path or an emoji into calls on the painter. Draw looks up the path's description
 * and hands layered pictures to Art; for the others it paints a backing shape and then an emoji
 * or, failing that, a text label over it. Scaled emoji textures are cached by emoji and pixel
 * size, and their use is stamped with the painter's frame number, which EndFrame passes on when it
 * trims.
 */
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
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

Pictures::Pictures(Painter& p, Library& l) : painter(p), library(l) {
    // Without the font emojiFont stays null: Emoji then returns an empty picture and Draw falls
    // back to the label.
    if (std::filesystem::exists(kEmojiFontFile)) emojiFont = TTF_OpenFont(kEmojiFontFile, kEmojiFontPixels);
    if (!emojiFont) Log::Warning("No colour emoji font at " + std::string(kEmojiFontFile) + "; pictures draw as boxes");
    composer = std::make_unique<Art>(library, emojiFont);
}

Pictures::~Pictures() {
    // The composer was given emojiFont, so it goes before the font is closed.
    composer.reset();
    emojis.Clear();
    if (emojiFont) TTF_CloseFont(emojiFont);
}

const Pictures::Description& Pictures::Describe(const std::string& path) {
    if (auto it = descriptions.find(path); it != descriptions.end()) return it->second;
    const PictureDescription p = DescribePicture(library, path);
    Description d{p.emoji, p.color, p.shape, p.label, p.known, p.composite};
    // Unknown paths are stored too, so each path is described once. Map nodes stay put on
    // insertion, so a returned reference survives later calls.
    return descriptions.emplace(path, std::move(d)).first->second;
}

Picture Pictures::Emoji(const std::string& emoji, float size) {
    if (!emojiFont || emoji.empty()) return {};
    const uint64_t frame = painter.Frame();
    // The glyph is rendered once at the font's size (kept by Art, which paints it into pictures
    // too), and kept scaled to the sizes it is drawn at.
    SDL_Surface* glyph = composer->Glyph(emoji, frame);
    if (!glyph || glyph->w <= 0 || glyph->h <= 0) return {};
    // Made at the exact pixel size it is drawn at, so that drawing is a plain copy; a moving
    // picture is made at its resting size and scaled.
    const float k = painter.OutputScale() / painter.MotionScale();
    // The size passed in already includes the motion. With size 50, output scale 2 and motion
    // scale 1.25, k is 1.6 and side is 80 pixels; a 100 x 50 glyph becomes 80 x 40 pixels and is
    // returned as 50 x 25 units.
    const int side = std::clamp(static_cast<int>(std::lround(size * k)), 4, 512);
    const float fit = static_cast<float>(side) / static_cast<float>(std::max(glyph->w, glyph->h));
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(glyph->w) * fit)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(glyph->h) * fit)));
    const std::string key = emoji + "@" + std::to_string(side);
    TexturePtr* cached = emojis.Find(key, frame);
    if (!cached) {
        TexturePtr texture;
        if (SurfacePtr scaled = ScaleSmooth(glyph, w, h)) texture = painter.MakeTexture(scaled.get());
        // A failed scaling is stored as a null texture, so it is not tried again while the entry
        // lasts; DrawEmoji skips it. The weight is four bytes a pixel plus a little for the entry.
        cached = &emojis.Put(key, std::move(texture), static_cast<size_t>(w) * static_cast<size_t>(h) * 4 + 64, frame);
    }
    return {cached->get(), static_cast<float>(w) / k, static_cast<float>(h) / k};
}

void Pictures::EndFrame() {
    const uint64_t frame = painter.Frame();
    emojis.Trim(frame);
    composer->EndFrame(frame);
}

void Pictures::DrawEmoji(const std::string& emoji, float cx, float cy, float size, float angle, Color tint) {
    const Picture p = Emoji(emoji, size);
    if (!p.texture || p.w <= 0 || p.h <= 0) return;
    painter.DrawQuad({cx, cy, p.w, p.h, angle, 1, tint}, p.texture);
}

void Pictures::Draw(const std::string& path, const Quad& shown) {
    const Description& d = Describe(path);
    if (!d.known) return painter.DrawQuad(shown);
    if (d.composite) {
        // Art is asked for a positive size, while the quad keeps its signs, rotation and fill.
        // This path returns before any clip is pushed.
        if (const Picture p = composer->Texture(painter, path, std::fabs(shown.w), std::fabs(shown.h), shown.color.a);
            p.texture)
            painter.DrawQuad(shown, p.texture);
        return;
    }
    // A filled picture shows the left part of its width: drawn whole, clipped.
    Quad q = shown;
    const bool clipped = q.fill < 1;
    if (clipped) {
        // With cx 100, w 80 and fill 0.25 the clip starts at 60 and is 20 wide. The extra unit of
        // height makes up for the floored top: a picture from 10.5 to 30.5 needs rows 10 to 31.
        const SDL_Rect clip{static_cast<int>(std::floor(q.cx - q.w / 2)), static_cast<int>(std::floor(q.cy - q.h / 2)),
                            static_cast<int>(std::ceil(q.w * std::max(0.f, q.fill))),
                            static_cast<int>(std::ceil(q.h)) + 1};
        // Nothing is visible at a fill of 0 or less; leaving before PushClip keeps pushes and pops
        // paired.
        if (clip.w <= 0) return;
        painter.PushClip(clip);
        // The clip does the cutting from here on, so the shapes below are drawn at full width.
        q.fill = 1;
    }
    const Color back = Times(d.color, q.color);
    const float side = std::min(q.w, q.h);
    switch (d.shape) {
        case Shape::None:
            break;
        case Shape::Box:
            painter.DrawQuad({q.cx, q.cy, q.w, q.h, q.angle, q.fill, back});
            break;
        case Shape::Round:
            painter.DrawRoundRect(q.cx, q.cy, q.w, q.h, side * 0.15f, back, q.angle);
            break;
        case Shape::Circle:
            painter.DrawCircle(q.cx, q.cy, side / 2, back);
            break;
        case Shape::Shutter: {
            // A roller shutter: slats with dark gaps.
            painter.DrawQuad({q.cx, q.cy, q.w, q.h, q.angle, q.fill, back});
            const Color gap = Times({0.35f, 0.35f, 0.38f, 1}, back);
            // About one slat per 22 units, at least four: a height of 220 gives 10 slats and 9
            // gaps, each 2 units thick. The loop starts at 1, so no gap lies on the top edge.
            const int slats = std::max(4, static_cast<int>(q.h / 22));
            for (int i = 1; i < slats; ++i) {
                const float y = q.cy - q.h / 2 + q.h * static_cast<float>(i) / static_cast<float>(slats);
                painter.DrawQuad({q.cx, y, q.w * q.fill, std::max(2.f, q.h / 120.f), 0, 1, gap});
            }
            break;
        }
    }
    if (!d.emoji.empty() && emojiFont) {
        // The emoji keeps its own colours and takes only the quad's opacity; the full tint goes to
        // the backing. At a side of 100 it is 86 units, leaving a margin of 7 around it.
        DrawEmoji(d.emoji, q.cx, q.cy, side * 0.86f, q.angle, {1, 1, 1, q.color.a});
    } else if (!d.label.empty()) {
        // A label without a backing shape gets a box whose colour is derived from the label's
        // text.
        if (d.shape == Shape::None)
            painter.DrawRoundRect(q.cx, q.cy, q.w, q.h, side * 0.15f, Times(ItemBoxColor(d.label), q.color), q.angle);
        LabelLook look{d.label,
                       {{1, 1, 1, q.color.a}, std::clamp(static_cast<int>(side / 5), 10, 40), true, false},
                       1,
                       q.w * 0.9f,
                       q.h * 0.9f};
        painter.DrawLabel(painter.Label(look), 1, q, 1);
    }
    if (clipped) painter.PopClip();
}

}  // namespace sb
