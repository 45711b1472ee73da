#include "frontends/sdl/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "frontends/sdl/Motion.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace sb {
namespace {
constexpr float kCanvasW = 1280, kCanvasH = 720;
constexpr float kPi = 3.14159265f;
const std::string kCoinPicture = "ui/coin";

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

SceneDrawer::SceneDrawer(Painter& p, Pictures& pics) : painter(p), pictures(pics) {}

Color SceneDrawer::Look(Color c, const State& s) const {
    if (s.grey > 0) {
        const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = Mix(c, {l, l, l, c.a}, s.grey);
    }
    return {c.r * s.dim, c.g * s.dim, c.b * s.dim, c.a * s.alpha * s.buttonAlpha};
}

void SceneDrawer::Draw(Engine& engine, const std::vector<Button*>& pressedButtons) {
    pressed = &pressedButtons;
    targets.clear();
    objectsDrawn = 0;
    if (sceneLoads != engine.sceneLoadCount) {
        sceneLoads = engine.sceneLoadCount;
        bursts.clear();
    }
    const State root{kCanvasW / 2, kCanvasH / 2, 1, 1, 0, 1, 0, 1, nullptr, 1, false, nullptr, -1e6f, -1e6f, 1e6f, 1e6f, nullptr};
    restDrawingsNext.clear();
    for (Scene* scene : {engine.activeScene(), &engine.Survivors()}) {
        if (!scene) continue;
        for (size_t i = 0; i < scene->Roots().size(); ++i) Visit(engine, *scene->Roots()[i], root);
    }
    pressed = nullptr;
    painter.SetMotionScale(1);
    restDrawings.swap(restDrawingsNext);
}

bool SceneDrawer::VisitGroup(Engine& engine, GameObject& o, const State& s, const MotionPose& pose) {
    const size_t targetsBefore = targets.size();
    const int drawnBefore = objectsDrawn;
    State rest = s;
    rest.grouped = true;
    rest.rest = &o;
    painter.BeginGroup();
    Visit(engine, o, rest);
    DrawList group = painter.EndGroup();
    const uint64_t drawing = group.Signature();
    restDrawingsNext[&o] = drawing;
    auto last = restDrawings.find(&o);
    // What a frame's drawing does not hold yet (a particle effect, a nested motion, a label
    // that changes) is drawn in place.
    if (last == restDrawings.end() || last->second != drawing || group.Ops().empty()) {
        targets.resize(targetsBefore);
        objectsDrawn = drawnBefore;
        return false;
    }
    const Transform& t = o.transform;
    const float cx = s.cx + t.localPosition.x * s.scale, cy = s.cy - t.localPosition.y * s.scale;
    const float k = pose.scale, dx = pose.dx * t.size.x * s.scale * t.localScale.x * pose.scale;
    auto moved = [&](float x, float y, float& ox, float& oy) {
        ox = cx + (x - cx) * k + dx;
        oy = cy + (y - cy) * k;
    };
    // The controls take taps where the player sees them: moved with the picture.
    for (size_t i = targetsBefore; i < targets.size(); ++i) {
        HitTarget& h = targets[i];
        moved(h.left, h.top, h.left, h.top);
        moved(h.right, h.bottom, h.right, h.bottom);
    }
    // A moving object wholly off the canvas (a card scrolled out of view) is not made a picture.
    const SDL_FRect b = group.Bounds();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    moved(b.x, b.y, x0, y0);
    moved(b.x + b.w, b.y + b.h, x1, y1);
    if (x1 <= 0 || y1 <= 0 || x0 >= kCanvasW || y0 >= kCanvasH) return true;
    const Painter::GroupPicture picture = painter.Group(group);
    if (!picture.texture) return true;
    moved(picture.at.x, picture.at.y, x0, y0);
    moved(picture.at.x + picture.at.w, picture.at.y + picture.at.h, x1, y1);
    painter.SetMotionScale(1);
    painter.DrawQuad({(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0, 0, 1, {1, 1, 1, pose.alpha}}, picture.texture);
    return true;
}

void SceneDrawer::Visit(Engine& engine, GameObject& o, State s) {
    if (o.IsDestroyed() || !o.activeSelf()) return;
    const Transform& t = o.transform;
    // The parent's scale carries to the children's offsets as well as their sizes.
    float cx = s.cx + t.localPosition.x * s.scale;
    float cy = s.cy - t.localPosition.y * s.scale;
    float scaleX = s.scale * t.localScale.x, scaleY = s.scale * t.localScale.y;
    State mine = s;
    mine.angle += t.localEulerAngles.z;

    // A look that moves the object moves it whole; a glow leaves it still and rings it.
    MotionPose pose;
    const ClipLook* look = nullptr;
    if (auto* anim = o.GetComponent<Animation>();
        anim && s.rest != &o && anim->isActiveAndEnabled() && anim->isPlaying()) {
        const AnimationClip* clip = engine.library.Animation(anim->clip());
        look = &looks.For(engine.library, anim->clip());
        pose = PoseAt(*look, anim->time(), clip ? clip->length : 0);
        if (pose.Moves()) {
            if (grouping && !s.grouped) {
                if (VisitGroup(engine, o, s, pose)) return;
                mine.grouped = true;
            }
            scaleX *= pose.scale;
            scaleY *= pose.scale;
            mine.motion *= pose.scale;
            cx += pose.dx * t.size.x * scaleX;
            mine.alpha *= pose.alpha;
        }
    }
    const float w = t.size.x * scaleX, h = t.size.y * scaleY;
    painter.SetMotionScale(mine.motion);
    mine.cx = cx;
    mine.cy = cy;
    mine.scale = std::sqrt(std::fabs(scaleX * scaleY));

    auto* button = o.GetComponent<Button>();
    if (button) {
        // A button looks as it can be used itself, whatever the button around it (a priced
        // item's Sell button on a slot whose own button is off).
        mine.button = button;
        mine.grey = 0;
        mine.dim = 1;
        mine.buttonAlpha = 1;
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

    if (auto* image = o.GetComponent<Image>(); image && image->enabled) {
        const Quad q{cx, cy, w, h, mine.angle, image->filled ? image->fillAmount : 1.f, Look(image->color, mine)};
        if (image->sprite.empty())
            painter.DrawQuad(q);
        else
            pictures.Draw(image->sprite, q);
        drew = image->color.a > 0 || !image->sprite.empty();
        // A picture or panel takes the taps on it, even a transparent one (an invisible hit
        // area, or a sheet that shields what is under a pop-up): for its button, or for nothing.
        HitTarget hit = rect;
        if (!image->raycastTarget) {
            hit.kind = HitTarget::Kind::Picture;
        } else if (mine.button) {
            hit.kind = HitTarget::Kind::Button;
            hit.button = mine.button;
        }
        AddTarget(hit, s);
    }
    if (button && (!o.GetComponent<Image>() || !o.GetComponent<Image>()->enabled)) {
        HitTarget hit = rect;
        hit.kind = HitTarget::Kind::Button;
        hit.button = button;
        AddTarget(hit, s);
    }
    if (auto* slider = o.GetComponent<Slider>(); slider && slider->enabled) {
        const bool vertical = h > w;
        const float range = slider->maxValue - slider->minValue;
        const float u = range != 0 ? std::clamp((slider->value() - slider->minValue) / range, 0.f, 1.f) : 0.f;
        const float thick = (vertical ? w : h) * 0.35f;
        const Color track = Look({0.12f, 0.14f, 0.18f, 0.85f}, mine), fill = Look({0.96f, 0.77f, 0.26f, 1}, mine);
        if (vertical) {
            painter.DrawRoundRect(cx, cy, thick, h, thick / 2, track);
            painter.DrawRoundRect(cx, cy + h / 2 - h * u / 2, thick, h * u, thick / 2, fill);
            painter.DrawCircle(cx, cy + h / 2 - h * u, w * 0.45f, Look({1, 1, 1, 1}, mine));
        } else {
            painter.DrawRoundRect(cx, cy, w, thick, thick / 2, track);
            painter.DrawRoundRect(cx - w / 2 + w * u / 2, cy, w * u, thick, thick / 2, fill);
            painter.DrawCircle(cx - w / 2 + w * u, cy, h * 0.45f, Look({1, 1, 1, 1}, mine));
        }
        HitTarget hit = rect;
        hit.kind = HitTarget::Kind::Slider;
        hit.slider = slider;
        AddTarget(hit, s);
        drew = true;
    }
    if (auto* bar = o.GetComponent<Scrollbar>(); bar && bar->enabled) {
        const bool vertical = h > w;
        const float size = std::clamp(bar->size, 0.05f, 1.f), v = std::clamp(bar->value(), 0.f, 1.f);
        painter.DrawRoundRect(cx, cy, w, h, std::min(w, h) / 2, Look({0, 0, 0, 0.25f}, mine));
        const Color handle = Look({0.9f, 0.92f, 0.95f, 0.9f}, mine);
        if (vertical) {
            // Value 1 is the top, as a list scrolled to its start.
            const float len = h * size, y = cy + h / 2 - len / 2 - (h - len) * v;
            painter.DrawRoundRect(cx, y, w * 0.8f, len, w * 0.4f, handle);
        } else {
            const float len = w * size, x = cx - w / 2 + len / 2 + (w - len) * v;
            painter.DrawRoundRect(x, cy, len, h * 0.8f, h * 0.4f, handle);
        }
        HitTarget hit = rect;
        hit.kind = HitTarget::Kind::Scrollbar;
        hit.scrollbar = bar;
        AddTarget(hit, s);
        drew = true;
    }
    if (auto* text = o.GetComponent<Text>(); text && text->enabled && !text->text.empty()) {
        LabelLook look{
            text->text, {text->color, text->fontSize, text->bold, false}, text->alignment, t.size.x, t.size.y};
        const Picture label = painter.Label(look);
        Quad q{cx, cy, w, h, mine.angle, 1, Look({1, 1, 1, 1}, mine)};
        painter.DrawLabel(label, text->alignment, q, mine.scale);
        drew = drew || label.texture;
    }
    if (drew) ++objectsDrawn;

    // A scroll view's entries are drawn, and take taps, only inside its rect.
    auto* view = o.GetComponent<ScrollView>();
    const bool clips = view && view->enabled;
    if (clips) {
        HitTarget area = rect;
        area.kind = HitTarget::Kind::Scroll;
        area.scroll = view;
        AddTarget(area, s);
        mine.clipLeft = std::max(s.clipLeft, rect.left);
        mine.clipTop = std::max(s.clipTop, rect.top);
        mine.clipRight = std::min(s.clipRight, rect.right);
        mine.clipBottom = std::min(s.clipBottom, rect.bottom);
        mine.within = view;
        painter.PushClip(mine.clipLeft, mine.clipTop, mine.clipRight, mine.clipBottom);
    }
    for (size_t i = 0; i < o.Children().size(); ++i) Visit(engine, *o.Children()[i], mine);
    if (clips) painter.PopClip();

    if (auto* particles = o.GetComponent<ParticleEffect>(); particles && particles->isPlaying()) {
        painter.SetMotionScale(mine.motion);
        DrawCoins(engine, *particles, cx, cy, mine.scale);
    }
    if (look && pose.glow > 0 && mine.angle == 0) {
        painter.SetMotionScale(mine.motion);
        const Color c = look->color;
        painter.DrawGlow(cx, cy, w, h, std::min(std::fabs(w), std::fabs(h)) * look->corner, look->width * mine.scale,
                         {c.r, c.g, c.b, c.a * pose.glow * mine.alpha});
    }
}

// A burst of coins thrown up and out from the effect's object, falling back under gravity and
// fading at the end of the effect. The spread comes from the coin's index, never from the
// game's random source, so drawing leaves the game's draws unchanged.
void SceneDrawer::DrawCoins(Engine& engine, ParticleEffect& p, float cx, float cy, float scale) {
    Burst& b = bursts[&p];
    if (b.playCount != p.playCount) {
        b.playCount = p.playCount;
        b.started = engine.time;
    }
    const float t = static_cast<float>(engine.time - b.started);
    const float duration = std::max(0.1f, p.duration);
    const float fade = std::clamp((duration - t) / (duration * 0.3f), 0.f, 1.f);
    constexpr int kCoins = 16;
    for (int i = 0; i < kCoins; ++i) {
        // Even angles over the fan, speeds scattered by a hash of the coin's number.
        const float k = static_cast<float>(i + p.playCount);
        const float angle = (25.f + 130.f * (k * 0.618034f - std::floor(k * 0.618034f))) * kPi / 180.f;
        const float h = std::sin(k * 12.9898f) * 43758.5453f;
        const float speed = (320.f + 340.f * (h - std::floor(h))) * scale;
        const float x = cx + std::cos(angle) * speed * t;
        const float y = cy - std::sin(angle) * speed * t + 0.5f * 1100.f * scale * t * t;
        const float size = 34.f * scale;
        if (pictures.Describe(kCoinPicture).known)
            pictures.Draw(kCoinPicture, {x, y, size, size, t * 360.f * (i % 3 ? 1.f : -1.f), 1, {1, 1, 1, fade}});
        else
            painter.DrawCircle(x, y, size / 2, {0.98f, 0.8f, 0.2f, fade});
    }
}

void SceneDrawer::AddTarget(HitTarget hit, const State& s) {
    sb::AddTarget(targets, hit, {s.clipLeft, s.clipTop, s.clipRight, s.clipBottom, s.within});
}

const HitTarget* SceneDrawer::TargetAt(float x, float y) const { return sb::TargetAt(targets, x, y); }

ScrollView* SceneDrawer::ScrollAt(float x, float y) const { return sb::ScrollAt(targets, x, y); }

}  // namespace sb
