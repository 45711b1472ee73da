/*
 * Records the drawn rects cut to their clip, and finds which of them a point reaches. Draw order
 * is the order of the vector, so the lookups from the top walk it backwards. A tap is tried
 * against the rects as drawn first, and only then against the enlarged areas, measured from the
 * same list. The target returned points into the caller's vector, so adding to or clearing that
 * vector may leave it dangling.
 */
#include "frontends/sdl/HitTargets.h"

#include <algorithm>

namespace sb {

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
    // The minimum follows the uncut size: a control 40 high needs 24 showing, one 10 high needs
    // all 10. The last two tests drop rects of no size, which would pass a minimum of 0.
    if (hit.right - hit.left < minW || hit.bottom - hit.top < minH || hit.left >= hit.right || hit.top >= hit.bottom)
        return;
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
    if (a.right - a.left < minSize) {
        const float mid = (a.left + a.right) / 2;
        // For 100..120 and a `minSize` of 44, the middle 110 gives 88..132; a clip starting at 95
        // leaves 95..132, with nothing added on the other side.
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
    for (long i = static_cast<long>(targets.size()) - 1; i >= 0; --i) {
        const HitTarget& t = targets[static_cast<size_t>(i)];
        if (t.kind != HitTarget::Kind::Scroll && t.kind != HitTarget::Kind::Picture && t.Contains(x, y)) return i;
    }
    return -1;
}
}  // namespace

const HitTarget* TargetAt(const std::vector<HitTarget>& targets, float x, float y, float minSize) {
    const long top = TopAt(targets, x, y);
    if (top >= 0 && targets[static_cast<size_t>(top)].IsControl()) return &targets[static_cast<size_t>(top)];
    if (!(minSize > 0)) return nullptr;
    // Only what is drawn above the panel under the point grows over it; the nearest wins.
    const HitTarget* best = nullptr;
    float bestDistance = 0;
    // With no target under the point, `top` is -1 and the search starts at 0.
    for (size_t i = static_cast<size_t>(top + 1); i < targets.size(); ++i) {
        const HitTarget& t = targets[i];
        if (!t.IsControl()) continue;
        const HitArea a = AreaOf(t, minSize);
        if (x < a.left || x > a.right || y < a.top || y > a.bottom) continue;
        const float dx = std::max({t.left - x, 0.f, x - t.right}), dy = std::max({t.top - y, 0.f, y - t.bottom});
        const float distance = dx * dx + dy * dy;
        // On equal distances the control drawn earlier stays.
        if (!best || distance < bestDistance) best = &t, bestDistance = distance;
    }
    return best;
}

ScrollView* ScrollAt(const std::vector<HitTarget>& targets, float x, float y) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (!it->Contains(x, y)) continue;
        if (it->kind == HitTarget::Kind::Scroll) return it->scroll;
        // Any kind of target ends the search, so a panel outside every scroll view gives null and
        // keeps a list beneath it still.
        return it->within;
    }
    return nullptr;
}

}  // namespace sb
