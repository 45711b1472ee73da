// Blinks an eye picture for as long as its object lives: drawn and hidden in turn, each phase
// 0.1 s plus a fresh random 0.1 to 1 s, in scaled time.
#pragma once
#include "platform/engine/Component.h"
#include "platform/ui/Image.h"

namespace sb {

class BlinkEffect final : public Component {
    SB_COMPONENT(BlinkEffect)
public:
    Image* blinkEye = nullptr;  // the picture on this object, taken at start
    float BlinkingTime = 0.5f;  // kept as scene data; the blink's timing does not use it

    void Start() override;
    void Reflect(Reflector& r) override;

private:
    Routine EyeBlink();
};

}  // namespace sb
