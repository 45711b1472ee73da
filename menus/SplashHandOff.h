// The splash scene's hand-off: two seconds of real time after the splash appears, the main menu
// is loaded directly (the splash does not pass through the loading scene).
#pragma once
#include "platform/engine/Component.h"

namespace sb {

class SplashHandOff final : public Component {
    SB_COMPONENT(SplashHandOff)
public:
    float delaySeconds = 2.f;
    void Start() override { StartCoroutine(HandOff()); }
    void Reflect(Reflector& r) override { r.Field("delaySeconds", delaySeconds); }

private:
    Routine HandOff();
};

}  // namespace sb
