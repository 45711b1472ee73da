// The walk of the object tree that both front ends draw by, and the pointer input on its
// targets: what a list draws and takes taps on outside its rect, the looks the walk decides for
// the controls, and taps, drags and a finger's enlarged targets without any window.
#include <algorithm>
#include <string>
#include <vector>

#include "frontends/common/PointerInput.h"
#include "frontends/common/SceneWalk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

// A canvas that keeps each shape with the part of it the clips in force let show.
class RecordingCanvas final : public SceneCanvas {
public:
    struct Shape {
        std::string what;
        float left, top, right, bottom;  // the shape's box
        float clipLeft, clipTop, clipRight, clipBottom;
        Color color;
        // Whether any of the shape shows outside a rect.
        bool ShowsOutside(float l, float t, float r, float b) const {
            const float sl = std::max(left, clipLeft), st = std::max(top, clipTop);
            const float sr = std::min(right, clipRight), sb = std::min(bottom, clipBottom);
            if (sl >= sr || st >= sb) return false;  // nothing of it shows
            return sl < l - 0.01f || st < t - 0.01f || sr > r + 0.01f || sb > b + 0.01f;
        }
    };
    std::vector<Shape> shapes;
    int opened = 0;

    void BeginFrame() override { shapes.clear(); }
    void Panel(const Quad& q) override { Add("panel", q.cx, q.cy, q.w * q.fill, q.h, q.color); }
    void Picture(const std::string& path, const Quad& q) override { Add(path, q.cx, q.cy, q.w, q.h, q.color); }
    bool HasPicture(const std::string&) override { return false; }
    void RoundRect(float cx, float cy, float w, float h, float, Color c) override { Add("round", cx, cy, w, h, c); }
    void Circle(float cx, float cy, float r, Color c) override { Add("circle", cx, cy, 2 * r, 2 * r, c); }
    bool Label(const LabelDraw& l) override {
        Add("label " + *l.text, l.rect.cx, l.rect.cy, l.rect.w, l.rect.h, l.rect.color);
        return true;
    }
    void Glow(float cx, float cy, float w, float h, float, float width, Color c) override {
        Add("glow", cx, cy, w + 2 * width, h + 2 * width, c);
    }
    void PushClip(float l, float t, float r, float b) override {
        clips.push_back({l, t, r, b});
        ++opened;
    }
    void PopClip() override { clips.pop_back(); }
    const Shape* Find(const std::string& what) const {
        for (const auto& s : shapes)
            if (s.what == what) return &s;
        return nullptr;
    }

private:
    struct Clip {
        float l, t, r, b;
    };
    std::vector<Clip> clips;
    void Add(std::string what, float cx, float cy, float w, float h, Color c) {
        Clip clip{-1e9f, -1e9f, 1e9f, 1e9f};
        // The walk cuts nested clips to each other; the innermost is what is in force.
        if (!clips.empty()) clip = clips.back();
        shapes.push_back({std::move(what), cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, clip.l, clip.t, clip.r,
                          clip.b, c});
    }
};

// A component that records what its controls called.
class Taps final : public Component {
    SB_COMPONENT(Taps)
public:
    std::vector<std::string> taps;
    void Tap(std::string name) { taps.push_back(std::move(name)); }
    void Slide(float) {}
    void Reflect(Reflector& r) override {
        r.Operation("Tap", this, &Taps::Tap);
        r.Operation("Slide", this, &Taps::Slide);
    }
};

// Canvas units are from the top left, y down; the scene's own are from the centre, y up.
GameObject* Add(GameObject* parent, const char* name, float x, float y, float w, float h, Color color) {
    GameObject* o = parent->CreateChild(name);
    o->transform.localPosition = {x, y, 0};
    o->transform.size = {w, h};
    if (color.a >= 0) o->AddComponent<Image>()->color = color;
    return o;
}
Button* MakeButton(GameObject* o, Taps* taps) {
    auto* b = o->AddComponent<Button>();
    b->AddListener(taps, "Tap", {o->name});
    return b;
}
constexpr Color kRow{0.2f, 0.5f, 0.8f, 1}, kNone{0, 0, 0, -1};

// A list 400 x 200 centred at canvas (640, 360) (y 260..460) with rows of 80: two inside it, the
// third 30 inside and 50 below it, the fourth wholly below it, over a button drawn before the
// list (y 500..560); two small buttons 20 apart on the right; a slider half-way, a button that is off and
// one that cannot be tapped now.
void BuildListScene(Scene& scene) {
    GameObject* root = scene.CreateRoot("Canvas");
    root->transform.size = {1280, 720};
    auto* taps = root->AddComponent<Taps>();
    // Drawn before the list: a row drawn outside the list would lie on top of it.
    MakeButton(Add(root, "Below", 0, -170, 300, 60, {0.8f, 0.3f, 0.3f, 1}), taps);
    GameObject* list = Add(root, "List", 0, 0, 400, 200, {0.1f, 0.1f, 0.1f, 1});
    list->AddComponent<ScrollView>();
    const float rowY[] = {60, -40, -110, -230};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Row" + std::to_string(i);
        GameObject* row = Add(list, name.c_str(), 0, rowY[i], 380, 80, kRow);
        MakeButton(row, taps);
        GameObject* label = row->CreateChild("Label");
        label->transform.size = {300, 60};
        label->AddComponent<Text>()->text = name;
    }
    MakeButton(Add(root, "SmallA", 500, 200, 20, 20, {1, 1, 1, 1}), taps);
    MakeButton(Add(root, "SmallB", 540, 200, 20, 20, {1, 1, 1, 1}), taps);
    GameObject* s = Add(root, "Slider", -400, 250, 400, 40, kNone);
    auto* slider = s->AddComponent<Slider>();
    slider->maxValue = 10;
    slider->SetValueWithoutNotify(5);
    slider->AddListener(taps, "Slide");
    MakeButton(Add(root, "Off", -400, -250, 100, 60, {1, 0, 0, 1}), taps)->enabled = false;
    MakeButton(Add(root, "Idle", -250, -250, 100, 60, {1, 0, 0, 1}), taps)->interactable = false;
}

class SceneWalkTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MakeEngine();
        engine->RegisterScene("ListScene", BuildListScene);
        ASSERT_TRUE(engine->LoadSceneNow("ListScene"));
        Frames(1);
        walk.Draw(*engine, {}, &canvas);
    }
    Taps& taps() { return *engine->FindObjectOfType<Taps>(); }
    std::string Reached(float x, float y) {
        const HitTarget* t = walk.TargetAt(*engine, x, y);
        return t && t->object ? t->object->name : "";
    }
    SceneWalk walk;
    RecordingCanvas canvas;
};

TEST_F(SceneWalkTest, AListDrawsAndTakesTapsOnlyInsideItsRect) {
    // The list's rect on the canvas: x 440..840, y 260..460.
    int rows = 0;
    for (const auto& s : canvas.shapes) {
        if (!s.what.starts_with("label Row") && s.color.b != kRow.b) continue;
        ++rows;
        EXPECT_FALSE(s.ShowsOutside(440, 260, 840, 460)) << s.what << " shows outside the list";
    }
    EXPECT_EQ(rows, 8);  // each row and its label
    EXPECT_GT(canvas.opened, 0);
    struct Case {
        float x, y;
        const char* reached;
    } cases[] = {
        {640, 320, "Row0"},
        {640, 445, "Row2"},   // the part of the third row inside the list
        {640, 480, ""},       // the same row below the list, over nothing
        {640, 505, "Below"},  // the same row over the button drawn before the list
        {640, 555, "Below"},  // the fourth row, wholly out of view, over the button
        {640, 600, ""},       // the fourth row over nothing
    };
    for (const auto& c : cases) EXPECT_EQ(Reached(c.x, c.y), c.reached) << c.x << "," << c.y;
    EXPECT_NE(walk.ScrollAt(*engine, 640, 400), nullptr);
    EXPECT_EQ(walk.ScrollAt(*engine, 640, 600), nullptr);
}

TEST_F(SceneWalkTest, TheWalkDecidesHowEachControlLooks) {
    // The slider at 5 of 0..10 over x 40..440: its fill covers half of its track, the knob at
    // the fill's end.
    const RecordingCanvas::Shape* track = nullptr;
    const RecordingCanvas::Shape* fill = nullptr;
    const RecordingCanvas::Shape* knob = canvas.Find("circle");
    for (const auto& s : canvas.shapes)
        if (s.what == "round") (track ? fill : track) = &s;
    ASSERT_TRUE(track && fill && knob);
    EXPECT_FLOAT_EQ(track->right - track->left, 400);
    EXPECT_FLOAT_EQ(fill->right - fill->left, 200);
    EXPECT_FLOAT_EQ((knob->left + knob->right) / 2, 240);
    EXPECT_NE(fill->color.r, track->color.r);

    // A button's states: off is grey, one that cannot be tapped now is faded, a held one darker.
    auto colorOf = [&](float cx, float cy) {
        for (const auto& s : canvas.shapes)
            if (s.what == "panel" && (s.left + s.right) / 2 == cx && (s.top + s.bottom) / 2 == cy) return s.color;
        ADD_FAILURE() << "no panel at " << cx << "," << cy;
        return Color{};
    };
    const Color off = colorOf(240, 610), idle = colorOf(390, 610);
    EXPECT_NEAR(off.g, off.r, 0.3f);  // greyed
    EXPECT_LT(idle.a, 1.f);           // faded
    Button* below = engine->FindObject("Canvas/Below")->GetComponent<Button>();
    const Color normal = colorOf(640, 530);
    walk.Draw(*engine, {below}, &canvas);
    const Color held = colorOf(640, 530);
    EXPECT_LT(held.r, normal.r);
    EXPECT_EQ(held.a, normal.a);
}

TEST_F(SceneWalkTest, PointerTapsDragsAndEnlargesTargetsForAFinger) {
    PointerInput input(*engine, walk);
    auto tap = [&](float x0, float y0, float x1, float y1) {
        taps().taps.clear();
        input.Down(1, x0, y0);
        input.Move(1, x1, y1);
        input.Up(1, x1, y1);
        Frames(1);
        return taps().taps.empty() ? std::string() : taps().taps.front();
    };
    EXPECT_EQ(tap(640, 320, 640, 320), "Row0");
    EXPECT_EQ(tap(640, 320, 640, 326), "Row0");       // a finger's tremble is still a tap
    EXPECT_EQ(tap(640, 320, 640, 340), "");           // far enough on a list is a drag of it
    EXPECT_EQ(tap(640, 530, 900, 530), "");           // released away from the button
    EXPECT_EQ(tap(240, 610, 240, 610), "");           // off
    EXPECT_EQ(tap(390, 610, 390, 610), "");           // cannot be tapped now
    EXPECT_EQ(tap(1140 + 15, 160, 1140 + 15, 160), "");  // beside a small button, for the mouse

    // With a finger's least target of 44 the small buttons take points up to 22 from their
    // centres, but never one on the other's own rect or on a control drawn above.
    walk.SetMinTargetSize(44);
    struct Case {
        float x, y;
        const char* reached;
    } cases[] = {
        {1140, 160, "SmallA"}, {1140 + 15, 160, "SmallA"}, {1140 + 25, 160, "SmallB"},
        {1140, 160 + 21, "SmallA"}, {1140, 160 + 30, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Reached(c.x, c.y), c.reached) << c.x << "," << c.y;

    // A scene load frees what the pointers held: a release after it taps nothing.
    input.Down(1, 640, 530);
    engine->LoadSceneNow("ListScene");
    input.Up(1, 640, 530);
    Frames(1);
    EXPECT_TRUE(taps().taps.empty());
}

}  // namespace
}  // namespace sb::test
