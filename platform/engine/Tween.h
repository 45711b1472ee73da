// Tweens: fill amount, move, local move, rotation (the shortest way) and local jump, with linear
// easing over scaled time and a completion callback. A tween whose target is destroyed ends
// without calling back.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

namespace sb {

class GameObject;

// Linear easing: the eased progress for normalised time t (clamped to 0..1).
float EaseLinear(float t);

class Tween {
public:
    virtual ~Tween() = default;
    // Advances by dt seconds; returns whether the tween is still running.
    bool Step(float dt);
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetUpdateRealTime(bool real) {
        realTime = real;
        return *this;
    }
    void Kill() { killed = true; }
    bool IsRunning() const { return !killed && !finished; }
    GameObject* target() const { return targetObject; }
    bool UsesRealTime() const { return realTime; }
    float Duration() const { return duration; }
    float Elapsed() const { return static_cast<float>(elapsed); }

protected:
    Tween(GameObject* target, float duration) : targetObject(target), duration(duration) {}
    virtual void Apply(float eased) = 0;

private:
    friend class TweenEngine;
    GameObject* targetObject;
    float duration;
    double elapsed = 0;  // a sum of frame steps, kept in double as the engine's clocks are
    bool realTime = false;
    bool killed = false;
    bool finished = false;
    std::function<void()> onComplete;
};

class TweenEngine {
public:
    // Tweens the fill amount of an image (any component with a float `fillAmount`); the image's
    // object is the tween's target. A template so that the engine needs no control's header.
    template <class FillImage>
    Tween& Fill(FillImage* image, float to, float duration) {
        return Value(image->gameObject(), image->fillAmount, to, duration);
    }
    // Tweens `value`, a field of a component on `target`, from its value now to `to`.
    Tween& Value(GameObject* target, float& value, float to, float duration);
    Tween& Move(GameObject* target, Vec3 worldTo, float duration);
    Tween& LocalMove(GameObject* target, Vec3 to, float duration);
    Tween& Rotate(GameObject* target, Vec3 eulerTo, float duration);
    Tween& LocalJump(GameObject* target, Vec3 to, float height, int jumps, float duration);

    // The tween phase of a frame: steps every running tween, then calls back those that ended.
    void StepAll(float scaledDt, float realDt);
    void KillTarget(const GameObject* target);
    void KillAll();
    size_t Count() const;

private:
    Tween& Add(std::unique_ptr<Tween> tween);
    std::vector<std::unique_ptr<Tween>> tweens;
    std::vector<std::unique_ptr<Tween>> added;
    bool stepping = false;
};

}  // namespace sb
