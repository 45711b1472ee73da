/*
 * Keeps one state object per thread in a function-local slot that both the access and the reset go
 * through, and lists its fields for the reflector.
 */
#include "core/GameManager.h"

#include <memory>

namespace sb {
namespace {
std::unique_ptr<GameManager>& Slot() {
    thread_local std::unique_ptr<GameManager> slot;
    return slot;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& slot = Slot();
    // Plain new, because std::make_unique could not reach the private constructor.
    if (!slot) slot.reset(new GameManager());
    return *slot;
}

// Destroys the object, so a reference kept from an earlier Instance() call dangles afterwards.
void GameManager::ResetForNewProcess() { Slot().reset(); }

void GameManager::Reflect(Reflector& r) {
    r.Field("ForUI", ForUI);
    r.Field("ForHint", ForHint);
    r.Field("ModeNumber", ModeNumber);
    r.Field("LevelNumber", LevelNumber);
    r.Field("AutoNextLevel", AutoNextLevel);
    r.Field("HintPopupOneTime", HintPopupOneTime);
    r.Field("AdsCounter", AdsCounter);
    r.Field("NumberOfItselfSound", NumberOfItselfSound);
    r.Field("NumberOfOverallSound", NumberOfOverallSound);
    r.Field("itself", itself);
    r.Field("overall", overall);
    r.Field("BackScene", BackScene);
    r.Field("NextScene", NextScene);
    r.Field("NetPopupCheck", NetPopupCheck);
}

}  // namespace sb
