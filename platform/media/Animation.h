// Animation as state: the clip by name, whether it plays (for the clip's length in scaled time)
// and its events, which call an operation on the components of the animated object when the
// clip's time passes theirs. Animator triggers and particle effects are kept the same way.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/media/Library.h"

namespace sb {

class Animation final : public Component {
    SB_COMPONENT(Animation)
public:
    // Sets the clip by name (the Library's clip of that name).
    void SetClip(std::string_view name);
    const std::string& clip() const { return clipName; }
    // Plays the current clip from its start.
    void Play();
    void Play(std::string_view name) {
        SetClip(name);
        Play();
    }
    void Stop() { playing = false; }
    bool isPlaying() const { return playing; }
    float time() const { return static_cast<float>(elapsed); }
    // Bumps at every Play, so that a front end restarts the motion.
    unsigned playSerial = 0;

    void Update() override;
    void Reflect(Reflector& r) override;
    void ViewProperties(Json& view) const override;

private:
    std::string clipName;
    const AnimationClip* def = nullptr;
    bool playing = false;
    double elapsed = 0;  // scaled seconds into the clip, a sum of frame steps kept in double
    size_t nextEvent = 0;
};

class Animator final : public Component {
    SB_COMPONENT(Animator)
public:
    void SetTrigger(std::string_view name) {
        lastTrigger = std::string(name);
        ++triggerCount;
    }
    std::string lastTrigger;
    int triggerCount = 0;
    void Reflect(Reflector& r) override { r.Field("lastTrigger", lastTrigger); }
    void ViewProperties(Json& view) const override;
};

// A particle system or interface particle effect: a burst that plays for `duration` seconds.
class ParticleEffect final : public Component {
    SB_COMPONENT(ParticleEffect)
public:
    float duration = 1.5f;
    void Play();
    void Stop() { remaining = 0; }
    bool isPlaying() const { return remaining > 0; }
    int playCount = 0;
    void Update() override;
    void Reflect(Reflector& r) override { r.Field("playCount", playCount); }
    void ViewProperties(Json& view) const override;

private:
    float remaining = 0;
};

}  // namespace sb
