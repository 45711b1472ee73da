// Where the parts of a selling slot (a copy of the slot template) sit, by child position; each
// accessor returns null when the object or the part is missing, so that a slot built from wrong
// content is skipped instead of crashing the shop.
//
//   slot root: main button, background image, AddSlotNumber, animation
//     0 selling panel: 0 frame, 1 item picture, 2 price label, 3 sell button, 4 slider, 5 tick button
//     1 remove-slot button
#pragma once
#include "core/SoundManager.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sb::slotparts {

inline GameObject* Child(const GameObject* o, int i) { return o ? o->GetChild(i) : nullptr; }
template <class T>
T* Part(const GameObject* o) {
    return o ? o->GetComponent<T>() : nullptr;
}

// Shows or hides an object that may be missing.
inline void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
// The click every pawn shop button makes first.
inline void Click() {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->NormalBtnSound);
}

inline GameObject* Panel(const GameObject* slot) { return Child(slot, 0); }
inline GameObject* RemoveButton(const GameObject* slot) { return Child(slot, 1); }
inline Button* MainButton(const GameObject* slot) { return Part<Button>(slot); }
inline Image* Background(const GameObject* slot) { return Part<Image>(slot); }

inline Image* Picture(const GameObject* panel) { return Part<Image>(Child(panel, 1)); }
inline Text* PriceLabel(const GameObject* panel) { return Part<Text>(Child(panel, 2)); }
inline GameObject* SellButton(const GameObject* panel) { return Child(panel, 3); }
inline GameObject* PriceSlider(const GameObject* panel) { return Child(panel, 4); }
inline GameObject* TickButton(const GameObject* panel) { return Child(panel, 5); }

}  // namespace sb::slotparts
