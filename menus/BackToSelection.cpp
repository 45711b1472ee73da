/*
 * Answers the press with a click sound, switches the button off before the scene change starts,
 * and leaves through LoadingScene, which opens the selection once its bar is full.
 */
#include "menus/BackToSelection.h"

#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/LoadingScene.h"
#include "platform/ui/Button.h"

namespace sb {

void BackToSelection::BackBtnPress() {
    if (auto* sound = SoundManager::instance) sound->PlayEffect(sound->NormalBtnSound);
    if (button) button->enabled = false;
    LoadingScene::GoTo(scenes::SelectionScene);
}

void BackToSelection::Reflect(Reflector& r) {
    r.Field("button", button);
    r.Operation("BackBtnPress", this, &BackToSelection::BackBtnPress);
}

}  // namespace sb
