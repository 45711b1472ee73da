// The window's pictures and labels against the content: every picture the game names can be
// drawn, composite pictures lie where their layers say, and every label's text fits its rect
// on the 1280 x 720 canvas as the window sets it; every clip the game names has a look.
#ifdef SHUTTERBID_HAS_WINDOW
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "frontends/sdl/Art.h"
#include "frontends/common/Motion.h"
#include "frontends/sdl/Painter.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

// A software renderer on an offscreen window, as the window draws without a display.
class Canvas : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // As the window does without a display: the surface is drawn in software, no GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        if (!TTF_WasInit()) {
            ASSERT_EQ(TTF_Init(), 0);
        }
        sdlWindow = SDL_CreateWindow("test", 0, 0, 1280, 720, 0);
        ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        painter = std::make_unique<Painter>(renderer);
        if (std::filesystem::exists(kEmojiFontFile)) emojiFont = TTF_OpenFont(kEmojiFontFile, kEmojiFontPixels);
    }
    void TearDown() override {
        painter.reset();
        if (emojiFont) TTF_CloseFont(emojiFont);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (sdlWindow) SDL_DestroyWindow(sdlWindow);
        TTF_Quit();
        SDL_Quit();
        GameFixture::TearDown();
    }
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    TTF_Font* emojiFont = nullptr;
};

// Strings under "sprite" anywhere in a content file, and the pictures of the lists scenes pick from.
void NamedIn(const Json& j, const std::string& key, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "sprite" && it->is_string() && !it->get<std::string>().empty())
                out.insert(it->get<std::string>());
            NamedIn(*it, it.key(), out);
        }
    } else if (j.is_array()) {
        for (const Json& v : j) NamedIn(v, key, out);
    } else if (j.is_string() && (key == "BuyerImage" || key.starts_with("Volume") || key.starts_with("Music") ||
                                 key.starts_with("Vibration"))) {
        out.insert(j.get<std::string>());
    }
}

uint32_t Alpha(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24;
}
uint32_t Red(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 16 & 255;
}

TEST_F(Canvas, EveryPictureTheGameNamesIsDescribedAndDraws) {
    MakeEngine();
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SHUTTERBID_CONTENT_DIR "/scenes"))
        if (const Json* j = engine->library.ContentFile("scenes/" + entry.path().filename().string()))
            NamedIn(*j, "", named);
    // What the scenes' builders and controllers put on their objects, once each scene has started.
    for (const std::string& scene : scenes::BuildOrder()) {
        MakeEngine();
        Start(scene);
        Frames(2);
        engine->ForEachObject([&](GameObject& o) {
            if (auto* image = o.GetComponent<Image>(); image && !image->sprite.empty()) named.insert(image->sprite);
        });
    }
    // Both looks of every selection card, whichever the progress shows.
    for (int n = 0; n < scenes::kAuctionCount; ++n)
        for (const char* state : {"ActiveBtn", "DeactiveBtn"})
            named.insert("Selection/" + std::string(state) + "/Card" + std::to_string(n));
    for (const auto& [id, item] : engine->library.ContentFile("items.json")->items()) named.insert("Level1/" + id);
    ASSERT_GT(named.size(), 150u);

    MakeEngine();
    Art art(engine->library, emojiFont);
    for (const std::string& path : named) {
        EXPECT_EQ(art.Problem(path), "") << path;
        SurfacePtr s = art.Render(path, 48, 48);
        ASSERT_NE(s, nullptr) << path;
        bool covered = false;
        for (int y = 0; y < s->h && !covered; ++y)
            for (int x = 0; x < s->w && !covered; ++x) covered = Alpha(s.get(), x, y) > 0;
        // Only a picture of text may draw nothing, on a machine without the label font.
        EXPECT_TRUE(covered || !emojiFont) << path << " draws nothing";
    }
}

// Strings under "animation" anywhere in a content file.
void ClipsIn(const Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "animation" && it->is_string()) out.insert(it->get<std::string>());
            ClipsIn(*it, out);
        }
    } else if (j.is_array()) {
        for (const Json& v : j) ClipsIn(v, out);
    }
}

TEST_F(Canvas, EveryClipTheGameNamesHasALookTheWindowKnows) {
    MakeEngine();
    const Json* clips = engine->library.ContentFile("animations.json");
    ASSERT_NE(clips, nullptr);
    // Every clip in content, the clips scenes name, and those their controllers start with.
    std::set<std::string> named;
    for (const auto& [name, entry] : clips->items()) named.insert(name);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SHUTTERBID_CONTENT_DIR "/scenes"))
        if (const Json* j = engine->library.ContentFile("scenes/" + entry.path().filename().string()))
            ClipsIn(*j, named);
    for (const std::string& scene : scenes::BuildOrder()) {
        MakeEngine();
        Start(scene);
        Frames(2);
        engine->ForEachObject([&](GameObject& o) {
            if (auto* anim = o.GetComponent<Animation>(); anim && !anim->clip().empty()) named.insert(anim->clip());
        });
    }
    ASSERT_GT(named.size(), 20u);
    clips = engine->library.ContentFile("animations.json");
    for (const std::string& clip : named) {
        ASSERT_TRUE(clips->contains(clip)) << clip << " is not in animations.json";
        const Json& entry = (*clips)[clip];
        EXPECT_TRUE(entry.contains("look")) << clip;
        EXPECT_TRUE(ParseLook(&entry).known) << clip;
    }
}

TEST_F(Canvas, CompositeLayersLieWhereTheirRectsSayAndBrokenOnesAreNamed) {
    const auto dir = dataDir / "content";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "pictures.json") << R"({
      "good": {"layers": [{"shape": "box", "rect": [-0.25, 0.25, 0.5, 0.5], "color": "#ff0000"},
                          {"picture": "good/inner", "rect": [0.25, -0.25, 0.5, 0.5]}]},
      "good/inner": {"layers": [{"shape": "ellipse", "color": "#00ff00"}]},
      "self": {"layers": [{"picture": "self"}]},
      "missing": {"layers": [{"picture": "nowhere"}]},
      "shape": {"layers": [{"shape": "star"}]},
      "colour": {"layers": [{"shape": "box", "color": "blurple"}]},
      "two": {"layers": [{"shape": "box", "emoji": "x"}]},
      "rect": {"layers": [{"shape": "box", "rect": [0, 0, 1]}]},
      "huge": {"layers": [{"picture": "good", "rect": [1e300, -1e300, 1e300, 1e300], "angle": 1e300}]}
    })";
    Library library(dir);
    Art art(library, emojiFont);

    SurfacePtr s = art.Render("good", 40, 40);
    ASSERT_NE(s, nullptr);
    // The box is the top left quarter (y up, centre relative); the inner picture the bottom right.
    EXPECT_EQ(Alpha(s.get(), 5, 5), 255u);
    EXPECT_EQ(Red(s.get(), 5, 5), 255u);
    EXPECT_EQ(Alpha(s.get(), 35, 5), 0u);
    EXPECT_EQ(Alpha(s.get(), 30, 30), 255u);
    EXPECT_EQ(Red(s.get(), 30, 30), 0u);
    EXPECT_EQ(Alpha(s.get(), 5, 35), 0u);

    // Numbers no picture could have are kept to ones it can: drawn, not overflowed.
    EXPECT_NE(art.Render("huge", 8, 8), nullptr);

    const std::pair<const char*, const char*> broken[] = {
        {"self", "deeper"},     {"missing", "no picture"}, {"shape", "unknown shape"},  {"colour", "no colour"},
        {"two", "exactly one"}, {"rect", "[x, y, w, h]"},  {"absent", "no picture by"},
    };
    for (const auto& [path, why] : broken) {
        EXPECT_NE(art.Problem(path).find(why), std::string::npos) << path << ": " << art.Problem(path);
        EXPECT_EQ(art.Render(path, 8, 8), nullptr) << path;
    }
}

// An outlined shape is its fill with a ring of the outline's colour inside its edge, as the
// browser paints it: a translucent fill shows what lies beneath it, not the outline's colour.
TEST_F(Canvas, AnOutlineIsARingOverTheFillNotUnderIt) {
    const auto dir = dataDir / "content";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "pictures.json") << R"({
      "card": {"layers": [{"shape": "box", "color": "#ffffff"},
                          {"shape": "round", "rect": [0, 0, 0.8, 0.8], "color": "#0000ff", "alpha": 0.5,
                           "outline": "#ffff00", "outlineWidth": 0.1}]}
    })";
    Library library(dir);
    Art art(library, emojiFont);
    SurfacePtr s = art.Render("card", 40, 40);
    ASSERT_NE(s, nullptr);
    auto rgb = [](SDL_Surface* p, int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(p->pixels) + y * p->pitch)[x] & 0xffffff;
    };
    // The layer's alpha is its fill's and its outline's. The middle: half blue over white. The
    // ring (4 pixels wide from the edge at x = 4): half yellow over that. Outside: white.
    EXPECT_EQ(rgb(s.get(), 20, 20), 0x8080ffu);
    EXPECT_EQ(rgb(s.get(), 6, 20), 0xbfbf80u);
    EXPECT_EQ(rgb(s.get(), 1, 20), 0xffffffu);
}

TEST_F(Canvas, MadeTexturesStayWithinTheirBoundKeepingWhatTheFrameDraws) {
    const auto dir = dataDir / "content";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "pictures.json") << R"({
      "panel": {"layers": [{"shape": "round", "color": "#336699"}]},
      "badge": {"layers": [{"shape": "circle", "color": "#ffcc00"}]},
      "wall0": {"layers": [{"picture": "panel"}]}, "wall1": {"layers": [{"picture": "panel"}]},
      "wall2": {"layers": [{"picture": "panel"}]}, "wall3": {"layers": [{"picture": "panel"}]},
      "wall4": {"layers": [{"picture": "panel"}]}, "wall5": {"layers": [{"picture": "panel"}]}
    })";
    Library library(dir);
    Art art(library, emojiFont);
    // A picture drawn at ever new sizes (a pop-up growing over many frames), each a frame of its
    // own, and a second one drawn in every frame: the store stays within its bound throughout.
    size_t most = 0;
    for (int n = 0; n < 160; ++n) {
        const float side = 200.f + 7.f * static_cast<float>(n);
        ASSERT_NE(art.Texture(*painter, "panel", side, side * 0.6f, 1).texture, nullptr) << side;
        ASSERT_NE(art.Texture(*painter, "badge", 64, 64, 1).texture, nullptr);
        art.EndFrame(painter->Frame());
        painter->EndFrame();
        most = std::max(most, art.CacheBytes());
    }
    EXPECT_LE(most, Art::kTextureBytes + Art::kGlyphBytes);
    EXPECT_GT(most, Art::kTextureBytes / 2);  // the sizes did fill it: the bound was what held

    // What a frame draws stays even when the frame alone needs more than the bound, and is
    // let go in a later frame that no longer draws it.
    std::vector<SDL_Texture*> drawn;
    auto wall = [](int n) { return "wall" + std::to_string(n); };
    for (int n = 0; n < 6; ++n) drawn.push_back(art.Texture(*painter, wall(n), 1280, 720, 1).texture);
    art.EndFrame(painter->Frame());
    EXPECT_GT(art.CacheBytes(), Art::kTextureBytes);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(art.Texture(*painter, wall(n), 1280, 720, 1).texture, drawn[static_cast<size_t>(n)]) << n;
    painter->EndFrame();
    art.Texture(*painter, "badge", 64, 64, 1);
    art.EndFrame(painter->Frame());
    EXPECT_LE(art.CacheBytes(), Art::kTextureBytes + Art::kGlyphBytes);
}

// A label typed out letter by letter is drawn onto the picture of its last text. At every
// letter what is drawn is the label rendered whole: also where a word wraps onto the next line,
// a colour tag closes (its text, shown while it was being typed, goes) or a centred line moves.
TEST_F(Canvas, ATypedLabelDrawsAsTheWholeLabelAtEveryLetter) {
    ASSERT_TRUE(painter->FontsReady());
    struct Case {
        const char* text;
        int align;
        float width;
    };
    const Case cases[] = {
        {"This is your inventory. Tap an item or the <color=orange>Pawn Shop</color> button to sell it!", 0, 420},
        {"Bid <b>higher</b> to win the unit: every bidder drops out in the end.", 1, 300},
        {"<i>Wow! Vintage jewellery, worth it? I'll offer <size=34>you</size> what it's worth!</i>", 2, 260},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        const int w = static_cast<int>(c.width) + 20, h = 220;
        auto drawn = [&](Painter& p, size_t letters) {
            p.BeginFrame();
            p.DrawQuad({static_cast<float>(w) / 2, 110, static_cast<float>(w), 220, 0, 1, {1, 1, 1, 1}});
            const LabelLook look{
                text.substr(0, letters), {{0.1f, 0.1f, 0.1f, 1}, 28, false, false}, c.align, c.width, 200};
            p.DrawLabel(p.Label(look), c.align, {static_cast<float>(w) / 2, 110, c.width, 200, 0, 1, {1, 1, 1, 1}}, 1);
            uint64_t failures = 0;
            SurfacePtr s(p.compositor().Render(p.List(), w, h, 1, failures));
            p.EndFrame();
            return s;
        };
        const uint64_t extended = painter->labelsExtended;
        std::vector<SurfacePtr> typed;
        for (size_t n = 1; n <= text.size(); ++n) typed.push_back(drawn(*painter, n));
        EXPECT_GT(painter->labelsExtended - extended, text.size() * 3 / 4) << c.text;
        // Rendered whole, from the longest text down, so that none extends the one before.
        Painter whole(renderer);
        for (size_t n = text.size(); n >= 1; --n) {
            SurfacePtr s = drawn(whole, n);
            ASSERT_TRUE(s && typed[n - 1]) << n;
            int differ = 0;
            for (int y = 0; y < h; ++y)
                differ += std::memcmp(static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                                      static_cast<const Uint8*>(typed[n - 1]->pixels) + y * typed[n - 1]->pitch,
                                      static_cast<size_t>(w) * 4) != 0;
            EXPECT_EQ(differ, 0) << "\"" << text.substr(0, n) << "\": rows that differ";
        }
        EXPECT_EQ(whole.labelsExtended, 0u);
    }
}

// The screens as a player sees them: each scene after it has settled, every label in it (shown
// or not yet) with its text as it stands then.
struct Screen {
    const char* scene;
    double settle;
};
class LabelsFit : public Canvas, public ::testing::WithParamInterface<Screen> {};

TEST_P(LabelsFit, EveryLabelFitsItsRectAtReadableSize) {
    MakeEngine();
    SetPref(keys::LockAuction(1), 1);
    Start(GetParam().scene);
    Wait(GetParam().settle);
    int checked = 0;
    engine->ForEachObject([&](GameObject& o) {
        auto* text = o.GetComponent<Text>();
        if (!text || text->text.empty()) return;
        const LabelLook look{text->text,
                             {text->color, text->fontSize, text->bold, false},
                             text->alignment,
                             o.transform.size.x,
                             o.transform.size.y};
        // Set smaller than three quarters of its size (two of the window's steps), a label no
        // longer reads as the same type.
        EXPECT_GE(painter->FittingShrink(look), 0.75f) << o.Path() << ": \"" << text->text << "\"";
        ++checked;
    });
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, LabelsFit,
                         ::testing::Values(Screen{"SplashScene", 1}, Screen{"MainMenu", 12}, Screen{"LoadingScene", 3},
                                           Screen{"SelectionScene", 1}, Screen{"GamePlay1", 25},
                                           Screen{"GamePlay2", 14}, Screen{"Inventory", 8}, Screen{"PawnShop", 8}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace sb::test
#endif
