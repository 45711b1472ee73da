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
    if (hit.right - hit.left < minW || hit.bottom - hit.top < minH || hit.left >= hit.right || hit.top >= hit.bottom)
        return;
    hit.within = clip.within;
    targets.push_back(hit);
}

const HitTarget* TargetAt(const std::vector<HitTarget>& targets, float x, float y) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (!it->Contains(x, y) || it->kind == HitTarget::Kind::Scroll || it->kind == HitTarget::Kind::Picture)
            continue;
        if (it->kind == HitTarget::Kind::Blocker) return nullptr;
        return &*it;
    }
    return nullptr;
}

ScrollView* ScrollAt(const std::vector<HitTarget>& targets, float x, float y) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (!it->Contains(x, y)) continue;
        if (it->kind == HitTarget::Kind::Scroll) return it->scroll;
        return it->within;
    }
    return nullptr;
}

}  // namespace sb
