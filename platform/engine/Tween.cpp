/*
 * Moves values towards a target over time. TweenEngine owns the tweens and advances them once per
 * StepAll; Tween::Step turns elapsed time into a progress from 0 to 1, and each subclass's Apply
 * writes the value for that progress. Start values are captured when the tween is created, not at
 * its first step. Ending and killing only set flags; StepAll removes the tweens afterwards, so the
 * reference a creating call returns is good only until then.
 */
#include "platform/engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace sb {

namespace {
// As for the routines' waits, the end allows for the rounding of a sum of 1/60 s steps (kept in
// double), so that a one-second tween ends in the 60th frame, with its target's exact value.
constexpr double kEpsilon = 1e-6;
}  // namespace

float EaseLinear(float t) { return std::clamp(t, 0.f, 1.f); }

bool Tween::Step(float dt) {
    if (killed || finished) return false;
    elapsed += dt;
    // A duration of zero or less ends on the first step, which also keeps the division below from
    // running with zero.
    const bool over = duration <= 0 || elapsed + kEpsilon >= duration;
    const float t = over ? 1.f : static_cast<float>(elapsed / duration);
    Apply(EaseLinear(t));
    if (over) finished = true;
    return !finished;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete = std::move(callback);
    return *this;
}

namespace {
// Writes straight into the caller's field, which must therefore live as long as the tween runs.
class ValueTween final : public Tween {
public:
    ValueTween(GameObject* target, float& value, float to, float duration)
        : Tween(target, duration), value(&value), from(value), to(to) {}
    void Apply(float e) override { *value = Lerp(from, to, e); }
    float* value;
    float from, to;
};

class MoveTween final : public Tween {
public:
    MoveTween(GameObject* target, Vec3 to, float duration, bool local)
        : Tween(target, duration),
          from(local ? target->transform.localPosition : target->position()),
          to(to),
          local(local) {}
    void Apply(float e) override {
        const Vec3 p = Lerp(from, to, e);
        if (local)
            target()->transform.localPosition = p;
        else
            target()->SetPosition(p);
    }
    Vec3 from, to;
    bool local;
};

// The signed turn of at most 180 degrees: from 350 to 10, fmod gives -340, and adding 360 makes it
// 20.
float ShortestDelta(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

// Turns the short way round and ends on the angles asked for (10, not 370, from 350).
class RotateTween final : public Tween {
public:
    RotateTween(GameObject* target, Vec3 to, float duration)
        : Tween(target, duration), from(target->transform.localEulerAngles), to(to) {
        delta = {ShortestDelta(from.x, to.x), ShortestDelta(from.y, to.y), ShortestDelta(from.z, to.z)};
    }
    // from + delta may lie outside the requested angles (350 + 20 = 370), so the last step assigns
    // `to` itself.
    void Apply(float e) override { target()->transform.localEulerAngles = e >= 1.f ? to : from + delta * e; }
    Vec3 from, to, delta;
};

class JumpTween final : public Tween {
public:
    JumpTween(GameObject* target, Vec3 to, float height, int jumps, float duration)
        : Tween(target, duration),
          from(target->transform.localPosition),
          to(to),
          height(height),
          jumps(std::max(1, jumps)) {}
    void Apply(float e) override {
        Vec3 p = Lerp(from, to, e);
        // Each jump is a parabola of the given height over its share of the time.
        const float f = e >= 1.f ? 0.f : std::fmod(e * static_cast<float>(jumps), 1.f);
        // f is the progress within the current jump, and 4f(1 - f) peaks at 1 when f is 0.5. With
        // two jumps, e = 0.25 gives f = 0.5 and the full height; e = 0.5 gives f = 0, back on the
        // line.
        p.y += 4.f * height * f * (1.f - f);
        target()->transform.localPosition = p;
    }
    Vec3 from, to;
    float height;
    int jumps;
};
}  // namespace

Tween& TweenEngine::Add(std::unique_ptr<Tween> tween) {
    // While StepAll runs, new tweens wait in `added`, since growing `tweens` would invalidate its
    // iteration; they take their first step in the next StepAll.
    Tween& ref = *tween;
    (stepping ? added : tweens).push_back(std::move(tween));
    return ref;
}

Tween& TweenEngine::Value(GameObject* target, float& value, float to, float duration) {
    return Add(std::make_unique<ValueTween>(target, value, to, duration));
}
Tween& TweenEngine::Move(GameObject* target, Vec3 to, float duration) {
    return Add(std::make_unique<MoveTween>(target, to, duration, false));
}
Tween& TweenEngine::LocalMove(GameObject* target, Vec3 to, float duration) {
    return Add(std::make_unique<MoveTween>(target, to, duration, true));
}
Tween& TweenEngine::Rotate(GameObject* target, Vec3 to, float duration) {
    return Add(std::make_unique<RotateTween>(target, to, duration));
}
Tween& TweenEngine::LocalJump(GameObject* target, Vec3 to, float height, int jumps, float duration) {
    return Add(std::make_unique<JumpTween>(target, to, height, jumps, duration));
}

void TweenEngine::StepAll(float scaledDt, float realDt) {
    stepping = true;
    for (auto& t : tweens) {
        if (!t->IsRunning()) continue;
        // Checked before stepping, so Apply does not write to a destroyed target. The target is
        // dereferenced here, so its memory must outlast the tween.
        if (t->target() && t->target()->IsDestroyed()) {
            t->Kill();
            continue;
        }
        t->Step(t->UsesRealTime() ? realDt : scaledDt);
    }
    // Callbacks run after every tween has stepped; a callback may start new tweens.
    for (size_t i = 0; i < tweens.size(); ++i) {
        Tween& t = *tweens[i];
        // `killed` is tested again because an earlier callback in this loop may have killed this
        // tween, which then must not call back.
        if (t.finished && !t.killed && t.onComplete) {
            // Moved to a local first, so the tween no longer holds the callback while it runs.
            auto callback = std::move(t.onComplete);
            t.onComplete = nullptr;
            t.killed = true;
            callback();
        }
    }
    stepping = false;
    // Must come before `added` is merged and after `stepping` is cleared, when no loop is using
    // the vector.
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& t) { return !t->IsRunning(); }),
                 tweens.end());
    for (auto& t : added) tweens.push_back(std::move(t));
    added.clear();
}

// Only marks the tweens, in both lists, so it may be called from a callback; StepAll erases them
// later.
void TweenEngine::KillTarget(const GameObject* target) {
    for (auto& t : tweens)
        if (t->target() == target) t->Kill();
    for (auto& t : added)
        if (t->target() == target) t->Kill();
}

void TweenEngine::KillAll() {
    for (auto& t : tweens) t->Kill();
    for (auto& t : added) t->Kill();
    // During StepAll the vectors are being walked, so clearing is left to its own clean-up.
    if (!stepping) {
        tweens.clear();
        added.clear();
    }
}

// Skips tweens that are killed or finished but not yet erased.
size_t TweenEngine::Count() const {
    return static_cast<size_t>(
        std::count_if(tweens.begin(), tweens.end(), [](const auto& t) { return t->IsRunning(); }) +
        std::count_if(added.begin(), added.end(), [](const auto& t) { return t->IsRunning(); }));
}

}  // namespace sb
