// The pawn shop's three tutorial hints and the pointer at the add-slot button.
#include "core/HintTyping.h"
#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "pawnshop/PawnShop.h"
#include "platform/engine/Engine.h"
#include "platform/storage/Preferences.h"

namespace sb {

namespace {
// Gives null when there is no sound manager, and the third clip for any number other than 1 or 2.
const AudioClip* Voice(int n) {
    auto* s = SoundManager::instance;
    if (!s) return nullptr;
    return n == 1 ? s->Text1Voice : n == 2 ? s->Text2Voice : s->Text3Voice;
}
}  // namespace

// Hint 1 keeps its typed text; hints 2 and 3 end on their fixed texts.
Routine PawnShop::ShowHintPopup() {
    return hint::Type({HintCharacter, hintText, OkBtn, Voice(1)}, &CharacterText, 0.045f, std::nullopt);
}

Routine PawnShop::ShowHint2Popup() {
    return hint::Type({Hint2Character, hint2Text, Ok2Btn, Voice(2)}, &Character2Text, 0.05f, std::string(kFixedText2));
}

Routine PawnShop::ShowHint3Popup() {
    return hint::Type({Hint3Character, hint3Text, Ok3Btn, Voice(3)}, &Character3Text, 0.05f, std::string(kFixedText3));
}

// Writes no preference, unlike the other two buttons. Closing hint 1 hands over to the pointer
// animation at the add-slot button, which is skipped if its object or component is missing.
void PawnShop::OkBtnPress() {
    if (auto* s = SoundManager::instance) {
        s->StopTextVoiceEffect();
        s->PlayEffect(s->NormalBtnSound);
    }
    if (HintCharacter) HintCharacter->SetActive(false);
    if (auto* a = SlotHintIndication ? SlotHintIndication->GetComponent<Animation>() : nullptr)
        a->Play("AdSlotIndication");
}

void PawnShop::OkBtn2Press() {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->NormalBtnSound);
    // RemoveFromInventory starts hint 2 while this value is 0, so the hint comes back with each
    // item put on sale until this button is pressed.
    Prefs::SetInt(keys::PawnShopSlot2Hint, 1);
    if (Hint2Character) Hint2Character->SetActive(false);
}

void PawnShop::OkBtn3Press() {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->NormalBtnSound);
    // DealyAmountShow reads this value after a sale and shows hint 3 only while it is 0.
    Prefs::SetInt(keys::PawnShopSlot3Hint, 1);
    if (Hint3Character) Hint3Character->SetActive(false);
}

}  // namespace sb
