/*
 * Turns the scene into one flat list of drawing operations per frame and, in the same walk,
 * rebuilds the areas that take taps. Draw goes through the active scene's roots and then the
 * surviving objects'; Visit goes down each tree, parent first, and hands every child a copy of the
 * state it inherits: place, scale, angle, tints, enclosing button and clip. Descriptions of
 * pictures are cached by path, and the start of each coin burst is kept from frame to frame. The
 * output list and the pressed buttons are borrowed for the length of Draw, so the helpers that
 * write operations work only inside it.
 */
#include "frontends/web/WebDrawer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "frontends/sdl/ContentColors.h"
#include "frontends/sdl/Motion.h"
#include "frontends/sdl/RichText.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace sb::web {
namespace {
constexpr float kCanvasW = 1280, kCanvasH = 720;
constexpr float kPi = 3.14159265f;
constexpr std::string_view kItems = "Level1/";
const std::string kCoinPicture = "ui/coin";

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A value of the wrong type counts as missing, so a slip in the content files gives the fallback
// instead of an exception.
std::string StringOr(const Json& j, const char* key, std::string fallback) {
    if (!j.contains(key) || !j[key].is_string()) return fallback;
    return j[key].get<std::string>();
}
}  // namespace

// Greys first, then dims, then fades. Pure red at grey 0.7 and dim 0.85 has lightness 0.3, is
// mixed to (0.51, 0.21, 0.21) and dimmed to about (0.43, 0.18, 0.18).
Color WebDrawer::Look(Color c, const State& s) const {
    if (s.grey > 0) {
        const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = Mix(c, {l, l, l, c.a}, s.grey);
    }
    return {c.r * s.dim, c.g * s.dim, c.b * s.dim, c.a * s.alpha * s.buttonAlpha};
}

void WebDrawer::Draw(Engine& engine, const std::vector<Button*>& pressedButtons, DrawList& list) {
    out = &list;
    pressed = &pressedButtons;
    targets.clear();
    objectsDrawn = 0;
    // Bursts are keyed by the address of their particle effect. After a scene load a new effect
    // may sit at an old address and would take over its start time, so the map is emptied.
    if (sceneLoads != engine.sceneLoadCount) {
        sceneLoads = engine.sceneLoadCount;
        bursts.clear();
    }
    const State root{kCanvasW / 2, kCanvasH / 2, 1, 1, 0, 1, 0, 1, nullptr, {}};
    for (Scene* scene : {engine.activeScene(), &engine.Survivors()}) {
        if (!scene) continue;
        for (size_t i = 0; i < scene->Roots().size(); ++i) Visit(engine, *scene->Roots()[i], root);
    }
    list.Begin(Op::End);
    pressed = nullptr;
    out = nullptr;
}

// An operation is its code followed by its values in a fixed order. Whatever reads the list has to
// take them in the same order, so a change to one of these helpers needs the same change in the
// reader.
void WebDrawer::Rect(const Quad& q) {
    out->Begin(Op::Rect);
    for (float v : {q.cx, q.cy, q.w, q.h, q.angle, q.fill}) out->Add(v);
    out->Add(q.color);
}

void WebDrawer::Round(float cx, float cy, float w, float h, float radius, Color c, float angle) {
    out->Begin(Op::Round);
    for (float v : {cx, cy, w, h, radius, angle}) out->Add(v);
    out->Add(c);
}

void WebDrawer::Circle(float cx, float cy, float radius, Color c) {
    out->Begin(Op::Circle);
    for (float v : {cx, cy, radius}) out->Add(v);
    out->Add(c);
}

void WebDrawer::Emoji(const std::string& emoji, float cx, float cy, float size, float angle, float alpha) {
    out->Begin(Op::Emoji);
    out->AddText(emoji);
    for (float v : {cx, cy, size, angle, alpha}) out->Add(v);
}

// The font size and boxW by boxH are in the object's own units, with the scale sent beside them,
// while `rect` is already in canvas units.
void WebDrawer::Label(const std::string& text, Color color, int size, bool bold, int align, float boxW, float boxH,
                      const Quad& rect, float scale) {
    const auto spans = ParseRichText(text, {color, size, bold, false});
    out->Begin(Op::Label);
    for (float v : {static_cast<float>(align), rect.cx, rect.cy, rect.w, rect.h, rect.angle, scale, boxW, boxH})
        out->Add(v);
    out->Add(rect.color);
    // The count goes before the spans because their number varies and nothing marks the last one.
    out->Add(static_cast<float>(spans.size()));
    for (const auto& span : spans) {
        out->AddText(span.text);
        out->Add(span.style.color);
        out->Add(static_cast<float>(span.style.size));
        // Three flags packed in one number: 1 bold, 2 italic, 4 line break; a bold span with a
        // line break is 5.
        out->Add(
            static_cast<float>((span.style.bold ? 1 : 0) | (span.style.italic ? 2 : 0) | (span.lineBreak ? 4 : 0)));
    }
}

const WebDrawer::Picture& WebDrawer::Describe(Engine& engine, const std::string& path) {
    // Paths that were not found are cached too, so the warning below is logged once per path and
    // not every frame.
    if (auto it = pictures.find(path); it != pictures.end()) return it->second;
    Picture d;
    if (Library::IsSafeResourcePath(path)) {
        const Json* pics = engine.library.Pictures();
        if (pics && pics->is_object() && pics->contains(path) && (*pics)[path].is_object()) {
            const Json& j = (*pics)[path];
            d.known = true;
            d.layered = j.contains("layers");
            d.emoji = StringOr(j, "emoji", "");
            d.color = ContentColor(j.contains("color") ? j["color"] : Json(), d.color);
            // Without a shape, a visible colour gives a round panel and a transparent one gives
            // none. A shape name not listed below also means none.
            const std::string shape = StringOr(j, "shape", d.color.a > 0 ? "round" : "none");
            d.shape = shape == "box"       ? Shape::Box
                      : shape == "round"   ? Shape::Round
                      : shape == "circle"  ? Shape::Circle
                      : shape == "shutter" ? Shape::Shutter
                                           : Shape::None;
            d.label = StringOr(j, "label", "");
        } else if (path.starts_with(kItems)) {
            const std::string id = path.substr(kItems.size());
            const Json* items = engine.library.ContentFile("items.json");
            if (items && items->is_object() && items->contains(id) && (*items)[id].is_object()) {
                const Json& item = (*items)[id];
                d.known = true;
                d.emoji = StringOr(item, "emoji", "");
                d.label = StringOr(item, "name", id);
                // An item without an emoji gets a coloured box, on which DrawPicture then writes
                // its name.
                if (d.emoji.empty()) {
                    d.shape = Shape::Round;
                    d.color = ItemBoxColor(id);
                }
            }
        }
    }
    if (!d.known) Log::Warning("No picture for " + path + " in content/pictures.json; drawn as a panel");
    return pictures.emplace(path, std::move(d)).first->second;
}

void WebDrawer::DrawPicture(Engine& engine, const std::string& path, const Quad& shown) {
    const Picture& d = Describe(engine, path);
    if (!d.known) return Rect(shown);
    Quad q = shown;
    // Most shapes have no fill of their own, so a part-filled picture is drawn whole behind a
    // clip: 200 wide at fill 0.25 shows the left 50. The fill is then set to 1, or the shapes that
    // do use it would be cut twice.
    const bool clipped = q.fill < 1;
    if (clipped) {
        const float width = std::ceil(q.w * std::max(0.f, q.fill));
        // Leaves before the clip is opened, so no Unclip is owed.
        if (width <= 0) return;
        out->Begin(Op::Clip);
        // The top is rounded down, which can move it up by almost one unit; the extra unit of
        // height keeps the bottom edge inside.
        for (float v : {std::floor(q.cx - q.w / 2), std::floor(q.cy - q.h / 2), width, std::ceil(q.h) + 1}) out->Add(v);
        q.fill = 1;
    }
    if (d.layered) {
        out->Begin(Op::Picture);
        out->AddText(path);
        for (float v : {q.cx, q.cy, q.w, q.h, q.angle}) out->Add(v);
        out->Add(q.color);
        // This branch returns early and has to close the clip itself, or it would cut everything
        // drawn afterwards.
        if (clipped) out->Begin(Op::Unclip);
        return;
    }
    const Color back = Times(d.color, q.color);
    const float side = std::min(q.w, q.h);
    switch (d.shape) {
        case Shape::None:
            break;
        case Shape::Box:
            Rect({q.cx, q.cy, q.w, q.h, q.angle, q.fill, back});
            break;
        case Shape::Round:
            Round(q.cx, q.cy, q.w, q.h, side * 0.15f, back, q.angle);
            break;
        case Shape::Circle:
            Circle(q.cx, q.cy, side / 2, back);
            break;
        case Shape::Shutter: {
            Rect({q.cx, q.cy, q.w, q.h, q.angle, q.fill, back});
            const Color gap = Times({0.35f, 0.35f, 0.38f, 1}, back);
            // One slat for each 22 units of height, but at least four: a height of 220 gives 10
            // slats and 9 gap lines, a height of 60 still gives 3 lines.
            const int slats = std::max(4, static_cast<int>(q.h / 22));
            for (int i = 1; i < slats; ++i) {
                const float y = q.cy - q.h / 2 + q.h * static_cast<float>(i) / static_cast<float>(slats);
                Rect({q.cx, y, q.w * q.fill, std::max(2.f, q.h / 120.f), 0, 1, gap});
            }
            break;
        }
    }
    if (!d.emoji.empty()) {
        // An emoji has its own colours, so only the opacity of the tint reaches it.
        Emoji(d.emoji, q.cx, q.cy, side * 0.86f, q.angle, q.color.a);
    } else if (!d.label.empty()) {
        // With no shape there is nothing behind the white letters, so a box in a colour taken from
        // the label goes under them.
        if (d.shape == Shape::None)
            Round(q.cx, q.cy, q.w, q.h, side * 0.15f, Times(ItemBoxColor(d.label), q.color), q.angle);
        // The letters are a fifth of the shorter side, held between 10 and 40: a side of 100 gives
        // size 20.
        Label(d.label, {1, 1, 1, q.color.a}, std::clamp(static_cast<int>(side / 5), 10, 40), true, 1, q.w * 0.9f,
              q.h * 0.9f, {q.cx, q.cy, q.w, q.h, q.angle, 1, {1, 1, 1, 1}}, 1);
    }
    if (clipped) out->Begin(Op::Unclip);
}

void WebDrawer::Visit(Engine& engine, GameObject& o, State s) {
    // Returning here skips the children as well, so a hidden object's whole subtree neither draws
    // nor takes taps.
    if (o.IsDestroyed() || !o.activeSelf()) return;
    const Transform& t = o.transform;
    float cx = s.cx + t.localPosition.x * s.scale;
    // Scene y points up and canvas y down, hence the minus: a root object at (0, 100) lands at
    // (640, 260).
    float cy = s.cy - t.localPosition.y * s.scale;
    float scaleX = s.scale * t.localScale.x, scaleY = s.scale * t.localScale.y;
    State mine = s;
    mine.angle += t.localEulerAngles.z;

    MotionPose pose;
    const ClipLook* look = nullptr;
    if (auto* anim = o.GetComponent<Animation>(); anim && anim->isActiveAndEnabled() && anim->isPlaying()) {
        const AnimationClip* clip = engine.library.Animation(anim->clip());
        look = &looks.For(engine.library, anim->clip());
        pose = PoseAt(*look, anim->time(), clip ? clip->length : 0);
        scaleX *= pose.scale;
        scaleY *= pose.scale;
        // The shift is a fraction of the object's own width after scaling: 0.5 on an object 200
        // wide moves it 100. Children start from the moved centre and inherit the scale and the
        // fading.
        cx += pose.dx * t.size.x * scaleX;
        mine.alpha *= pose.alpha;
    }
    const float w = t.size.x * scaleX, h = t.size.y * scaleY;
    mine.cx = cx;
    mine.cy = cy;
    // Children inherit a single scale, the geometric mean of the two: 2 by 0.5 gives 1. The
    // absolute value keeps the root valid for a mirrored object, whose scale is negative on one
    // axis.
    mine.scale = std::sqrt(std::fabs(scaleX * scaleY));

    auto* button = o.GetComponent<Button>();
    if (button) {
        // A button looks as it can be used itself, whatever the button around it.
        mine.button = button;
        mine.grey = 0;
        mine.dim = 1;
        mine.buttonAlpha = 1;
        // The first case that holds wins, so a button that is disabled or not interactable never
        // looks pressed.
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
    // A mirrored object has a negative width or height; the absolute values keep left below right
    // and top below bottom.
    HitTarget rect{HitTarget::Kind::Blocker, cx - std::fabs(w) / 2, cy - std::fabs(h) / 2, cx + std::fabs(w) / 2,
                   cy + std::fabs(h) / 2};
    rect.object = &o;
    bool drew = false;

    auto* image = o.GetComponent<Image>();
    if (image && image->enabled) {
        const Quad q{cx, cy, w, h, mine.angle, image->filled ? image->fillAmount : 1.f, Look(image->color, mine)};
        if (image->sprite.empty())
            Rect(q);
        else
            DrawPicture(engine, image->sprite, q);
        // A fully transparent panel without a picture does not count as drawn, though it still
        // becomes a tap target below.
        drew = image->color.a > 0 || !image->sprite.empty();
        // A picture or panel takes the taps on it, even a transparent one, for its button or
        // for nothing, unless it is one that takes no taps.
        HitTarget hit = rect;
        if (!image->raycastTarget) {
            hit.kind = HitTarget::Kind::Picture;
        } else if (mine.button) {
            // This is the nearest button at or above the object, so a tap on an icon inside a
            // button goes to that button. With none, the target stays a Blocker.
            hit.kind = HitTarget::Kind::Button;
            hit.button = mine.button;
        }
        AddTarget(targets, hit, s.clip);
    }
    // A button without a visible image would otherwise have no target of its own.
    if (button && (!image || !image->enabled)) {
        HitTarget hit = rect;
        hit.kind = HitTarget::Kind::Button;
        hit.button = button;
        AddTarget(targets, hit, s.clip);
    }
    if (auto* slider = o.GetComponent<Slider>(); slider && slider->enabled) {
        const bool vertical = h > w;
        const float range = slider->maxValue - slider->minValue;
        // A slider whose ends are equal would divide by zero; it is shown empty.
        const float u = range != 0 ? std::clamp((slider->value() - slider->minValue) / range, 0.f, 1.f) : 0.f;
        const float thick = (vertical ? w : h) * 0.35f;
        const Color track = Look({0.12f, 0.14f, 0.18f, 0.85f}, mine), fill = Look({0.96f, 0.77f, 0.26f, 1}, mine);
        if (vertical) {
            Round(cx, cy, thick, h, thick / 2, track);
            // The fill grows from the bottom. At u 0.25, height 200 and centre y 300 it is 50 high
            // around y 375, and the knob sits on its upper end at y 350.
            Round(cx, cy + h / 2 - h * u / 2, thick, h * u, thick / 2, fill);
            Circle(cx, cy + h / 2 - h * u, w * 0.45f, Look({1, 1, 1, 1}, mine));
        } else {
            Round(cx, cy, w, thick, thick / 2, track);
            Round(cx - w / 2 + w * u / 2, cy, w * u, thick, thick / 2, fill);
            Circle(cx - w / 2 + w * u, cy, h * 0.45f, Look({1, 1, 1, 1}, mine));
        }
        HitTarget hit = rect;
        hit.kind = HitTarget::Kind::Slider;
        hit.slider = slider;
        AddTarget(targets, hit, s.clip);
        drew = true;
    }
    if (auto* bar = o.GetComponent<Scrollbar>(); bar && bar->enabled) {
        const bool vertical = h > w;
        // The lower limit keeps a handle in sight however long the list is.
        const float size = std::clamp(bar->size, 0.05f, 1.f), v = std::clamp(bar->value(), 0.f, 1.f);
        Round(cx, cy, w, h, std::min(w, h) / 2, Look({0, 0, 0, 0.25f}, mine));
        const Color handle = Look({0.9f, 0.92f, 0.95f, 0.9f}, mine);
        if (vertical) {
            // The handle travels only the length it leaves free. With height 200 and size 0.25 it
            // is 50 long, and its centre goes from 75 below the middle at value 0 to 75 above it
            // at value 1.
            const float len = h * size, y = cy + h / 2 - len / 2 - (h - len) * v;
            Round(cx, y, w * 0.8f, len, w * 0.4f, handle);
        } else {
            const float len = w * size, x = cx - w / 2 + len / 2 + (w - len) * v;
            Round(x, cy, len, h * 0.8f, h * 0.4f, handle);
        }
        HitTarget hit = rect;
        hit.kind = HitTarget::Kind::Scrollbar;
        hit.scrollbar = bar;
        AddTarget(targets, hit, s.clip);
        drew = true;
    }
    if (auto* text = o.GetComponent<Text>(); text && text->enabled && !text->text.empty()) {
        // The text keeps its own colour, and the button's and animation's tints travel in the
        // rect's colour, since rich text may give each span a different colour.
        Label(text->text, text->color, text->fontSize, text->bold, text->alignment, t.size.x, t.size.y,
              {cx, cy, w, h, mine.angle, 1, Look({1, 1, 1, 1}, mine)}, mine.scale);
        drew = true;
    }
    if (drew) ++objectsDrawn;

    // A scroll view's entries are drawn, and take taps, only inside its rect.
    auto* view = o.GetComponent<ScrollView>();
    const bool clips = view && view->enabled;
    if (clips) {
        HitTarget area = rect;
        area.kind = HitTarget::Kind::Scroll;
        area.scroll = view;
        // The view's own area is cut by the clip around it and is added before its entries; the
        // narrower clip is for the children.
        AddTarget(targets, area, s.clip);
        mine.clip = s.clip.Inside(rect, view);
        out->Begin(Op::Clip);
        // A view scrolled out of the clip around it can leave right below left; the size is then
        // 0, not negative.
        for (float v : {mine.clip.left, mine.clip.top, std::max(0.f, mine.clip.right - mine.clip.left),
                        std::max(0.f, mine.clip.bottom - mine.clip.top)})
            out->Add(v);
    }
    for (size_t i = 0; i < o.Children().size(); ++i) Visit(engine, *o.Children()[i], mine);
    // Closed before the coins and the glow, so the view's own rect does not cut them.
    if (clips) out->Begin(Op::Unclip);

    if (auto* particles = o.GetComponent<ParticleEffect>(); particles && particles->isPlaying())
        DrawCoins(engine, *particles, cx, cy, mine.scale);
    // A glow leaves the object still and rings it, over its children, as in the window: in
    // the window's twelve strengths, its radius no more than half the shorter side.
    if (look && pose.glow > 0 && mine.angle == 0) {
        // Only an object at angle 0 is ringed. Strengths snap to twelfths: 0.5 stays 0.5, while
        // 0.03 rounds to 0 and draws nothing.
        const float strength = std::round(std::clamp(look->color.a * pose.glow * mine.alpha, 0.f, 1.f) * 12) / 12;
        const float fw = std::fabs(w), fh = std::fabs(h);
        // For 200 by 40 a corner of 0.25 gives radius 10; a corner of 0.6 would give 24 and is
        // held to 19.
        const float radius = std::max(1.5f, std::min(std::min(fw, fh) * look->corner, std::min(fw, fh) / 2 - 1));
        if (strength > 0) {
            out->Begin(Op::Glow);
            for (float v : {cx, cy, fw, fh, radius, std::clamp(look->width * mine.scale, 1.f, 64.f)}) out->Add(v);
            out->Add(Color{look->color.r, look->color.g, look->color.b, strength});
        }
    }
}

// The window's burst of coins, to the same formula, so that both show the same throw.
void WebDrawer::DrawCoins(Engine& engine, ParticleEffect& p, float cx, float cy, float scale) {
    Burst& b = bursts[&p];
    // A changed play count means the effect was started again, so its clock restarts.
    if (b.playCount != p.playCount) {
        b.playCount = p.playCount;
        b.started = engine.time;
    }
    const float t = static_cast<float>(engine.time - b.started);
    const float duration = std::max(0.1f, p.duration);
    // Opaque for the first 70% of the time, then fading to nothing: with a duration of 2, the
    // opacity at 1.7 is 0.5.
    const float fade = std::clamp((duration - t) / (duration * 0.3f), 0.f, 1.f);
    constexpr int kCoins = 16;
    for (int i = 0; i < kCoins; ++i) {
        // Each coin's throw is worked out from its number alone, so it keeps to one path from
        // frame to frame with nothing stored. Adding the play count makes the next burst differ.
        const float k = static_cast<float>(i + p.playCount);
        // Steps of the golden ratio spread the angles evenly between 25 and 155 degrees, all
        // upwards: k = 1 gives about 105.
        const float angle = (25.f + 130.f * (k * 0.618034f - std::floor(k * 0.618034f))) * kPi / 180.f;
        // The fractional part of this large sine serves as a repeatable scatter between 0 and 1,
        // for speeds from 320 to 660 before scaling.
        const float h = std::sin(k * 12.9898f) * 43758.5453f;
        const float speed = (320.f + 340.f * (h - std::floor(h))) * scale;
        const float x = cx + std::cos(angle) * speed * t;
        // Canvas y grows downwards, so the throw is subtracted and the fall, which grows with the
        // square of the time, is added.
        const float y = cy - std::sin(angle) * speed * t + 0.5f * 1100.f * scale * t * t;
        const float size = 34.f * scale;
        // Every third coin spins the other way. Without a coin picture, plain gold discs follow
        // the same paths.
        if (Describe(engine, kCoinPicture).known)
            DrawPicture(engine, kCoinPicture, {x, y, size, size, t * 360.f * (i % 3 ? 1.f : -1.f), 1, {1, 1, 1, fade}});
        else
            Circle(x, y, size / 2, {0.98f, 0.8f, 0.2f, fade});
    }
}

}  // namespace sb::web
