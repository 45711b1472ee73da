/*
 * Keeps drawn rects in draw order and decides which control a point reaches by looking from the
 * end of the list, where the top-most lies. AddTarget fills the list with clipped rects. TargetAt
 * and ScrollAt go from a point to what is there, while ReachablePoint and ReachableButton go from
 * a control to a point that hits it, testing points with Reaches. The HitTarget pointers handed
 * back point into the caller's vector, so it must not change while they are in use.
 */
#include "frontends/common/HitTargets.h"

#include <algorithm>
#include <cmath>

#include "frontends/common/SceneCanvas.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace sb {

// A view lying wholly outside this clip gives a left beyond the right or a top beyond the bottom;
// AddTarget then drops whatever is inside.
TargetClip TargetClip::Inside(const HitTarget& r, ScrollView* view) const {
    return {std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom), view};
}

void AddTarget(std::vector<HitTarget>& targets, HitTarget hit, const TargetClip& clip) {
    const HitTarget full = hit;
    hit.left = std::max(hit.left, clip.left);
    hit.top = std::max(hit.top, clip.top);
    hit.right = std::min(hit.right, clip.right);
    hit.bottom = std::min(hit.bottom, clip.bottom);
    // A control cut down to a sliver at a list's edge is not one a player can see to tap.
    const float minW = std::min(24.f, full.right - full.left), minH = std::min(24.f, full.bottom - full.top);
    // A 100-unit-wide button with 20 units showing is dropped, as it needs 24, while one only 10
    // wide must show in full. The last two tests catch rects of no size, whose minimum is 0.
    if (hit.right - hit.left < minW || hit.bottom - hit.top < minH || hit.left >= hit.right || hit.top >= hit.bottom)
        return;
    // The clip travels with the target so that AreaOf can later grow it without leaving the scroll
    // view.
    hit.within = clip.within;
    hit.clipLeft = clip.left;
    hit.clipTop = clip.top;
    hit.clipRight = clip.right;
    hit.clipBottom = clip.bottom;
    targets.push_back(hit);
}

HitArea AreaOf(const HitTarget& t, float minSize) {
    HitArea a{t.left, t.top, t.right, t.bottom};
    if (!t.IsControl() || !(minSize > 0)) return a;
    // With left 100, right 120 and minSize 44, the middle is 110 and the side becomes 88 to 132,
    // cut where the clip ends.
    if (a.right - a.left < minSize) {
        const float mid = (a.left + a.right) / 2;
        a.left = std::max(t.clipLeft, mid - minSize / 2);
        a.right = std::min(t.clipRight, mid + minSize / 2);
    }
    if (a.bottom - a.top < minSize) {
        const float mid = (a.top + a.bottom) / 2;
        a.top = std::max(t.clipTop, mid - minSize / 2);
        a.bottom = std::min(t.clipBottom, mid + minSize / 2);
    }
    return a;
}

namespace {
// The top-most target at a point that takes taps (a control or a blocking panel), by index; -1
// when none.
long TopAt(const std::vector<HitTarget>& targets, float x, float y) {
    // The index is signed so that the countdown can pass 0; an empty list starts at -1 and skips
    // the loop.
    for (long i = static_cast<long>(targets.size()) - 1; i >= 0; --i) {
        const HitTarget& t = targets[static_cast<size_t>(i)];
        if (t.kind != HitTarget::Kind::Scroll && t.kind != HitTarget::Kind::Picture && t.Contains(x, y)) return i;
    }
    return -1;
}
// Compares the controls, not the rects, as one control may be recorded more than once. Without the
// null tests, two targets that both lack a button would count as the same.
bool SameControl(const HitTarget& a, const HitTarget& b) {
    return (a.button && a.button == b.button) || (a.slider && a.slider == b.slider) ||
           (a.scrollbar && a.scrollbar == b.scrollbar);
}
}  // namespace

const HitTarget* TargetAt(const std::vector<HitTarget>& targets, float x, float y, float minSize) {
    const long top = TopAt(targets, x, y);
    if (top >= 0 && targets[static_cast<size_t>(top)].IsControl()) return &targets[static_cast<size_t>(top)];
    if (!(minSize > 0)) return nullptr;
    // Only what is drawn above the panel under the point grows over it; the nearest wins.
    const HitTarget* best = nullptr;
    float bestDistance = 0;
    // When TopAt found a panel, the search starts just above it; when it found nothing, top is -1
    // and the search starts at 0.
    for (size_t i = static_cast<size_t>(top + 1); i < targets.size(); ++i) {
        const HitTarget& t = targets[i];
        if (!t.IsControl()) continue;
        const HitArea a = AreaOf(t, minSize);
        if (x < a.left || x > a.right || y < a.top || y > a.bottom) continue;
        // Each term is 0 while the point lies within the rect on that axis. A point 3 units left
        // of it and 4 below gives 9 + 16 = 25; the square is enough for comparing.
        const float dx = std::max({t.left - x, 0.f, x - t.right}), dy = std::max({t.top - y, 0.f, y - t.bottom});
        const float distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) best = &t, bestDistance = distance;
    }
    return best;
}

ScrollView* ScrollAt(const std::vector<HitTarget>& targets, float x, float y) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (!it->Contains(x, y)) continue;
        if (it->kind == HitTarget::Kind::Scroll) return it->scroll;
        // The top-most target decides, whatever its kind. A picture or panel inside a list moves
        // that list, and one outside a scroll view gives null even if a list lies beneath it.
        return it->within;
    }
    return nullptr;
}

std::string Describe(const HitTarget& t) {
    std::string what;
    const std::vector<Listener>* listeners = t.button   ? &t.button->onClick
                                             : t.slider ? &t.slider->onValueChanged
                                                        : nullptr;
    // Only the first listener is named. A scroll bar, having no list chosen above, is described by
    // its path alone.
    if (listeners && !listeners->empty() && listeners->front().target)
        what = std::string(listeners->front().target->TypeName()) + "." + listeners->front().operation + " ";
    return what + "(" + (t.object ? t.object->Path() : std::string("?")) + ")";
}

const HitTarget* DrawnRect(const std::vector<HitTarget>& targets, const Button* b, const Slider* s) {
    for (const auto& t : targets)
        if ((b && t.button == b) || (s && t.slider == s)) return &t;
    return nullptr;
}

bool Reaches(const std::vector<HitTarget>& targets, const HitTarget& own, float x, float y, std::string& why) {
    if (x < 0 || y < 0 || x > kCanvasWidth || y > kCanvasHeight) return why = "is off the canvas", false;
    const long top = TopAt(targets, x, y);
    if (top < 0) return why = "is not drawn", false;
    const HitTarget& t = targets[static_cast<size_t>(top)];
    if (SameControl(own, t)) return true;
    return why = "is covered by " + Describe(t), false;
}

bool ReachablePoint(const std::vector<HitTarget>& targets, const HitTarget& own, float& x, float& y,
                    std::string& why) {
    const float cx = (own.left + own.right) / 2, cy = (own.top + own.bottom) / 2;
    // A failure here leaves the centre's reason in `why`; the grid search below writes to
    // `ignored` so that this reason survives.
    if (Reaches(targets, own, cx, cy, why)) return x = cx, y = cy, true;
    // A grid of points over the rect (2 units in from its edges), the nearest to the centre first.
    constexpr int kSteps = 8;
    const float l = own.left + 2, t = own.top + 2, w = own.right - own.left - 4, h = own.bottom - own.top - 4;
    // A rect 4 units or less on a side has no room for the grid, so its centre was the only
    // chance.
    if (w <= 0 || h <= 0) return false;
    float bestX = 0, bestY = 0, best = -1;
    std::string ignored;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            // Nine points per side, 81 in all: a rect 100 wide is sampled every 12 units, from 2
            // to 98.
            const float px = l + w * static_cast<float>(i) / kSteps, py = t + h * static_cast<float>(j) / kSteps;
            const float d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
            // The distance is tested first, so the target list is searched only for points that
            // would improve on the best so far.
            if ((best < 0 || d < best) && Reaches(targets, own, px, py, ignored)) best = d, bestX = px, bestY = py;
        }
    if (best < 0) return false;
    x = bestX;
    y = bestY;
    return true;
}

ButtonReach ReachableButton(const std::vector<HitTarget>& targets, const std::vector<Button*>& found,
                            const std::string& name, std::string& why) {
    for (Button* b : found) {
        const HitTarget* own = DrawnRect(targets, b, nullptr);
        std::string reason = "is not drawn";
        ButtonReach r{own};
        if (own && ReachablePoint(targets, *own, r.x, r.y, reason)) return r;
        // Only the first button's reason is reported, and it may be left in `why` even when a
        // later button is reached; callers go by the returned target.
        if (b == found.front()) why = (own ? Describe(*own) : name) + " " + reason;
    }
    return {};
}

}  // namespace sb
