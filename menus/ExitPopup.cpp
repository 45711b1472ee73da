/*
 * Polls the back key each frame and opens the confirmation when nothing else claims the key; the
 * two buttons then quit the game or hide the popup again.
 */
#include "menus/ExitPopup.h"

#include "core/SoundManager.h"
#include "menus/MainMenu.h"
#include "platform/engine/Engine.h"

namespace sb {
namespace {
void Click() {
    if (auto* sound = SoundManager::instance) sound->PlayEffect(sound->NormalBtnSound);
}
}  // namespace

void ExitPopup::Start() {
    if (ExitPopBg) ExitPopBg->SetActive(false);
}

void ExitPopup::Update() {
    if (!MainMenu::ExitIsOk || !Engine::Get().backKeyDown || !ExitPopBg) return;
    // While the popup is open a further back key changes nothing here; NoButton is what closes it.
    if (ExitPopBg->activeSelf()) return;
    // Asks for activeInHierarchy, so a panel whose parent is switched off doesn't block the popup.
    if (SettingPannal && SettingPannal->activeInHierarchy()) return;
    ExitPopBg->SetActive(true);
}

void ExitPopup::YesButton() {
    Click();
    Engine::Get().device.Quit();
}

void ExitPopup::NoButton() {
    Click();
    if (ExitPopBg) ExitPopBg->SetActive(false);
}

void ExitPopup::Reflect(Reflector& r) {
    r.Field("ExitPopBg", ExitPopBg);
    r.Field("SettingPannal", SettingPannal);
    r.Operation("YesButton", this, &ExitPopup::YesButton);
    r.Operation("NoButton", this, &ExitPopup::NoButton);
}

}  // namespace sb
