// The first-auction tutorial (hints 1 to 3 and the pointer) and hint 4, the refused bid.
#include "auction/GameController.h"
#include "auction/StageUnits.h"
#include "core/HintTyping.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"

namespace sb {

using namespace auction;

namespace {
// The auction's hints type one character every 0.05 s.
constexpr float kSecondsPerCharacter = 0.05f;
// Where the pointer rests on the lot and on the take-to-inventory button, in stage units.
constexpr Vec3 kPointerOnItems{0.77f, -1.21f, 0};
constexpr Vec3 kPointerOnInventory{-2.76f, 0.32f, 0};
}  // namespace

Routine GameController::TypeHint(float initialDelay, GameObject* popup, Text* label, const std::string* text,
                                 const AudioClip* voice, const char* fixedText, GameObject* ok) {
    return hint::Type({popup, label, ok, voice}, text, kSecondsPerCharacter,
                      fixedText ? std::optional<std::string>(fixedText) : std::nullopt, initialDelay);
}

Routine GameController::ShowHintPopup() {
    auto* s = SoundManager::instance;
    return TypeHint(3.5f, HintCharacter, hintText, &CharacterText, s ? s->Text1Voice : nullptr, nullptr, OkBtn);
}
Routine GameController::ShowHint2Popup() {
    auto* s = SoundManager::instance;
    return TypeHint(0.f, Hint2Character, hint2Text, &Character2Text, s ? s->Text2Voice : nullptr, nullptr, Ok2Btn);
}
Routine GameController::ShowHint3Popup() {
    auto* s = SoundManager::instance;
    return TypeHint(0.f, Hint3Character, hint3Text, &Character3Text, s ? s->Text3Voice : nullptr, kHint3Text, Ok3Btn);
}
Routine GameController::ShowHint4Popup() {
    auto* s = SoundManager::instance;
    return TypeHint(0.1f, Hint4Character, hint4Text, &Character4Text, s ? s->Text4Voice : nullptr, kHint4Text, Ok4Btn);
}

void GameController::OkBtnPress() {
    auto* s = SoundManager::instance;
    if (s) s->StopTextVoiceEffect();
    SetActive(HintCharacter, false);
    if (s) s->PlayEffect(s->NormalBtnSound);
    StartCoroutine(IndicationShow());
}

void GameController::OkBtn2Press() {
    auto* s = SoundManager::instance;
    if (s) {
        s->PlayEffect(s->NormalBtnSound);
        s->StopTextVoiceEffect();
    }
    SetActive(Hint2Character, false);
    if (TutorialIndication) {
        TutorialIndication->SetActive(true);
        TutorialIndication->SetPosition(stage::ToPixels(kPointerOnInventory));
        PlayClip(TutorialIndication, "TutorialIndication");
    }
}

void GameController::OkBtn3Press() {
    auto* s = SoundManager::instance;
    if (s) {
        s->StopTextVoiceEffect();
        s->PlayEffect(s->NormalBtnSound);
    }
    SetActive(Hint3Character, false);
    SetActive(CollectAllItemsBtn, true);
}

void GameController::OkBtn4Press() {
    auto* s = SoundManager::instance;
    if (s) s->StopTextVoiceEffect();
    SetActive(Hint4Character, false);
    if (s) {
        s->PlayEffect(s->NormalBtnSound);
        s->StopLoop();
    }
}

Routine GameController::IndicationShow() {
    co_await WaitForSeconds{0.2f};
    SetItemButtonsEnabled(true);
    if (TutorialIndication) {
        TutorialIndication->SetActive(true);
        TutorialIndication->SetPosition(stage::ToPixels(kPointerOnItems));
        PlayClip(TutorialIndication, "TutorialIndication");
    }
}

}  // namespace sb
