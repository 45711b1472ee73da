// The way back to the auction selection from a screen that offers no other: the inventory, the
// pawn shop and an auction the player has lost. One press decides the change of scene.
#pragma once
#include "platform/engine/Component.h"

namespace sb {

class Button;

class BackToSelection final : public Component {
    SB_COMPONENT(BackToSelection)
public:
    Button* button = nullptr;  // switched off by the press, so that a second one changes nothing

    void BackBtnPress();
    void Reflect(Reflector& r) override;
};

}  // namespace sb
