// The exit confirmation: the back key opens it while the main menu allows (`MainMenu::ExitIsOk`)
// and the settings panel is not shown; yes quits the game, no closes it.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class ExitPopup final : public Component {
    SB_COMPONENT(ExitPopup)
public:
    GameObject* ExitPopBg = nullptr;
    GameObject* SettingPannal = nullptr;

    void Start() override;
    void Update() override;
    void Reflect(Reflector& r) override;

    void YesButton();
    void NoButton();
};

}  // namespace sb
