#include "auction/BlinkEffect.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace sb {

void BlinkEffect::Start() {
    blinkEye = gameObject()->GetComponent<Image>();
    StartCoroutine(EyeBlink());
}

Routine BlinkEffect::EyeBlink() {
    // One phase per pass; the loop stands for the routine restarting itself, without a new
    // routine per blink.
    for (;;) {
        co_await WaitForSeconds{0.1f};
        if (blinkEye) blinkEye->enabled = !blinkEye->enabled;
        co_await WaitForSeconds{Random::Range(0.1f, 1.f)};
    }
}

void BlinkEffect::Reflect(Reflector& r) {
    r.Field("blinkEye", blinkEye);
    r.Field("BlinkingTime", BlinkingTime);
}

}  // namespace sb
