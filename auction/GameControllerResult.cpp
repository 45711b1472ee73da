// The sale of a won lot, the payment, the count of the lot and the hand-over to the
// take-to-inventory panel.
#include <fmt/format.h>

#include "auction/BidBoard.h"
#include "auction/GameController.h"
#include "auction/ItemCost.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "inventory/TakeItemsToInventary.h"
#include "platform/engine/Engine.h"
#include "platform/storage/Preferences.h"

namespace sb {

using namespace auction;

namespace {
// An index past the end of HosteBidVoices, or a missing SoundManager, gives silence and not an
// error.
void PlayHost(size_t entry) {
    auto* s = SoundManager::instance;
    if (s && entry < s->HosteBidVoices.size()) s->PlayHosteEffect(s->HosteBidVoices[entry]);
}
}  // namespace

// Runs the closing calls as one timed routine whose waits add up to 12.8 seconds before the
// payment. LastBidNumber is read afresh for the spoken price and for the sale, so it must not
// change once the calls have begun.
Routine GameController::FinalTextShow() {
    if (bidButton) bidButton->gameObject()->SetActive(false);
    if (passButton) passButton->gameObject()->SetActive(false);
    co_await WaitForSeconds{0.3f};
    SetText(SideBidingBigPopupText, "Anyone? Going Once...");
    if (bidBoard) bidBoard->Call(1);
    PlayHost(1);
    co_await WaitForSeconds{2.f};
    SetActive(BigCostPopup, false);
    co_await WaitForSeconds{0.5f};
    SetActive(BigCostPopup, true);
    SetText(SideBidingBigPopupText, fmt::format("Current Bid: {0}. Next Bid?", LastBidNumber));
    PlayHost(2);
    co_await WaitForSeconds{2.f};
    SetActive(BigCostPopup, false);
    co_await WaitForSeconds{0.5f};
    SetActive(BigCostPopup, true);
    SetText(SideBidingBigPopupText, "Going Twice...");
    // The "Next Bid?" line used voice 2 without a board call, so voices now run one ahead: call 2
    // goes with voice 3, call 3 with voice 4.
    if (bidBoard) bidBoard->Call(2);
    PlayHost(3);
    co_await WaitForSeconds{2.f};
    SetActive(BigCostPopup, false);
    co_await WaitForSeconds{0.5f};
    SetActive(BigCostPopup, true);
    SetText(SideBidingBigPopupText, "<i>Sold out!</i>");
    if (bidBoard) bidBoard->Call(3);
    PlayHost(4);
    co_await WaitForSeconds{2.f};
    SetActive(BigCostPopup, false);
    co_await WaitForSeconds{1.f};
    for (GameObject* board : AllCustomersBoards) SetActive(board, false);
    if (auto* s = SoundManager::instance) s->PlayEffect(s->CoinsSound);
    if (!CoinsCollect.empty() && CoinsCollect[0]) CoinsCollect[0]->Play();
    SetActive(FinalScorePanal, true);
    co_await WaitForSeconds{2.f};

    // The payment: the one change of money in an auction, made once per won lot.
    SetText(PaidValue, money::Format(LastBidNumber));
    // Read before SaveSale, because Paid is given the balance from before the sale.
    const int32_t walletBefore = Prefs::GetInt(keys::TotalAmount);
    // The lot is saved with its price, so that a paid lot can never be lost.
    TakeItemsToInventary::SaveSale(Engine::Get().FindObjectOfType<TakeItemsToInventary>(true), LastBidNumber);
    if (bidBoard) bidBoard->Paid(walletBefore, LastBidNumber);
    ShowWallet();
    if (Prefs::GetInt(keys::TutorialIndication) != 0)
        SetActive(CollectAllItemsBtn, true);
    else
        StartCoroutine(ShowHint3Popup());
}

void GameController::CollectAllItemBtnPress() {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->NormalBtnSound);
    SetActive(SkipBtn, true);
    if (CollectAllItemsBtn) {
        // A second press would start another CollectItems taking from the same lists.
        if (auto* b = CollectAllItemsBtn->GetComponent<Button>()) b->interactable = false;
        PlayClip(CollectAllItemsBtn, "CollectItemIdelBtn");
    }
    // The routine runs at once up to its first wait. With no items it hides SkipBtn within this
    // call, so the button has to be shown earlier.
    StartCoroutine(CollectItems());
}

// Takes the front item and front popup on each pass until bidItems is empty. From a total of 0,
// items worth 120 and 80 bring it to 200; after a winning bid of 150 the score is 50. The score is
// negative when the lot cost more than its worth.
Routine GameController::CollectItems() {
    while (!bidItems.empty()) {
        GameObject* popup = BidItemPopups.empty() ? nullptr : BidItemPopups.front();
        SetActive(popup, true);
        if (auto* s = SoundManager::instance) s->PlayOtherEffect(s->ItemAmountPopupSound);
        PlayClip(popup, "ItemPricePopupAnim");
        if (bidBoard) bidBoard->Counting();
        co_await WaitForSeconds{1.f};
        GameObject* item = bidItems.front();
        auto* cost = item ? item->GetComponent<ItemCost>() : nullptr;
        // A null item, or one without ItemCost, adds 0.
        totalUnitValue = money::Add(totalUnitValue, cost ? cost->itemCost : 0);
        SetText(UnitValue, money::Format(totalUnitValue));
        co_await WaitForSeconds{0.01f};
        if (item) Engine::Get().Destroy(item);
        // The entry goes even when the item was null; the loop ends because each pass shortens
        // this list.
        bidItems.erase(bidItems.begin());
        if (!BidItemPopups.empty()) {
            if (BidItemPopups.front()) Engine::Get().Destroy(BidItemPopups.front());
            BidItemPopups.erase(BidItemPopups.begin());
        }
    }
    // Undoes the time scale SkipBtnPress may have set, which would otherwise outlast the count.
    Engine::Get().timeScale = 1.f;
    SetActive(SkipBtn, false);
    ScoreValueNumber = money::Sub(totalUnitValue, LastBidNumber);
    SetText(ScoreValue, money::Format(ScoreValueNumber));
    if (FinalParticles) FinalParticles->Play();
    if (auto* s = SoundManager::instance) s->PlayEffect(s->ConfettiSound);
    co_await WaitForSeconds{2.f};
    SetActive(CollectAllItemsBtn, false);
    SetActive(ContinueBtn, true);
}

// Skipping cancels nothing: CollectItems still goes through each item and reaches the same total,
// only under another time scale.
void GameController::SkipBtnPress() {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->NormalBtnSound);
    Engine::Get().timeScale = kSkipTimeScale;
    SetActive(SkipBtn, false);
}

void GameController::ContinueBtnPress() {
    SetActive(ContinueBtn, false);
    SetActive(FinalScorePanal, false);
    if (auto* s = SoundManager::instance) s->PlayEffect(s->NormalBtnSound);
    // The take-to-inventory panel runs from its own start once shown; a scene without one
    // simply stays on the auction.
    SetActive(TakeInventoryPanal, true);
    if (Prefs::GetInt(keys::TutorialIndication) == 0) StartCoroutine(ShowHint2Popup());
}

}  // namespace sb
