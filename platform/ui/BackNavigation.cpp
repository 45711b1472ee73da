/*
 * Picks the button a back key press should tap, in one walk over the engine's objects. Popups
 * overwrite the candidate as they are met, so the last one wins, while a screen's back button
 * keeps the first found. The caller gets the button as a Tappable and does the tapping.
 */
#include "platform/ui/BackNavigation.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"

namespace sb {

void BackClosesPopup::Close() {
    if (closeButton && closeButton->CanBeTapped()) Engine::Get().Click(closeButton);
}

void BackClosesPopup::Reflect(Reflector& r) {
    r.Field("closeButton", closeButton);
    r.Operation("Close", this, &BackClosesPopup::Close);
}
void BackButton::Reflect(Reflector&) {}

namespace back {

Button* Target(const Engine& engine) {
    Button* popup = nullptr;
    Button* screen = nullptr;
    engine.ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        // A blocked popup leaves the earlier candidate standing: with A tappable and B after it
        // still typing, A is returned.
        if (auto* p = o.GetComponent<BackClosesPopup>();
            p && p->enabled && p->closeButton && p->closeButton->CanBeTapped())
            popup = p->closeButton;
        if (auto* b = o.GetComponent<BackButton>(); b && b->enabled && !screen) {
            if (auto* button = o.GetComponent<Button>(); button && button->CanBeTapped()) screen = button;
        }
    });
    return popup ? popup : screen;
}

}  // namespace back

Tappable* BackKeyTarget(const Engine& engine) { return back::Target(engine); }
}  // namespace sb
