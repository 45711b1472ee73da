// The window under SDL's offscreen video and dummy audio: scripted sessions through the scenes
// that exist, taps and drags reaching the control the player sees on top, and every clip made
// as long as content says.
#ifdef SHUTTERBID_HAS_WINDOW
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include <SDL.h>

#include "core/PrefKeys.h"
#include "frontends/WindowFixture.h"
#include "frontends/sdl/Sound.h"
#include "frontends/sdl/Window.h"
#include "platform/media/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace sb::test {
namespace {

// A scene for each start the game has, with the console lines that bring it to the moment
// worth a look.
struct SceneShot {
    const char* start;
    const char* script;
};
const SceneShot kSceneShots[] = {
    {"SplashScene", "wait 0.5"}, {"MainMenu", "wait 0.5"},  {"LoadingScene", "wait 1"}, {"SelectionScene", "wait 0.5"},
    {"GamePlay2", "wait 12"},    {"Inventory", "wait 0.5"}, {"PawnShop", "wait 0.5"},
};

class WindowScenes : public WindowFixture, public ::testing::WithParamInterface<SceneShot> {};

TEST_P(WindowScenes, ScriptedSessionDrawsTheSceneWithoutErrors) {
    const SceneShot& shot = GetParam();
    Window& w = Open(shot.start);
    ASSERT_TRUE(window);
    const auto png = dataDir / "shot.png";
    std::istringstream script(std::string(shot.script) + "\nscene\nscreenshot " + png.string() + "\n");
    ASSERT_EQ(w.RunScript(script), 0) << windowOut.str();
    EXPECT_EQ(w.stats().drawErrors, 0u) << w.stats().lastError;
    EXPECT_GE(w.stats().framesDrawn, 30u);
    EXPECT_NE(windowOut.str().find('"' + SceneName() + '"'), std::string::npos) << windowOut.str();

    std::ifstream file(png, std::ios::binary);
    char magic[4] = {};
    file.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    int width = 0, height = 0;
    const auto pixels = w.Pixels(width, height);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
    EXPECT_EQ(width, 1280);
    // What the scene holds shows up, and a scene with nothing to show (one not built yet) draws
    // a clean empty frame.
    EXPECT_EQ(!Empty(pixels), SceneShowsSomething()) << SceneName() << " drew " << w.stats().objectsDrawn << " objects";
}

INSTANTIATE_TEST_SUITE_P(Scenes, WindowScenes, ::testing::ValuesIn(kSceneShots),
                         [](const auto& info) { return std::string(info.param.start); });

// How far two frames of the same size are apart: the mean difference over all channels (in
// levels of 255) and the share of pixels where some channel differs by more than 24 levels.
struct FrameDifference {
    double mean = 0;
    double far = 0;
};
FrameDifference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    FrameDifference d;
    if (a.size() != b.size() || a.empty()) return {255, 1};
    size_t farPixels = 0;
    double sum = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(int{a[i + c]} - int{b[i + c]});
            sum += diff;
            most = std::max(most, diff);
        }
        if (most > 24) ++farPixels;
    }
    d.mean = sum / static_cast<double>(a.size() / 4 * 3);
    d.far = static_cast<double>(farPixels) / static_cast<double>(a.size() / 4);
    return d;
}

// The layered drawing (a composited layer, repainting only what changed, moving objects copied
// from one picture, culling) shows what the plain path shows, which draws every object every
// frame: for each scene at rest and in the middle of its motions. Still screens match exactly;
// the tolerance (a mean of 1.5 levels, 1.5 % of the pixels more than 24 levels off) allows for a
// moving object scaled from one picture instead of drawn anew at each size.
struct LayeredShot {
    const char* start;
    const char* script;
};
const LayeredShot kLayeredShots[] = {
    {"SplashScene", "wait 0.5"},  {"MainMenu", "wait 0.3"}, {"MainMenu", "wait 2"},     {"SelectionScene", "wait 0.35"},
    {"SelectionScene", "wait 2"}, {"GamePlay2", "wait 3"},  {"GamePlay2", "wait 12.2"}, {"Inventory", "wait 0.5"},
    {"PawnShop", "wait 0.4"},     {"PawnShop", "wait 3"},
};
class WindowLayers : public WindowFixture, public ::testing::WithParamInterface<LayeredShot> {};

TEST_P(WindowLayers, LayeredDrawingMatchesThePlainPath) {
    const LayeredShot& shot = GetParam();
    Window& w = Open(shot.start);
    ASSERT_TRUE(window);
    std::istringstream script(shot.script);
    ASSERT_EQ(w.RunScript(script), 0) << windowOut.str();
    int width = 0, height = 0;
    const auto layered = w.Pixels(width, height);
    w.SetPlainDrawing(true);
    const auto plain = w.Pixels(width, height);
    w.SetPlainDrawing(false);
    const auto again = w.Pixels(width, height);
    const FrameDifference d = Compare(layered, plain);
    EXPECT_LE(d.mean, 1.5) << shot.start << " after " << shot.script;
    EXPECT_LE(d.far, 0.015) << shot.start << " after " << shot.script;
    // After a frame drawn otherwise, the layered drawing draws the screen whole again.
    const FrameDifference after = Compare(again, plain);
    EXPECT_LE(after.mean, 1.5);
    EXPECT_LE(after.far, 0.015);
    // As a renderer whose screen keeps nothing draws it: the layer, once settled, under what moves.
    w.SetRepaint(false);
    std::vector<uint8_t> copied;
    for (int i = 0; i < 8; ++i) copied = w.Pixels(width, height);
    const FrameDifference layer = Compare(copied, plain);
    EXPECT_LE(layer.mean, 1.5);
    EXPECT_LE(layer.far, 0.015);
    EXPECT_EQ(w.stats().drawErrors, 0u) << w.stats().lastError;
}

INSTANTIATE_TEST_SUITE_P(Scenes, WindowLayers, ::testing::ValuesIn(kLayeredShots), [](const auto& info) {
    std::string name = std::string(info.param.start) + "_" + info.param.script;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST_F(WindowFixture, ScriptedSessionFollowsTheGameThroughTheLoadingScene) {
    Window& w = Open("MainMenu");
    ASSERT_TRUE(window);
    // `try` lets a tour go on past a control that does not exist (yet).
    std::istringstream script("goto SelectionScene\nwait 0.2\nscene\ntry press Nobody.Nothing 1\nwait 6\nscene\n");
    ASSERT_EQ(w.RunScript(script), 0) << windowOut.str();
    EXPECT_EQ(windowOut.str(), "\"LoadingScene\"\n\"SelectionScene\"\n");
    EXPECT_EQ(w.stats().drawErrors, 0u) << w.stats().lastError;
    EXPECT_TRUE(LogHas("try press: no button a player can tap is bound to Nobody.Nothing"));
    std::istringstream failing("scene\npress Nobody.Nothing\nscene\n");
    EXPECT_EQ(w.RunScript(failing), 1);
    EXPECT_NE(windowOut.str().find("error: no button"), std::string::npos);
}

// A component that records what its controls called.
class Recorder final : public Component {
    SB_COMPONENT(Recorder)
public:
    std::vector<std::string> taps;
    float slid = -1;
    void Tap(std::string name) { taps.push_back(std::move(name)); }
    void Slide(float v) { slid = v; }
    void Reflect(Reflector& r) override {
        r.Operation("Tap", this, &Recorder::Tap);
        r.Operation("Slide", this, &Recorder::Slide);
    }
};

// Canvas layout (centre-relative, y up) of the input scene; taps are given in window canvas
// coordinates (from the top left, y down): x + 640, 360 - y.
void BuildInputScene(Scene& scene) {
    GameObject* root = scene.CreateRoot("Canvas");
    root->transform.size = {1280, 720};
    auto* rec = root->AddComponent<Recorder>();
    auto button = [&](const char* name, float x, float y, float w, float h, bool image = true) {
        GameObject* o = root->CreateChild(name);
        o->transform.localPosition = {x, y, 0};
        o->transform.size = {w, h};
        if (image) o->AddComponent<Image>()->color = {0.2f, 0.6f, 0.9f, 1};
        auto* b = o->AddComponent<Button>();
        b->AddListener(rec, "Tap", {std::string(name)});
        return o;
    };
    auto panel = [&](GameObject* parent, const char* name, float x, float y, float w, float h) {
        GameObject* o = parent->CreateChild(name);
        o->transform.localPosition = {x, y, 0};
        o->transform.size = {w, h};
        o->AddComponent<Image>()->color = {0.9f, 0.9f, 0.9f, 1};
        return o;
    };
    button("Under", -300, 0, 200, 100);
    panel(root, "Cover", -300, 0, 100, 100);  // covers the middle of Under
    button("Back", 100, 0, 200, 100);
    button("Front", 100, 0, 200, 100);  // drawn later, on top of Back
    button("Off", 400, 0, 150, 100)->GetComponent<Button>()->interactable = false;
    GameObject* labelled = button("Labelled", 0, -200, 300, 100);
    panel(labelled, "Icon", -100, 0, 60, 60);  // part of its button
    GameObject* bare = button("Bare", -400, -200, 200, 100, false);
    bare->CreateChild("Label")->AddComponent<Text>()->text = "tap me";
    button("Invisible", 400, -200, 150, 100)->GetComponent<Image>()->color.a = 0;
    GameObject* s = root->CreateChild("Slider");
    s->transform.localPosition = {0, 200, 0};
    s->transform.size = {400, 40};
    auto* slider = s->AddComponent<Slider>();
    slider->maxValue = 10;
    slider->AddListener(rec, "Slide");
    GameObject* bar = root->CreateChild("Bar");
    bar->transform.localPosition = {600, 0, 0};
    bar->transform.size = {30, 400};
    bar->AddComponent<Scrollbar>()->size = 0.25f;
}

class WindowInput : public WindowFixture {
protected:
    Window& OpenInput() {
        MakeEngine();
        engine->RegisterScene("InputScene", BuildInputScene);
        Window& w = Open("InputScene");
        w.Frames(1);  // taps go by what the last frame drew
        return w;
    }
    Recorder& rec() { return *engine->FindObjectOfType<Recorder>(); }
    void Tap(float x, float y) {
        window->PointerDown(-1, x, y);
        window->PointerUp(-1, x, y);
        window->Frames(1);
    }
};

TEST_F(WindowInput, TapReachesTheTopMostTappableButtonUnderThePoint) {
    OpenInput();
    ASSERT_TRUE(window);
    struct Case {
        float x, y;
        const char* expect;  // "" for no tap
    } cases[] = {
        {740, 360, "Front"},       // over Back too; Front is drawn on top
        {340, 360, ""},            // the panel over Under's middle takes it
        {430, 360, "Under"},       // Under's edge, beside the panel
        {1040, 360, ""},           // not interactable
        {560, 560, "Labelled"},    // on the button's own icon
        {240, 560, "Bare"},        // a button without a picture, under its label
        {1040, 560, "Invisible"},  // a transparent hit area
        {640, 100, ""},            // nothing there but the slider's neighbourhood
    };
    for (const auto& c : cases) {
        rec().taps.clear();
        Tap(c.x, c.y);
        const std::vector<std::string> expected =
            *c.expect ? std::vector<std::string>{c.expect} : std::vector<std::string>{};
        EXPECT_EQ(rec().taps, expected) << "at " << c.x << "," << c.y;
    }
}

// Script clicks go through the mouse: the button's drawn centre, SDL's queue, the hit testing.
TEST_F(WindowInput, ClickTapsTheButtonWhereItIsDrawnOrSaysWhatCoversIt) {
    OpenInput();
    ASSERT_TRUE(window);
    struct Case {
        const char* line;
        const char* tapped;  // "" for none
        const char* error;   // "" when the command succeeds
    } cases[] = {
        {"click Recorder.Tap Front", "Front", ""},
        {"click Recorder.Tap Back", "", "Recorder.Tap (Canvas/Back) is covered by Recorder.Tap (Canvas/Front)"},
        {"click Recorder.Tap Under", "Under", ""},  // beside the panel over its middle
        {"click Recorder.Tap Off", "", "no button a player can tap is bound to Recorder.Tap"},
        {"click Recorder.Tap Labelled", "Labelled", ""},
        {"tap 430 360", "Under", ""},
        {"tap 340 360", "", ""},
    };
    for (const auto& c : cases) {
        rec().taps.clear();
        std::string error;
        EXPECT_EQ(window->Execute(c.line, error), !*c.error) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
        const std::vector<std::string> expected =
            *c.tapped ? std::vector<std::string>{c.tapped} : std::vector<std::string>{};
        EXPECT_EQ(rec().taps, expected) << c.line;
    }
    // A mouse drag from the handle: the slider spans x 440..840, 0..10.
    std::string error;
    ASSERT_TRUE(window->Execute("drag Recorder.Slide 7.5", error)) << error;
    EXPECT_NEAR(rec().slid, 7.5f, 0.05f);
}

TEST_F(WindowInput, ReleaseAwayFromTheButtonIsNoTapAndAPressShowsDarker) {
    OpenInput();
    ASSERT_TRUE(window);
    int w = 0, h = 0;
    auto at = [&](const std::vector<uint8_t>& px, int x, int y) {
        return px[(static_cast<size_t>(y) * w + x) * 4 + 2];
    };
    const uint8_t normal = at(window->Pixels(w, h), 740, 330);
    window->PointerDown(-1, 740, 360);
    const uint8_t held = at(window->Pixels(w, h), 740, 330);
    EXPECT_LT(held, normal);
    window->PointerMove(-1, 900, 600);
    window->PointerUp(-1, 900, 600);
    window->Frames(1);
    EXPECT_TRUE(rec().taps.empty());
}

TEST_F(WindowInput, SecondFingerCountsOnlyWithMultiTouch) {
    OpenInput();
    ASSERT_TRUE(window);
    for (bool multi : {false, true}) {
        engine->device.multiTouchEnabled = multi;
        rec().taps.clear();
        window->PointerDown(1, 740, 360);
        window->PointerDown(2, 430, 360);
        window->PointerUp(2, 430, 360);
        window->PointerUp(1, 740, 360);
        window->Frames(1);
        const std::vector<std::string> expected =
            multi ? std::vector<std::string>{"Under", "Front"} : std::vector<std::string>{"Front"};
        EXPECT_EQ(rec().taps, expected) << "multi-touch " << multi;
    }
}

TEST_F(WindowInput, DraggingASliderSetsItsValueAlongItsLength) {
    OpenInput();
    ASSERT_TRUE(window);
    // The slider spans x 440..840 at y 160.
    window->PointerDown(-1, 540, 160);
    EXPECT_FLOAT_EQ(rec().slid, 2.5f);
    window->PointerMove(-1, 800, 170);
    EXPECT_FLOAT_EQ(rec().slid, 9.f);
    window->PointerMove(-1, 2000, 170);
    EXPECT_FLOAT_EQ(rec().slid, 10.f);
    window->PointerUp(-1, 2000, 170);
    window->PointerMove(-1, 440, 160);
    EXPECT_FLOAT_EQ(rec().slid, 10.f);  // released: no longer dragged
}

TEST_F(WindowInput, ScrollBarHandleFollowsTheFingerAndTheTrackJumps) {
    OpenInput();
    ASSERT_TRUE(window);
    // The bar spans y 160..560 at x 1240; its handle is a quarter of it, 300 units of travel.
    auto* bar = engine->FindObjectOfType<Scrollbar>();
    bar->SetValue(1);
    window->Frames(1);
    window->PointerDown(-1, 1240, 190);  // on the handle, 20 above its centre
    EXPECT_FLOAT_EQ(bar->value(), 1.f);
    window->PointerMove(-1, 1240, 340);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4);
    window->PointerUp(-1, 1240, 340);
    window->Frames(1);
    window->PointerDown(-1, 1240, 555);  // on the track below the handle
    EXPECT_FLOAT_EQ(bar->value(), 0.f);
    window->PointerUp(-1, 1240, 555);
}

// The window's own keys, through SDL's event queue: Esc and the system's back key each press
// the back key once (a held key's repeats do not), other keys do nothing.
TEST_F(WindowFixture, EscAndTheSystemBackKeyPressTheBackKeyOncePerPress) {
    MakeEngine();
    SetPref(keys::GameFirstTimePlay, 1);
    Open("MainMenu");
    ASSERT_TRUE(window);
    window->Frames(30);
    auto exitShown = [&] { return Get("ExitPopup.ExitPopBg")["active"].get<bool>(); };
    auto key = [&](SDL_Keycode sym, SDL_Scancode code, bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window->Frames(2);
    };
    ASSERT_FALSE(exitShown());
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
    EXPECT_TRUE(exitShown());  // the menu's back key offers to leave
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    EXPECT_TRUE(exitShown());  // a repeat would have closed it again
    key(SDLK_a, SDL_SCANCODE_A, false);
    EXPECT_TRUE(exitShown());
    key(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, false);
    EXPECT_FALSE(exitShown());
}

// A list 400 x 200 at the canvas's centre (x 440..840, y 260..460) on a black canvas, with a
// white row that reaches 100 below it and 100 right of it.
void BuildListScene(Scene& scene) {
    GameObject* root = scene.CreateRoot("Canvas");
    root->transform.size = {1280, 720};
    root->AddComponent<Image>()->color = {0, 0, 0, 1};
    GameObject* list = root->CreateChild("List");
    list->transform.size = {400, 200};
    list->AddComponent<ScrollView>();
    GameObject* row = list->CreateChild("Row");
    row->transform.localPosition = {100, -100, 0};
    row->transform.size = {400, 200};
    row->AddComponent<Image>()->color = {1, 1, 1, 1};
}

// What a list draws stays inside its rect, in the layered drawing and the plain one alike
// (the taps are checked by the walk's own tests).
TEST_F(WindowFixture, AListDrawsNothingOutsideItsRect) {
    MakeEngine();
    engine->RegisterScene("ListScene", BuildListScene);
    Open("ListScene");
    ASSERT_TRUE(window);
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "layered");
        window->SetPlainDrawing(plain);
        window->Frames(3);
        int w = 0, h = 0;
        const std::vector<uint8_t> px = window->Pixels(w, h);
        ASSERT_EQ(w, 1280);
        auto lit = [&](int x, int y) { return px[(static_cast<size_t>(y) * w + x) * 4] > 128; };
        EXPECT_TRUE(lit(700, 400));   // the row inside the list
        EXPECT_TRUE(lit(836, 456));   // to the list's corner
        EXPECT_FALSE(lit(700, 470));  // below the list
        EXPECT_FALSE(lit(850, 400));  // right of it
        EXPECT_FALSE(lit(900, 520));
    }
}

TEST_F(WindowFixture, EveryClipIsMadeAsLongAsContentSaysAndFollowsItsSource) {
    MakeEngine();
    std::string error;
    auto sound = WindowSound::Open(engine->library, dataDir / "cache", error);
    ASSERT_TRUE(sound) << error;
    const Json* clips = engine->library.ContentFile("clips.json");
    ASSERT_TRUE(clips && clips->is_object());
    EXPECT_EQ(sound->ClipCount(), clips->size());
    for (auto it = clips->begin(); it != clips->end(); ++it)
        EXPECT_NEAR(sound->ClipSeconds(it.key()), engine->library.Clip(it.key())->length, 1.0 / 44100) << it.key();
    if (std::system("command -v espeak-ng >/dev/null 2>&1") == 0) {
        EXPECT_TRUE(sound->Spoken("HostSold"));
        EXPECT_TRUE(sound->Spoken("FemaleBid0"));
    }
    EXPECT_FALSE(sound->Spoken("Coins"));
    EXPECT_FALSE(sound->Spoken("HintTyping"));

    auto* source = engine->CreateObject("Source")->AddComponent<AudioSource>();
    source->clip = engine->library.Clip("Music");
    source->loop = true;
    source->Play();
    sound->Sync(*engine);
    EXPECT_EQ(sound->ChannelsPlaying(), 1);
    source->PlayOneShot(engine->library.Clip("Coins"));
    sound->Sync(*engine);
    EXPECT_EQ(sound->ChannelsPlaying(), 2);
    source->Stop();
    sound->Sync(*engine);
    EXPECT_EQ(sound->ChannelsPlaying(), 0);
    source->Play();
    sound->Sync(*engine);
    source->gameObject()->SetActive(false);
    sound->Sync(*engine);
    EXPECT_EQ(sound->ChannelsPlaying(), 0);
}

// Every clip played in turn, before the music starts and while it loops: the samples stay
// within their bound, made again as their clip comes round, and the music (dear to make again)
// is never let go, playing or not.
TEST_F(WindowFixture, SoundSamplesStayWithinTheirBoundAndTheMusicIsKept) {
    MakeEngine();
    std::string error;
    auto sound = WindowSound::Open(engine->library, dataDir / "cache", error);
    ASSERT_TRUE(sound) << error;
    auto* music = engine->CreateObject("Music")->AddComponent<AudioSource>();
    music->clip = engine->library.Clip("Music");
    music->loop = true;
    auto* effects = engine->CreateObject("Effects")->AddComponent<AudioSource>();
    ASSERT_GT(sound->ClipCount(), 0u);  // made
    const Json* clips = engine->library.ContentFile("clips.json");
    ASSERT_TRUE(clips && clips->is_object());
    for (int round = 0; round < 2; ++round) {
        if (round == 1) music->Play();
        sound->Sync(*engine);
        for (auto it = clips->begin(); it != clips->end(); ++it) {
            if (it.key() == "Music") continue;
            effects->PlayOneShot(engine->library.Clip(it.key()));
            sound->Sync(*engine);
            EXPECT_EQ(sound->ChannelsPlaying(), round + 1) << it.key();
            effects->Stop();
            sound->Sync(*engine);
            EXPECT_EQ(sound->ChannelsPlaying(), round) << "the music, after " << it.key();
            EXPECT_LE(sound->SampleBytes(), WindowSound::kSampleBytes) << it.key();
        }
        EXPECT_TRUE(sound->Holds("Music")) << "round " << round;
    }
}

}  // namespace
}  // namespace sb::test
#endif
