/*
 * Draws the row of auction cards from the saved preferences and turns a press on a card into an
 * entry to that auction, charging the fee the first time. Start reads the saved keys and builds
 * buttonState, which LevelBtnPress later uses to tell a paid auction from an unpaid one. A press
 * stores its destination in LoadingScene::SceneName before DelayLoadScene opens the loading scene.
 * The money label is read from the saved total, so a new total has to be saved before ShowMoney is
 * called.
 */
#include "menus/SelectionScene.h"

#include <fmt/format.h>

#include "ads/MobAdsNetwork.h"
#include "analytics/GameAnalytics.h"
#include "core/GameManager.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/LoadingScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/Animation.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sb {
namespace {
constexpr Color kAvailable{1, 1, 1, 1};
constexpr Color kUnavailable{0.7058824f, 0.7058824f, 0.7058824f, 0.7058824f};

// The entry of a per-auction list, or null when the scene gave that list no such entry.
template <class T>
T* At(const std::vector<T*>& list, int i) {
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge number.
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : nullptr;
}

void SetPicture(Image* image, const std::string& path) {
    if (!image) return;
    // A picture the content lacks keeps the scene's own (the lookup logs it).
    if (auto sprite = Engine::Get().library.LoadSprite(path)) image->sprite = *sprite;
}

void PlayClip(GameObject* object, const char* clip) {
    if (!object) return;
    if (auto* animation = object->GetComponent<Animation>()) animation->Play(clip);
}
}  // namespace

void SelectionScene::Start() {
    Engine& engine = Engine::Get();
    if (auto* analytics = GameAnalytics::instance) analytics->LevelStarted(engine.ActiveSceneName());
    if (auto* ads = MobAdsNetwork::instance) {
        ads->ShowBanner();
        ads->ShowBannerB2();
    }

    // This runs once per saved game, guarded by the key set at its end. The total is replaced, not
    // increased: with TotalAmount 500 and a saved credit of 200 it becomes 700, and the credit
    // then goes to 0 so that it is not granted again.
    if (Prefs::GetInt(keys::GameFirstTimePlay) == 0) {
        SaveStep step;
        Prefs::SetInt(keys::TotalAmount, money::Add(TotalAmount, Prefs::GetInt(keys::FirstRunCredit)));
        if (Prefs::GetInt(keys::FirstRunCredit) != 0) Prefs::SetInt(keys::FirstRunCredit, 0);
        Prefs::SetInt(keys::GameFirstTimePlay, 1);
    }

    // Every entry starts locked and only a saved 1 unlocks it, so states stored in the scene are
    // overwritten. A paid auction also loses its tag.
    buttonState.assign(scenes::kAuctionCount, ButtonState::locked);
    for (int i = 0; i < scenes::kAuctionCount; ++i) {
        if (Prefs::GetInt(keys::ButtonStatesCheck(i)) != 1) continue;
        buttonState[static_cast<size_t>(i)] = ButtonState::Unlocked;
        if (Image* tag = At(CardsTag, i)) tag->gameObject()->SetActive(false);
    }

    ShowMoney();
    // Auction 0 needs no earlier win. Its key must be set before the card loop below reads it, or
    // a new player would find every card unavailable.
    if (Prefs::GetInt(keys::LockAuction(0)) == 0) Prefs::SetInt(keys::LockAuction(0), 1);

    // Key 1 is set by winning auction 0, so both side buttons stay hidden until there has been a
    // first win.
    const bool pastFirstAuction = Prefs::GetInt(keys::LockAuction(1)) == 1;
    if (InventoryBtn) InventoryBtn->SetActive(pastFirstAuction);
    if (PawnShopBtn) PawnShopBtn->SetActive(pastFirstAuction);

    ActiveBtn = nullptr;
    for (int j = 0; j < scenes::kAuctionCount; ++j) {
        const bool available = Prefs::GetInt(keys::LockAuction(j)) == 1;
        SetPicture(At(Cards, j), available ? fmt::format("Selection/ActiveBtn/Card{0}", j)
                                           : fmt::format("Selection/DeactiveBtn/Card{0}", j));
        SetPicture(At(CardsTag, j), available ? "Selection/ActiveBtn/ActiveTag" : "Selection/DeactiveBtn/DeActiveTag");
        for (Text* caption : {At(SuggestionsText, j), At(SuggestionsAmount, j)})
            if (caption) caption->color = available ? kAvailable : kUnavailable;
        Button* button = At(SelectButtons, j);
        // A card without a button still gets its pictures and caption colours above, but no lock
        // sign, won mark or animation.
        if (!button) continue;
        button->interactable = available;
        if (GameObject* lock = At(CardsLock, j)) lock->SetActive(!available);
        // Winning auction j is what makes auction j + 1 available (auction 14 sets key 15).
        if (GameObject* won = At(CardsWon, j)) won->SetActive(Prefs::GetInt(keys::LockAuction(j + 1)) == 1);
        // Each available card overwrites the one before, so after the loop this is the button with
        // the highest available number, or null when there is none.
        if (available) ActiveBtn = button->gameObject();
        PlayClip(button->gameObject(), "AuctionBtnIdelAnim");
    }
    // Played after the loop, because the loop has just started the idle clip on this same button.
    PlayClip(ActiveBtn, "AuctionBtnAnim");

    // The highest key set to 1 decides. With keys 0 to 3 set the row scrolls to 0.08295474, while
    // keys 0 to 2 alone leave it at 0.
    float scroll = 0;
    for (int n = 0; n < scenes::kAuctionCount; ++n)
        if (Prefs::GetInt(keys::LockAuction(n)) == 1) scroll = kScrollFor[static_cast<size_t>(n)];
    if (scrollbar) scrollbar->SetValue(scroll);
}

void SelectionScene::LevelBtnPress(int32_t num) {
    // The two lists are checked separately: buttonState gets its length in Start, while
    // LevelAmount comes from the scene and may be shorter.
    if (num < 0 || num >= scenes::kAuctionCount || static_cast<size_t>(num) >= buttonState.size() ||
        static_cast<size_t>(num) >= LevelAmount.size()) {
        Log::Error("SelectionScene: no auction " + std::to_string(num));
        return;
    }
    GameManager::Instance().LevelNumber = num;
    SoundManager* sound = SoundManager::instance;
    if (sound) sound->PlayEffect(sound->LevelsBtnSound);
    if (auto* analytics = GameAnalytics::instance) analytics->LevelSelection("Auction_" + std::to_string(num));

    float delay = 0;
    if (buttonState[static_cast<size_t>(num)] == ButtonState::Unlocked) {
        SwitchOffButtons();
        LoadingScene::SceneName = scenes::Auction(num);
        // The wait lasts as long as the button sound, so the sound can finish before the scene
        // changes. Without a sound the delay is 0.
        delay = sound && sound->LevelsBtnSound ? sound->LevelsBtnSound->length : 0.f;
    } else {
        const int32_t fee = LevelAmount[static_cast<size_t>(num)];
        // A total equal to the fee is enough: 300 against a fee of 300 passes and leaves 0. With
        // less, the tag is highlighted if it is visible, and the press ends without a scene
        // change.
        if (Prefs::GetInt(keys::TotalAmount) < fee) {
            Image* tag = At(CardsTag, num);
            if (tag && tag->gameObject()->activeInHierarchy()) PlayClip(tag->gameObject(), "TagHeilightAnim");
            return;
        }
        {
            // The entry is bought with its fee: both or neither.
            SaveStep step;
            Prefs::SetInt(keys::ButtonStatesCheck(num), 1);
            Prefs::SetInt(keys::TotalAmount, money::Sub(Prefs::GetInt(keys::TotalAmount), fee));
        }
        if (AmountDeductionParticles) AmountDeductionParticles->Play();
        ShowMoney();
        LoadingScene::SceneName = scenes::Auction(num);
        SwitchOffButtons();
        delay = kAfterPaymentSeconds;
    }
    // The operation is given by name, and Reflect registers it under the same string, so both have
    // to change together.
    Invoke("DelayLoadScene", delay);
}

void SelectionScene::InventroyBtnPress() {
    if (auto* sound = SoundManager::instance) sound->PlayEffect(sound->NormalBtnSound);
    LoadingScene::GoTo(scenes::Inventory);
}

void SelectionScene::PawnshopBtnPress() {
    if (auto* sound = SoundManager::instance) sound->PlayEffect(sound->NormalBtnSound);
    LoadingScene::GoTo(scenes::PawnShop);
}

void SelectionScene::DelayLoadScene() { Engine::Get().LoadScene(scenes::LoadingScene); }

void SelectionScene::ShowMoney() {
    if (TotalAmountValue) TotalAmountValue->text = money::Format(Prefs::GetInt(keys::TotalAmount));
}

// Keeps further presses out while the scene change is pending. Buttons that are not interactable
// are left as they are.
void SelectionScene::SwitchOffButtons() {
    for (Button* b : AllButtons)
        if (b && b->interactable) b->enabled = false;
}

void SelectionScene::Reflect(Reflector& r) {
    r.Field("buttonState", buttonState);
    r.Field("Cards", Cards);
    r.Field("CardsTag", CardsTag);
    r.Field("SelectButtons", SelectButtons);
    r.Field("SuggestionsText", SuggestionsText);
    r.Field("SuggestionsAmount", SuggestionsAmount);
    r.Field("LevelAmount", LevelAmount);
    r.Field("scrollbar", scrollbar);
    r.Field("TotalAmountValue", TotalAmountValue);
    r.Field("TotalAmount", TotalAmount);
    r.Field("AmountDeductionParticles", AmountDeductionParticles);
    r.Field("ActiveBtn", ActiveBtn);
    r.Field("AllButtons", AllButtons);
    r.Field("RewardCashParticles", RewardCashParticles);
    r.Field("InventoryBtn", InventoryBtn);
    r.Field("PawnShopBtn", PawnShopBtn);
    r.Field("CardsLock", CardsLock);
    r.Field("CardsWon", CardsWon);
    r.Operation("LevelBtnPress", this, &SelectionScene::LevelBtnPress);
    r.Operation("InventroyBtnPress", this, &SelectionScene::InventroyBtnPress);
    r.Operation("PawnshopBtnPress", this, &SelectionScene::PawnshopBtnPress);
    r.Operation("DelayLoadScene", this, &SelectionScene::DelayLoadScene);
}

}  // namespace sb
