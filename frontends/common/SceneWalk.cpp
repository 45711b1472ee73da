/*
 * Walks the object tree once per frame, passing each object's centre, scale, fading and button
 * look down to its children by value, and turns its components into canvas calls and hit targets.
 * Draw sets up the canvas and the root state, and Visit does the recursion. VisitGroup wraps Visit
 * when the canvas can move a finished picture of an animated object. Targets are recorded in
 * drawing order, and the point queries answer from them only while the scene load count is still
 * that of the walk. The canvas and pressed list are borrowed for the length of Draw.
 */
#include "frontends/common/SceneWalk.h"

#include <algorithm>
#include <cmath>

#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace sb {
namespace {
constexpr float kPi = 3.14159265f;
const std::string kCoinPicture = "ui/coin";

// The looks of the controls the engine draws itself.
constexpr Color kSliderTrack{0.12f, 0.14f, 0.18f, 0.85f};
constexpr Color kSliderFill{0.96f, 0.77f, 0.26f, 1};
constexpr Color kSliderKnob{1, 1, 1, 1};
constexpr Color kScrollTrack{0, 0, 0, 0.25f};
constexpr Color kScrollHandle{0.9f, 0.92f, 0.95f, 0.9f};
constexpr Color kCoinStandIn{0.98f, 0.8f, 0.2f, 1};

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// The walk for the targets alone: nothing is drawn.
class NoCanvas final : public SceneCanvas {
public:
    void Panel(const Quad&) override {}
    void Picture(const std::string&, const Quad&) override {}
    bool HasPicture(const std::string&) override { return false; }
    void RoundRect(float, float, float, float, float, Color) override {}
    void Circle(float, float, float, Color) override {}
    bool Label(const LabelDraw&) override { return false; }
    void Glow(float, float, float, float, float, float, Color) override {}
    void PushClip(float, float, float, float) override {}
    void PopClip() override {}
};
// Holds no state, so one instance serves every walk. Its address is also a marker: Visit compares
// the canvas with it to leave out coins and glows.
NoCanvas noCanvas;
}  // namespace

// Greys first, then darkens, then fades. With a grey of 0.7 and a dim of 0.85, pure red has a
// lightness of 0.3, mixes to (0.51, 0.21, 0.21) and ends near (0.43, 0.18, 0.18). Motion fading
// and the button's own fading multiply.
Color SceneWalk::Look(Color c, const State& s) const {
    if (s.grey > 0) {
        const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = Mix(c, {l, l, l, c.a}, s.grey);
    }
    return {c.r * s.dim, c.g * s.dim, c.b * s.dim, c.a * s.alpha * s.buttonAlpha};
}

void SceneWalk::Draw(Engine& engine, const std::vector<Button*>& pressedButtons, SceneCanvas* on) {
    canvas = on ? on : &noCanvas;
    pressed = &pressedButtons;
    targets.clear();
    objectsDrawn = 0;
    // Bursts are keyed by the effect's address, which may not outlive its scene, so the entries
    // are dropped when the load count changes.
    if (sceneLoads != engine.sceneLoadCount) {
        sceneLoads = engine.sceneLoadCount;
        bursts.clear();
    }
    canvas->BeginFrame();
    // The values follow the order of State's fields, so a field added or moved there must be
    // matched here. The root is the canvas centre, (640, 360), at scale 1.
    const State root{kCanvasWidth / 2, kCanvasHeight / 2, 1, 1, 0, 1, 0, 1, nullptr, 1, false, nullptr, {}};
    for (Scene* scene : {engine.activeScene(), &engine.Survivors()}) {
        if (!scene) continue;
        for (size_t i = 0; i < scene->Roots().size(); ++i) Visit(engine, *scene->Roots()[i], root);
    }
    canvas->SetMotionScale(1);
    canvas->EndFrame();
    // Current compares this count, so a later scene load turns off both point queries until the
    // next walk. Its initial value of all one bits does the same before the first walk.
    walkedSceneLoads = engine.sceneLoadCount;
    pressed = nullptr;
    canvas = nullptr;
}

const HitTarget* SceneWalk::TargetAt(const Engine& engine, float x, float y) const {
    return Current(engine) ? sb::TargetAt(targets, x, y, minTargetSize) : nullptr;
}

ScrollView* SceneWalk::ScrollAt(const Engine& engine, float x, float y) const {
    return Current(engine) ? sb::ScrollAt(targets, x, y) : nullptr;
}

// Takes the parent's state, not the object's. The nested Visit finds the object named in rest and
// skips its motion, while grouped keeps animated descendants from beginning groups of their own.
bool SceneWalk::VisitGroup(Engine& engine, GameObject& o, const State& s, const MotionPose& pose) {
    const size_t targetsBefore = targets.size();
    const int drawnBefore = objectsDrawn;
    State rest = s;
    rest.grouped = true;
    rest.rest = &o;
    canvas->BeginGroup();
    Visit(engine, o, rest);
    const Transform& t = o.transform;
    // Must agree with the in-place path in Visit, or the object would jump between the two. The
    // slide is a share of the already scaled width: a pose dx of 0.5 and scale of 0.8 on a 200
    // wide object at scale 1 give 0.5 * 200 * 0.8 = 80 units.
    const GroupMove move{s.cx + t.localPosition.x * s.scale, s.cy - t.localPosition.y * s.scale, pose.scale,
                         pose.dx * t.size.x * s.scale * t.localScale.x * pose.scale, pose.alpha};
    // Visit goes on to draw the object in place after a refusal, so what this attempt recorded is
    // rolled back; otherwise each target and object would count twice.
    if (!canvas->EndGroup(o, move)) {
        targets.resize(targetsBefore);
        objectsDrawn = drawnBefore;
        return false;
    }
    // The controls take taps where the player sees them: moved with the picture.
    for (size_t i = targetsBefore; i < targets.size(); ++i) {
        // With centre 640, scale 0.5 and dx 10, a target from 600 to 680 ends up from 630 to 670.
        HitTarget& h = targets[i];
        move.Apply(h.left, h.top, h.left, h.top);
        move.Apply(h.right, h.bottom, h.right, h.bottom);
    }
    return true;
}

// The state comes by value, so siblings do not affect each other. An inactive or destroyed object
// takes its whole subtree out of both the picture and the targets.
void SceneWalk::Visit(Engine& engine, GameObject& o, State s) {
    if (o.IsDestroyed() || !o.activeSelf()) return;
    const Transform& t = o.transform;
    // The parent's scale carries to the children's offsets as well as their sizes.
    float cx = s.cx + t.localPosition.x * s.scale;
    // Local y points up and canvas y down, hence the minus: a local y of 100 under a parent
    // centred at 360 lands at 260.
    float cy = s.cy - t.localPosition.y * s.scale;
    float scaleX = s.scale * t.localScale.x, scaleY = s.scale * t.localScale.y;
    State mine = s;
    mine.angle += t.localEulerAngles.z;

    // A look that moves the object moves it whole; a glow leaves it still and rings it.
    MotionPose pose;
    const ClipLook* look = nullptr;
    // The test against rest ends the recursion through VisitGroup: on the second visit the object
    // has neither pose nor look. The look is kept even for a pose that does not move, because the
    // glow after the children needs it.
    if (auto* anim = o.GetComponent<Animation>();
        anim && s.rest != &o && anim->isActiveAndEnabled() && anim->isPlaying()) {
        const AnimationClip* clip = engine.library.Animation(anim->clip());
        look = &looks.For(engine.library, anim->clip());
        pose = PoseAt(*look, anim->time(), clip ? clip->length : 0);
        if (pose.Moves()) {
            if (canvas->Groups() && !s.grouped) {
                if (VisitGroup(engine, o, s, pose)) return;
                // The group was refused, so descendants must draw in place too rather than start
                // groups inside this one.
                mine.grouped = true;
            }
            // The scales change before the slide is worked out, so dx is measured in the moved
            // width, as in VisitGroup.
            scaleX *= pose.scale;
            scaleY *= pose.scale;
            mine.motion *= pose.scale;
            cx += pose.dx * t.size.x * scaleX;
            mine.alpha *= pose.alpha;
        }
    }
    const float w = t.size.x * scaleX, h = t.size.y * scaleY;
    canvas->SetMotionScale(mine.motion);
    mine.cx = cx;
    mine.cy = cy;
    // Children get one uniform scale, the geometric mean: a stretch of 4 by 1 hands down 2. Taking
    // the absolute value keeps the root defined when one axis is mirrored by a negative scale.
    mine.scale = std::sqrt(std::fabs(scaleX * scaleY));

    auto* button = o.GetComponent<Button>();
    if (button) {
        // A button looks as it can be used itself, whatever the button around it (a priced
        // item's Sell button on a slot whose own button is off).
        mine.button = button;
        // Only the button look starts afresh; alpha is kept, so a button inside a fading object
        // still fades with it.
        mine.grey = 0;
        mine.dim = 1;
        mine.buttonAlpha = 1;
        // The first state that holds wins: a disabled button looks disabled even while pressed.
        if (!button->enabled) {
            mine.grey = 0.7f;
            mine.dim = 0.85f;
        } else if (!button->interactable) {
            mine.dim = 0.78f;
            mine.buttonAlpha = 0.6f;
        } else if (std::find(pressed->begin(), pressed->end(), button) != pressed->end()) {
            mine.dim = 0.75f;
        }
    }
    HitTarget rect{HitTarget::Kind::Blocker, cx - std::fabs(w) / 2, cy - std::fabs(h) / 2, cx + std::fabs(w) / 2,
                   cy + std::fabs(h) / 2};
    rect.object = &o;
    bool drew = false;

    auto* image = o.GetComponent<Image>();
    if (image && image->enabled) {
        const Quad q{cx, cy, w, h, mine.angle, image->filled ? image->fillAmount : 1.f, Look(image->color, mine)};
        if (image->sprite.empty())
            canvas->Panel(q);
        else
            canvas->Picture(image->sprite, q);
        drew = image->color.a > 0 || !image->sprite.empty();
        // A picture or panel takes the taps on it, even a transparent one (an invisible hit
        // area, or a sheet that shields what is under a pop-up): for its button, or for nothing.
        HitTarget hit = rect;
        // The button may be an ancestor's, so a tap on an icon inside a button reaches that
        // button. With no button around, the kind stays Blocker.
        if (!image->raycastTarget) {
            hit.kind = HitTarget::Kind::Picture;
        } else if (mine.button) {
            hit.kind = HitTarget::Kind::Button;
            hit.button = mine.button;
        }
        AddTarget(targets, hit, s.clip);
    }
    // A button without a visible image still needs an area to tap. With an enabled image, the
    // branch above has already settled the target.
    if (button && (!image || !image->enabled)) {
        HitTarget hit = rect;
        hit.kind = HitTarget::Kind::Button;
        hit.button = button;
        AddTarget(targets, hit, s.clip);
    }
    if (auto* slider = o.GetComponent<Slider>(); slider && slider->enabled) {
        const bool vertical = h > w;
        const float range = slider->maxValue - slider->minValue;
        // A zero range gives 0 instead of a division by zero, and values outside the range stop at
        // the ends. For a range of 0 to 10 and a value of 2.5, u is 0.25: on a 200 wide slider the
        // fill is 50 wide, centred at cx - 75, with the knob at cx - 50.
        const float u = range != 0 ? std::clamp((slider->value() - slider->minValue) / range, 0.f, 1.f) : 0.f;
        const float thick = (vertical ? w : h) * 0.35f;
        const Color track = Look(kSliderTrack, mine), fill = Look(kSliderFill, mine);
        if (vertical) {
            canvas->RoundRect(cx, cy, thick, h, thick / 2, track);
            canvas->RoundRect(cx, cy + h / 2 - h * u / 2, thick, h * u, thick / 2, fill);
            canvas->Circle(cx, cy + h / 2 - h * u, w * 0.45f, Look(kSliderKnob, mine));
        } else {
            canvas->RoundRect(cx, cy, w, thick, thick / 2, track);
            canvas->RoundRect(cx - w / 2 + w * u / 2, cy, w * u, thick, thick / 2, fill);
            canvas->Circle(cx - w / 2 + w * u, cy, h * 0.45f, Look(kSliderKnob, mine));
        }
        HitTarget hit = rect;
        hit.kind = HitTarget::Kind::Slider;
        hit.slider = slider;
        AddTarget(targets, hit, s.clip);
        drew = true;
    }
    if (auto* bar = o.GetComponent<Scrollbar>(); bar && bar->enabled) {
        const bool vertical = h > w;
        // The lower limit keeps a handle visible however long the list is. With a height of 400
        // and a size of 0.25, the handle is 100 long and its centre runs from cy + 150 at value 0
        // to cy - 150 at value 1.
        const float size = std::clamp(bar->size, 0.05f, 1.f), v = std::clamp(bar->value(), 0.f, 1.f);
        canvas->RoundRect(cx, cy, w, h, std::min(w, h) / 2, Look(kScrollTrack, mine));
        const Color handle = Look(kScrollHandle, mine);
        if (vertical) {
            // Value 1 is the top, as a list scrolled to its start.
            const float len = h * size, y = cy + h / 2 - len / 2 - (h - len) * v;
            canvas->RoundRect(cx, y, w * 0.8f, len, w * 0.4f, handle);
        } else {
            const float len = w * size, x = cx - w / 2 + len / 2 + (w - len) * v;
            canvas->RoundRect(x, cy, len, h * 0.8f, h * 0.4f, handle);
        }
        HitTarget hit = rect;
        hit.kind = HitTarget::Kind::Scrollbar;
        hit.scrollbar = bar;
        AddTarget(targets, hit, s.clip);
        drew = true;
    }
    if (auto* text = o.GetComponent<Text>(); text && text->enabled && !text->text.empty()) {
        // The box is the unscaled size and the rect the scaled one. The text keeps its own colour
        // in the style, and the button's dimming and the fading travel apart as a white tint: a
        // pressed button's tint is 0.75 in each colour channel.
        LabelDraw label{&text->text, {text->color, text->fontSize, text->bold, false},        text->alignment, t.size.x,
                        t.size.y,    {cx, cy, w, h, mine.angle, 1, Look({1, 1, 1, 1}, mine)}, mine.scale};
        // Label stands first so that it runs even when drew is already true; the other way round,
        // text over a picture would be skipped.
        drew = canvas->Label(label) || drew;
    }
    if (drew) ++objectsDrawn;

    // A scroll view's entries are drawn, and take taps, only inside its rect.
    auto* view = o.GetComponent<ScrollView>();
    const bool clips = view && view->enabled;
    if (clips) {
        // Recorded before the entries, so their targets lie above it. It is cut by the outer clip,
        // and only the children get the narrower one.
        HitTarget area = rect;
        area.kind = HitTarget::Kind::Scroll;
        area.scroll = view;
        AddTarget(targets, area, s.clip);
        mine.clip = s.clip.Inside(rect, view);
        canvas->PushClip(mine.clip.left, mine.clip.top, mine.clip.right, mine.clip.bottom);
    }
    for (size_t i = 0; i < o.Children().size(); ++i) Visit(engine, *o.Children()[i], mine);
    if (clips) canvas->PopClip();

    // Stopping here also keeps a targets-only walk from starting the clock of a coin burst.
    if (canvas == &noCanvas) return;
    if (auto* particles = o.GetComponent<ParticleEffect>(); particles && particles->isPlaying()) {
        // The children may have left their own motion scale on the canvas, so it is set back to
        // this object's.
        canvas->SetMotionScale(mine.motion);
        DrawCoins(engine, *particles, cx, cy, mine.scale);
    }
    // Glow takes no angle, so only an unrotated object gets a ring. The corner radius is a share
    // of the shorter side, and the strength follows the motion's fading but not the button's.
    if (look && pose.glow > 0 && mine.angle == 0) {
        canvas->SetMotionScale(mine.motion);
        const Color c = look->color;
        canvas->Glow(cx, cy, w, h, std::min(std::fabs(w), std::fabs(h)) * look->corner, look->width * mine.scale,
                     {c.r, c.g, c.b, c.a * pose.glow * mine.alpha});
    }
}

// A burst of coins thrown up and out from the effect's object, falling back under gravity and
// fading at the end of the effect. The spread comes from the coin's index, never from the
// game's random source, so drawing leaves the game's draws unchanged.
void SceneWalk::DrawCoins(Engine& engine, ParticleEffect& p, float cx, float cy, float scale) {
    Burst& b = bursts[&p];
    // A new entry starts at -1, so the first sight of an effect starts its clock, and so does each
    // change of the play count.
    if (b.playCount != p.playCount) {
        b.playCount = p.playCount;
        b.started = engine.time;
    }
    const float t = static_cast<float>(engine.time - b.started);
    const float duration = std::max(0.1f, p.duration);
    // Full until the last 30 percent: with a duration of 2, the coins start to fade at 1.4 and are
    // gone at 2. The least duration of 0.1 keeps the divisor above zero.
    const float fade = std::clamp((duration - t) / (duration * 0.3f), 0.f, 1.f);
    constexpr int kCoins = 16;
    const bool pictured = canvas->HasPicture(kCoinPicture);
    for (int i = 0; i < kCoins; ++i) {
        // Even angles over the fan, speeds scattered by a hash of the coin's number.
        const float k = static_cast<float>(i + p.playCount);
        // Multiples of 0.618034 taken modulo 1 spread evenly, so the angles cover 25 to 155
        // degrees: k = 1 gives about 105. The play count in k shifts the pattern from one burst to
        // the next.
        const float angle = (25.f + 130.f * (k * 0.618034f - std::floor(k * 0.618034f))) * kPi / 180.f;
        const float h = std::sin(k * 12.9898f) * 43758.5453f;
        // Subtracting the floor leaves a fraction from 0 up to 1 even for a negative sine, so
        // speeds run from 320 to 660 before scaling.
        const float speed = (320.f + 340.f * (h - std::floor(h))) * scale;
        // The position is worked out from the elapsed time alone, so no coin keeps state and the
        // frame rate does not alter its path.
        const float x = cx + std::cos(angle) * speed * t;
        const float y = cy - std::sin(angle) * speed * t + 0.5f * 1100.f * scale * t * t;
        const float size = 34.f * scale;
        // Pictured coins turn once per unit of time, and every third one, starting with the first,
        // turns the other way. The plain circles need no angle.
        if (pictured)
            canvas->Picture(kCoinPicture, {x, y, size, size, t * 360.f * (i % 3 ? 1.f : -1.f), 1, {1, 1, 1, fade}});
        else
            canvas->Circle(x, y, size / 2, {kCoinStandIn.r, kCoinStandIn.g, kCoinStandIn.b, fade});
    }
}

}  // namespace sb
