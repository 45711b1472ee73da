// What the frame's input step taps. The engine queues taps and delivers them at the input step,
// and the back key taps the control that the back rule names, without knowing the controls:
// the controls (platform/ui) implement both, so that the engine includes none of their headers.
#pragma once

namespace sb {

class Engine;
class GameObject;

class Tappable {
public:
    // Whether a player can tap it now; a queued tap on a control that cannot is dropped.
    virtual bool CanBeTapped() const = 0;
    // The object a tap selects.
    virtual GameObject* TappedObject() const = 0;
    // Runs what a tap does.
    virtual void Press() = 0;

protected:
    ~Tappable() = default;
};

// The control the back key taps now, or null. The rule is the controls' (BackNavigation.h).
Tappable* BackKeyTarget(const Engine& engine);

}  // namespace sb
