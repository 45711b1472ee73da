// The compositor's repaint of a screen that keeps its pixels: a frame drawn only where something
// changed comes out as the plain path draws it whole, and an operation counts as covering what is
// under it only when it paints every pixel there (a rect it covers in part is drawn round it);
// copying a picture's opaque part unblended and filling from solid tiles changes no pixel.
#ifdef SHUTTERBID_HAS_WINDOW
#include "frontends/sdl/Compositor.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace sb::test {
namespace {

constexpr int kW = 1280, kH = 720;

// A software renderer on a surface of the canvas's size, as the window has offscreen.
struct Screen {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ~Screen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    std::vector<uint8_t> Pixels() const {
        const auto* p = static_cast<const uint8_t*>(surface->pixels);
        return {p, p + static_cast<size_t>(surface->pitch) * kH};
    }
};

// A 200-unit square picture in one colour; with a transparent middle when `holed`.
SDL_Texture* Square(SDL_Renderer* r, Uint32 argb, bool holed, SDL_BlendMode mode) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool hole = holed && x >= 50 && x < 150 && y >= 50 && y < 150;
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = hole ? 0 : argb;
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, mode);
    return t;
}

// The frame: a backdrop, a small panel whose colour changes each frame under a picture with a
// hole, and another under an opaque picture.
void Frame(DrawList& list, int n, SDL_Texture* holed, SDL_Texture* opaque) {
    list.Clear();
    list.Fill({0, 0, kW, kH}, {20, 40, 90, 255}, SDL_BLENDMODE_NONE);
    const SDL_Color changing{static_cast<Uint8>(60 * n), 200, 30, 255};
    list.Fill({180, 180, 40, 40}, changing, SDL_BLENDMODE_NONE);
    list.Copy(holed, {0, 0, 200, 200}, {100, 100, 200, 200}, {255, 255, 255, 255});
    list.Fill({580, 180, 40, 40}, changing, SDL_BLENDMODE_NONE);
    list.Copy(opaque, {0, 0, 200, 200}, {500.5f, 100, 200, 200}, {255, 255, 255, 255});
}

// SDL's own state, let go at the end so that the sanitizer build sees no leak.
struct Sdl {
    Sdl() { SDL_Init(0); }
    ~Sdl() { SDL_Quit(); }
};

TEST(Compositor, RepaintingOnlyWhatChangedDrawsWhatThePlainPathDraws) {
    const Sdl sdl;
    Screen repainted, plain;
    ASSERT_NE(repainted.renderer, nullptr) << SDL_GetError();
    ASSERT_NE(plain.renderer, nullptr) << SDL_GetError();
    Compositor fast(repainted.renderer, kW, kH), reference(plain.renderer, kW, kH);
    reference.SetLayered(false);
    SDL_Texture* holed[2] = {Square(repainted.renderer, 0xffd04040, true, SDL_BLENDMODE_BLEND),
                             Square(plain.renderer, 0xffd04040, true, SDL_BLENDMODE_BLEND)};
    SDL_Texture* opaque[2] = {Square(repainted.renderer, 0xff40d040, false, SDL_BLENDMODE_NONE),
                              Square(plain.renderer, 0xff40d040, false, SDL_BLENDMODE_NONE)};
    DrawList a(kW, kH), b(kW, kH);
    uint64_t failures = 0;
    for (int n = 0; n < 4; ++n) {
        Frame(a, n, holed[0], opaque[0]);
        Frame(b, n, holed[1], opaque[1]);
        fast.Draw(a, failures);
        reference.Draw(b, failures);
        SDL_RenderFlush(repainted.renderer);
        SDL_RenderFlush(plain.renderer);
        EXPECT_TRUE(repainted.Pixels() == plain.Pixels()) << "frame " << n;
    }
    // After the first frame only the two small panels' rects were drawn again.
    EXPECT_LT(fast.stats().repaintedPixels, 10000);
    EXPECT_EQ(failures, 0u);
    for (SDL_Texture* t : {holed[0], holed[1], opaque[0], opaque[1]}) SDL_DestroyTexture(t);
}

// The largest opaque rect of small pictures drawn as text ('#' opaque, '+' half covered), fed
// row by row as a picture painted in bands is.
TEST(OpaqueArea, FindsTheLargestRectOfOpaquePixels) {
    const struct {
        std::vector<std::string> rows;
        SDL_Rect best;
    } cases[] = {
        {{"....", "...."}, {0, 0, 0, 0}},
        {{"####", "####"}, {0, 0, 4, 2}},
        {{"###...", "###.##", "###.##", "...+##"}, {0, 0, 3, 3}},            // the larger block first
        {{"##....", "######", "######", "####..", "####.."}, {0, 1, 4, 4}},  // wider above, taller below
        {{"#+#+#+", "######", "#+#+#+"}, {0, 1, 6, 1}},                      // strokes, one full row
        {{"..##..", ".####.", "######", ".####.", "..##.."}, {1, 1, 4, 3}},
    };
    for (const auto& c : cases) {
        const int w = static_cast<int>(c.rows[0].size());
        OpaqueArea area(w);
        for (const std::string& text : c.rows) {
            std::vector<Uint32> row(static_cast<size_t>(w));
            for (int x = 0; x < w; ++x) row[x] = text[x] == '#' ? 0xff102030 : text[x] == '+' ? 0x80102030 : 0;
            area.AddRows(row.data(), w * 4, 1);
        }
        const SDL_Rect b = area.Best();
        EXPECT_EQ(static_cast<long>(b.w) * b.h, static_cast<long>(c.best.w) * c.best.h) << c.rows[0];
        EXPECT_TRUE(b.x == c.best.x && b.y == c.best.y && b.w == c.best.w && b.h == c.best.h)
            << c.rows[0] << ": " << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
}

// A card: a translucent rim three pixels wide round an opaque middle shaded by position, with
// what the compositor knows of it found from its pixels.
SDL_Texture* Card(SDL_Renderer* r) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 90, 60, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) {
            const int edge = std::min(std::min(x, 89 - x), std::min(y, 59 - y));
            const Uint32 a = edge >= 3 ? 255 : 60 + 60 * edge;
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = a << 24 | (x * 2) << 16 | (y * 4) << 8 | 0x80;
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SetTextureSerial(t);
    OpaqueArea opaque(s->w);
    opaque.Add(s);
    SetOpaqueTexels(t, opaque.Best());
    SDL_FreeSurface(s);
    return t;
}

TEST(Compositor, OpaqueTexelsCopiedUnblendedAndFillsFromTilesDrawThePlainPathsPixels) {
    const Sdl sdl;
    Screen repainted, plain;
    ASSERT_NE(repainted.renderer, nullptr) << SDL_GetError();
    Compositor fast(repainted.renderer, kW, kH), reference(plain.renderer, kW, kH);
    reference.SetLayered(false);
    SDL_Texture* cards[2] = {Card(repainted.renderer), Card(plain.renderer)};
    const SDL_Rect core = OpaqueTexels(cards[0]);
    EXPECT_TRUE(core.x == 3 && core.y == 3 && core.w == 84 && core.h == 54)
        << core.x << "," << core.y << " " << core.w << "x" << core.h;
    // Fractional and negative positions, part of a picture, a clip, a dimmed copy, a fill
    // wider than a tile and ones narrower, moving every frame.
    auto frame = [](DrawList& list, int n, SDL_Texture* card) {
        list.Clear();
        const float d = 7.3f * static_cast<float>(n);
        list.Fill({0, 0, kW, kH}, {20, 40, 90, 255}, SDL_BLENDMODE_NONE);
        list.Fill({10.7f + d, 400.2f, 55.5f, 33.3f}, {200, 180, 30, 255}, SDL_BLENDMODE_NONE);
        list.Fill({-5.5f - d, 300.6f, 700.4f, 150.5f}, {90, 20, 60, 255}, SDL_BLENDMODE_NONE);
        list.Copy(card, {0, 0, 90, 60}, {-30.6f + d, 50.3f, 90, 60}, {255, 255, 255, 255});
        list.Copy(card, {0, 0, 90, 60}, {400.5f - d, 330.7f - d, 90, 60}, {255, 255, 255, 255});
        list.Copy(card, {10, 2, 70, 50}, {1230.2f - d, 690.9f, 70, 50}, {255, 255, 255, 255});
        list.Copy(card, {0, 0, 90, 60}, {600.4f + d, 100, 90, 60}, {200, 200, 200, 255});
        // An opaque panel on top that hides part of a moving card: the rest is drawn round it.
        list.Fill({350.5f, 280.2f, 70, 90}, {10, 120, 60, 255}, SDL_BLENDMODE_NONE);
        const SDL_Rect clip{420, 340, 40, 35};
        list.SetClip(&clip);
        list.Fill({400.5f, 330.7f + d, 90, 20}, {240, 240, 240, 255}, SDL_BLENDMODE_NONE);
        list.Copy(card, {0, 0, 90, 60}, {395.5f + d, 320.2f, 90, 60}, {255, 255, 255, 255});
        list.SetClip(nullptr);
    };
    DrawList a(kW, kH), b(kW, kH);
    uint64_t failures = 0;
    for (int n = 0; n < 4; ++n) {
        frame(a, n, cards[0]);
        frame(b, n, cards[1]);
        fast.Draw(a, failures);
        reference.Draw(b, failures);
        SDL_RenderFlush(repainted.renderer);
        SDL_RenderFlush(plain.renderer);
        EXPECT_TRUE(repainted.Pixels() == plain.Pixels()) << "frame " << n;
    }
    EXPECT_EQ(failures, 0u);
    for (SDL_Texture* t : cards) DestroyTexture(t);
}

// A moving object's picture is recorded uncut, so its operations' rects come straight from
// content: absurd ones draw what lies on the picture and end at once.
TEST(Compositor, APictureOfOperationsFarOffOrHugeDrawsOnlyItsOwnPixels) {
    const Sdl sdl;
    Screen screen;
    ASSERT_NE(screen.renderer, nullptr) << SDL_GetError();
    Compositor compositor(screen.renderer, kW, kH);
    DrawList list(kW, kH);
    list.cull = false;
    list.Fill({0, 0, 8, 8}, {200, 10, 10, 255}, SDL_BLENDMODE_NONE);
    list.Fill({2, -4e9f, 4, 8e9f}, {10, 200, 10, 255}, SDL_BLENDMODE_NONE);
    list.Fill({1e12f, 1e12f, 1e12f, 1e12f}, {10, 10, 200, 255}, SDL_BLENDMODE_NONE);
    list.Fill({std::nanf(""), 0, 4, 4}, {10, 10, 200, 255}, SDL_BLENDMODE_NONE);
    uint64_t failures = 0;
    SDL_Surface* picture = compositor.Render(list, 8, 8, 1, failures);
    ASSERT_NE(picture, nullptr);
    const auto* px = static_cast<const Uint32*>(picture->pixels);
    EXPECT_EQ(px[0], 0xffc80a0au);
    EXPECT_EQ(px[2], 0xff0ac80au);
    SDL_FreeSurface(picture);
}

}  // namespace
}  // namespace sb::test
#endif
