// The back key's one rule for every screen: it closes the top-most open popup that a player may
// close now (the one drawn last whose close button can be tapped), else it taps the screen's own
// back button; a key that did neither is left to the scene's controllers.
#pragma once
#include "platform/engine/Component.h"

namespace sb {

class Button;
class Engine;

// On a popup's root object: while the popup is shown, the back key taps `closeButton` as a
// player would. A popup whose close button cannot be tapped now (a hint still typing, a form
// that must be answered) takes no part.
class BackClosesPopup final : public Component {
    SB_COMPONENT(BackClosesPopup)
public:
    Button* closeButton = nullptr;
    // Taps the close button when it can be tapped now (the popup's backdrop is bound to it).
    void Close();
    void Reflect(Reflector& r) override;
};

// On a screen's back button: the back key taps it when no popup took the key.
class BackButton final : public Component {
    SB_COMPONENT(BackButton)
public:
    void Reflect(Reflector& r) override;
};

namespace back {
// The button the back key taps now, or null: the close button of the last open popup in draw
// order (the active scene's objects, then the surviving ones, depth first), else the first
// usable screen back button.
Button* Target(const Engine& engine);
}  // namespace back

}  // namespace sb
