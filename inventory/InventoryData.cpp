/*
 * Fills the inventory screen once, in Start: it finds the scene's two stores, loads them, and
 * builds one touchable copy for each stored card. Nothing here changes the card list; both ways
 * out lead to the pawn shop scene. The typed hint depends on a stored preference that only its OK
 * button sets.
 */
#include "inventory/InventoryData.h"

#include "ads/MobAdsNetwork.h"
#include "core/HintTyping.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "inventory/CardObject.h"
#include "menus/LoadingScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"

namespace sb {

void InventoryData::Start() {
    if (auto* ads = MobAdsNetwork::instance) {
        ads->ShowBanner();
        ads->ShowBannerB2();
    }
    if (TotalAmountValue) TotalAmountValue->text = money::Format(Prefs::GetInt(keys::TotalAmount));

    Engine& engine = Engine::Get();
    // These lookups overwrite whatever the reflected fields held before. Either result may be
    // null, and the screen then simply shows no cards.
    cardManager = engine.FindObjectOfType<CardManager>(true);
    sellingItemManager = engine.FindObjectOfType<SellingItemManager>(true);
    // Loading has to come before the loop below, which reads cardsList to create the buttons.
    if (cardManager) cardManager->LoadCardsData();
    if (sellingItemManager) sellingItemManager->LoadCardsData();

    if (cardManager)
        for (const CardData& card : cardManager->cardsList)
            if (Button* button = MakeCardObject(CardObject, parentObject, card))
                button->AddListener(this, "RemoveFromInventory", {card.spriteName, card.amount});

    // The hint returns on each visit until OkBtnPress stores 1; leaving the screen without
    // pressing OK does not count as having seen it.
    if (Prefs::GetInt(keys::InventoryHint) == 0) StartCoroutine(ShowHintPopup());
}

Routine InventoryData::ShowHintPopup() {
    // Without a sound manager the voice is null and is passed on as such to the typing routine.
    const AudioClip* voice = SoundManager::instance ? SoundManager::instance->Text1Voice : nullptr;
    return hint::Type({HintCharacter, hintText, OkBtn, voice}, &CharacterText, kSecondsPerCharacter, CompleteHintText);
}

void InventoryData::OkBtnPress() {
    if (auto* s = SoundManager::instance) {
        // The hint's voice is stopped first, as the player may press OK before it has finished.
        s->StopTextVoiceEffect();
        s->PlayEffect(s->NormalBtnSound);
    }
    if (HintCharacter) HintCharacter->SetActive(false);
    Prefs::SetInt(keys::InventoryHint, 1);
}

void InventoryData::PawnshopBtnPress() {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->NormalBtnSound);
    LoadingScene::GoTo(scenes::PawnShop);
}

void InventoryData::RemoveFromInventory(std::string /*spriteName*/, int32_t /*amount*/) {
    // The card stays in the inventory: the pawn shop takes it out when it goes into a slot.
    if (auto* s = SoundManager::instance) s->PlayEffect(s->NormalBtnSound);
    Engine::Get().LoadScene(scenes::PawnShop);
}

void InventoryData::Reflect(Reflector& r) {
    r.Field("HintCharacter", HintCharacter);
    r.Field("hintText", hintText);
    r.Field("CompleteHintText", CompleteHintText);
    r.Field("CharacterText", CharacterText);
    r.Field("OkBtn", OkBtn);
    r.Field("TotalAmountValue", TotalAmountValue);
    r.Field("parentObject", parentObject);
    r.Field("CardObject", CardObject);
    r.Field("cardManager", cardManager);
    r.Field("sellingItemManager", sellingItemManager);
    r.Operation("OkBtnPress", this, &InventoryData::OkBtnPress);
    r.Operation("PawnshopBtnPress", this, &InventoryData::PawnshopBtnPress);
    r.Operation("RemoveFromInventory", this, &InventoryData::RemoveFromInventory);
    r.Operation("ShowHintPopup", this, &InventoryData::ShowHintPopup);
}

}  // namespace sb
