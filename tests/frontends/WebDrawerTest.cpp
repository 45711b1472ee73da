// The browser's drawing reads the object tree as the window's does: on every screen the controls
// land in the same places, in the same order, with the same owners, so that a tap in the browser
// reaches what the same tap reaches in the window, and the browser test's `locate` points where
// the window's `click` would.
#ifdef SHUTTERBID_HAS_WINDOW
#include <SDL.h>

#include "core/PrefKeys.h"
#include "frontends/sdl/Painter.h"
#include "frontends/sdl/Pictures.h"
#include "frontends/sdl/SceneDrawer.h"
#include "frontends/web/WebDrawer.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

struct Screen {
    const char* name;
    const char* scene;  // empty: the splash with the consent form
    double settle;
    friend void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }
};

class WebDrawerSameAsWindow : public GameFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(WebDrawerSameAsWindow, ControlsLandWhereTheWindowDrawsThem) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MakeEngine(7);
    for (const char* key : {keys::GameFirstTimePlay, keys::TutorialIndication}) engine->prefs.SetInt(key, 1);
    engine->prefs.SetInt(keys::TotalAmount, 5000);
    engine->prefs.SetInt(keys::LockAuction(1), 1);
    Start(GetParam().scene, 7);
    console->StepFrames(std::lround(GetParam().settle * 60));

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_TRUE(renderer) << SDL_GetError();
    {
        Painter painter(renderer);
        Pictures pictures(painter, engine->library);
        SceneDrawer window(painter, pictures);
        window.Draw(*engine, {});
        web::WebDrawer browser;
        web::DrawList list;
        browser.Draw(*engine, {}, list);

        const auto& a = window.Targets();
        const auto& b = browser.Targets();
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 0u);
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(a[i].object ? a[i].object->Path() : "?");
            EXPECT_EQ(static_cast<int>(a[i].kind), static_cast<int>(b[i].kind));
            EXPECT_EQ(a[i].object, b[i].object);
            EXPECT_EQ(a[i].button, b[i].button);
            EXPECT_EQ(a[i].slider, b[i].slider);
            EXPECT_EQ(a[i].scrollbar, b[i].scrollbar);
            EXPECT_EQ(a[i].scroll, b[i].scroll);
            EXPECT_EQ(a[i].within, b[i].within);
            EXPECT_FLOAT_EQ(a[i].left, b[i].left);
            EXPECT_FLOAT_EQ(a[i].top, b[i].top);
            EXPECT_FLOAT_EQ(a[i].right, b[i].right);
            EXPECT_FLOAT_EQ(a[i].bottom, b[i].bottom);
        }
        EXPECT_GT(list.Count(), static_cast<int>(a.size()) / 2);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
}

INSTANTIATE_TEST_SUITE_P(Screens, WebDrawerSameAsWindow,
                         ::testing::Values(Screen{"Consent", "", 1}, Screen{"MainMenu", "MainMenu", 3},
                                           Screen{"Selection", "SelectionScene", 3},
                                           Screen{"AuctionDuringBidding", "GamePlay2", 16},
                                           Screen{"Inventory", "Inventory", 3}, Screen{"PawnShop", "PawnShop", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sb::test
#endif
