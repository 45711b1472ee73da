// Opens the storage unit at the start of an auction: the cutter swings onto the padlock, its
// cutting clip cuts (through LockCutterAnimationController), the lock falls open, the cutter
// swings away and the shutter rolls up. Runs by itself; nothing of the auction waits on it.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace sb {

class LockWorking final : public Component {
    SB_COMPONENT(LockWorking)
public:
    GameObject* LockObject = nullptr;  // clip "LockAnim"
    GameObject* LockCutter = nullptr;  // clip "LockCuttingAnim"
    GameObject* Shutter = nullptr;

    // Stage positions, in stage units local to each object's parent (see StageUnits.h).
    static constexpr Vec3 kCutterOnLock{2.352f, -2.866f, 0};
    static constexpr Vec3 kCutterAway{2.f, -8.77f, 0};
    static constexpr Vec3 kShutterUp{0, 7.24f, 0};

    void Start() override;
    // The lock falls open and the cutter leaves; called by the cutting clip's event (via the
    // cutter's controller), never on a timer, so a clip without the event leaves the unit shut.
    void LockOpen();
    void Reflect(Reflector& r) override;

private:
    Routine LockCutterAnim();
    Routine LockCutterBackMove();
};

}  // namespace sb
