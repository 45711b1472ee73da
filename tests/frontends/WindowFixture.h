// A game in the window under SDL's offscreen video and dummy audio, on the fixed 1/60 s clock,
// with the console's inspection of the same engine.
#pragma once
#ifdef SHUTTERBID_HAS_WINDOW
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/sdl/Window.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace sb::test {

class WindowFixture : public GameFixture {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameFixture::SetUp();
    }
    void TearDown() override {
        window.reset();
        GameFixture::TearDown();
    }
    // Opens the window on the game's engine (made first when the test has not made it).
    Window& Open(const std::string& start, uint64_t seed = 1) {
        if (!engine) MakeEngine(seed);
        WindowGame game;
        game.start = [](Engine& e, const std::string& scene) { return StartGame(e, scene); };
        game.console.gotoScene = [](const std::string& scene, std::string&) {
            GoToScene(scene);
            return true;
        };
        WindowOptions options;
        options.start = start;
        options.offscreen = options.fixedStep = true;
        std::string error;
        window = Window::Open(*engine, game, options, windowOut, error);
        if (!window)
            ADD_FAILURE() << error;
        else
            EXPECT_TRUE(window->Start()) << start;
        return *window;
    }
    // Whether the active tree holds anything a player would see: a visible panel or picture, or
    // a label with text.
    bool SceneShowsSomething() {
        bool any = false;
        engine->ForEachObject([&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (auto* i = o.GetComponent<Image>(); i && i->enabled && (i->color.a > 0 || !i->sprite.empty()))
                any = true;
            if (auto* t = o.GetComponent<Text>(); t && t->enabled && !t->text.empty()) any = true;
        });
        return any;
    }
    static bool Empty(const std::vector<uint8_t>& rgba) {
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (rgba[i] || rgba[i + 1] || rgba[i + 2]) return false;
        return true;
    }

    std::unique_ptr<Window> window;
    std::ostringstream windowOut;
};

}  // namespace sb::test
#endif
