// The first-auction tutorial (hints 1 to 3 and the pointer) and hint 4, the refused bid.
#include <limits>

#include "auction/GameController.h"
#include "core/HintTyping.h"
#include "core/SoundManager.h"
#include "inventory/TakeItemsToInventary.h"
#include "platform/engine/Engine.h"

namespace sb {

using namespace auction;

namespace {
// The auction's hints type one character every 0.05 s.
constexpr float kSecondsPerCharacter = 0.05f;

// The order matters: null and destroyed objects are ruled out before activeInHierarchy is called.
bool Shown(const GameObject* o) { return o && !o->IsDestroyed() && o->activeInHierarchy(); }

// The item the pointer shows the player: of the items on show, the one nearest the middle of
// the area they cover, so that it points at the lot and a tap there reaches an item.
const GameObject* ItemToPointAt(const std::vector<GameObject*>& items) {
    // The edges start inside out, so the first item shown sets all four. If no item is shown,
    // opposite edges cancel to a middle of 0 and the result is null.
    float left = std::numeric_limits<float>::max(), right = -left, bottom = left, top = -left;
    for (const GameObject* item : items) {
        if (!Shown(item)) continue;
        const Vec3 p = item->position();
        const Vec2 half{item->transform.size.x / 2, item->transform.size.y / 2};
        left = std::min(left, p.x - half.x);
        right = std::max(right, p.x + half.x);
        bottom = std::min(bottom, p.y - half.y);
        top = std::max(top, p.y + half.y);
    }
    // Items 2 wide at x = 0, 4 and 10 cover -1 to 11, so the middle is 5 and the item at 4 is
    // chosen. It is the middle of the area, not the average of the positions.
    const Vec3 middle{(left + right) / 2, (bottom + top) / 2, 0};
    const GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const GameObject* item : items) {
        if (!Shown(item)) continue;
        const Vec3 d = item->position() - middle;
        // Squared distances give the same order without a square root. Depth is ignored, and on a
        // tie the earlier item in the list stays.
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < bestDistance) best = item, bestDistance = distance;
    }
    return best;
}

}  // namespace

// Without a target the pointer still appears, at the place it had before.
void GameController::ShowPointerOn(const GameObject* target) {
    if (!TutorialIndication) return;
    TutorialIndication->SetActive(true);
    // Placed where the target is laid out when the pointer appears, so it follows any layout.
    if (target) TutorialIndication->SetPosition(target->position());
    PlayClip(TutorialIndication, "TutorialIndication");
}

// Not a coroutine itself: it builds the arguments and returns the routine of hint::Type. `text` is
// handed on as a pointer to a member string, and a null fixedText becomes an empty optional.
Routine GameController::TypeHint(float initialDelay, GameObject* popup, Text* label, const std::string* text,
                                 const AudioClip* voice, const char* fixedText, GameObject* ok) {
    return hint::Type({popup, label, ok, voice}, text, kSecondsPerCharacter,
                      fixedText ? std::optional<std::string>(fixedText) : std::nullopt, initialDelay);
}

// Has no co_await, so the voice is picked when this is called, and null is passed when there is no
// SoundManager. The same holds for the three hints below.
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
// Started by BidBtnPress when the balance is below the asked amount, so it can appear outside the
// tutorial as well.
Routine GameController::ShowHint4Popup() {
    auto* s = SoundManager::instance;
    return TypeHint(0.1f, Hint4Character, hint4Text, &Character4Text, s ? s->Text4Voice : nullptr, kHint4Text, Ok4Btn);
}

// Continues the tutorial: IndicationShow lets the player tap an item, and that tap starts the
// count-down.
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
    auto* take = TakeInventoryPanal ? TakeInventoryPanal->GetComponent<TakeItemsToInventary>() : nullptr;
    // If the panel or its component is absent the target is null, and the pointer is shown without
    // being moved.
    ShowPointerOn(take ? take->TakeInventoryButton : nullptr);
}

void GameController::OkBtn3Press() {
    auto* s = SoundManager::instance;
    if (s) {
        s->StopTextVoiceEffect();
        s->PlayEffect(s->NormalBtnSound);
    }
    SetActive(Hint3Character, false);
    // Start hid this button; here it appears once the hint explaining it has been closed.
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
    // The items have been off since Start. They are enabled before the pointer appears, so a tap
    // where it points is accepted at once; SearchPrice then hides the pointer.
    SetItemButtonsEnabled(true);
    ShowPointerOn(ItemToPointAt(bidItems));
}

}  // namespace sb
