// Sits on the bolt cutter and relays two moments of its cutting clip: the cutting sound and the
// cut itself. Both are called only by the clip's events.
#pragma once
#include "auction/LockWorking.h"
#include "platform/engine/Component.h"

namespace sb {

class LockCutterAnimationController final : public Component {
    SB_COMPONENT(LockCutterAnimationController)
public:
    LockWorking* lockWorking = nullptr;  // the scene's, found at start

    void Start() override;
    void LockCut();
    void LockCuterSoundPlay();
    void Reflect(Reflector& r) override;
};

}  // namespace sb
