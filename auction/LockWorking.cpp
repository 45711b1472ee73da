/*
 * Plays the opening as two routines with the cutting clip between them: the first ends by starting
 * that clip, and LockOpen starts the second. Without a cutter the first routine stops early and
 * the clip is not played.
 */
#include "auction/LockWorking.h"

#include "auction/StageUnits.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/media/Animation.h"

namespace sb {

void LockWorking::Start() { StartCoroutine(LockCutterAnim()); }

Routine LockWorking::LockCutterAnim() {
    co_await WaitForSeconds{0.5f};
    if (!LockCutter) co_return;
    auto& tweens = Engine::Get().tweens;
    tweens.Rotate(LockCutter, {0, 0, 90}, 0.5f);
    GameObject* cutter = LockCutter;
    // The clip starts on completion, once the cutter has landed. The jump is 2 units high, 144
    // pixels, and the callback captures the cutter pointer instead of this component.
    tweens.LocalJump(cutter, stage::ToPixels(kCutterOnLock), 2.f * stage::kPixelsPerUnit, 1, 0.5f).OnComplete([cutter] {
        if (auto* anim = cutter->GetComponent<Animation>()) anim->Play("LockCuttingAnim");
    });
}

void LockWorking::LockOpen() {
    if (LockObject)
        if (auto* anim = LockObject->GetComponent<Animation>()) anim->Play("LockAnim");
    StartCoroutine(LockCutterBackMove());
}

Routine LockWorking::LockCutterBackMove() {
    co_await WaitForSeconds{0.5f};
    auto& tweens = Engine::Get().tweens;
    if (LockCutter) {
        tweens.Rotate(LockCutter, {0, 0, 0}, 0.5f);
        tweens.LocalJump(LockCutter, stage::ToPixels(kCutterAway), 5.f * stage::kPixelsPerUnit, 1, 0.5f);
    }
    if (auto* s = SoundManager::instance) s->PlayEffect(s->ShopShutterOpenSound);
    // Outside the cutter check, so the shutter rises even without a cutter. The target is a local
    // position, not an offset: y becomes 7.24 * 72 = 521.28 pixels.
    if (Shutter) tweens.LocalMove(Shutter, stage::ToPixels(kShutterUp), 1.f);
}

void LockWorking::Reflect(Reflector& r) {
    r.Field("LockObject", LockObject);
    r.Field("LockCutter", LockCutter);
    r.Field("Shutter", Shutter);
    r.Operation("LockOpen", this, &LockWorking::LockOpen);
    r.Operation("LockCutterAnim", this, &LockWorking::LockCutterAnim);
    r.Operation("LockCutterBackMove", this, &LockWorking::LockCutterBackMove);
}

}  // namespace sb
