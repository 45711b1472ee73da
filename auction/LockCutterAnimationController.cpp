/*
 * Finds the scene's LockWorking once at start, then forwards the cut to its LockOpen and sends the
 * sound to SoundManager. Reflect registers both handlers as operations under their method names.
 */
#include "auction/LockCutterAnimationController.h"

#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace sb {

void LockCutterAnimationController::Start() { lockWorking = Engine::Get().FindObjectOfType<LockWorking>(true); }

void LockCutterAnimationController::LockCut() {
    // Without a LockWorking the cut only logs a warning; the sound does not depend on it.
    if (!lockWorking) {
        Log::Warning("LockCutterAnimationController: no LockWorking in the scene");
        return;
    }
    lockWorking->LockOpen();
}

void LockCutterAnimationController::LockCuterSoundPlay() {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->LockCutterSound);
}

void LockCutterAnimationController::Reflect(Reflector& r) {
    r.Field("lockWorking", lockWorking);
    r.Operation("LockCut", this, &LockCutterAnimationController::LockCut);
    r.Operation("LockCuterSoundPlay", this, &LockCutterAnimationController::LockCuterSoundPlay);
}

}  // namespace sb
