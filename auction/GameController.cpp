/*
 * Sets up one auction, runs the price searches and the count-down, and opens the bidding, with
 * small helpers for the screen that the bidding and hint routines share. Start leaves the item
 * buttons off and hands over to TimerCounterDecrease, directly or by way of the tutorial.
 * SearchPrice and SearchBarComplete serve the taps on items until that count-down ends and sets
 * BiddingStart, after which a search still running shows no result. The count-down then asks the
 * first ladder amount and starts UpdateCustomerBid. From there BidAmountIncrease is the shared
 * position in the ladder, and AskedAmount is the checked way to read it.
 */
#include "auction/GameController.h"
#include "auction/BidBoard.h"

#include <fmt/format.h>

#include "ads/MobAdsNetwork.h"
#include "analytics/GameAnalytics.h"
#include "auction/ItemCost.h"
#include "core/GameManager.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace sb {

using namespace auction;

void GameController::Start() {
    if (auto* a = GameAnalytics::instance)
        a->LevelStarted("Auction_" + std::to_string(GameManager::Instance().LevelNumber));
    if (auto* ads = MobAdsNetwork::instance) {
        ads->ShowBanner();
        ads->ShowBannerB2();
    }
    // Runs on the first play only, because the flag is set in the same block. With a credit of 120
    // the wallet opens at 500 + 120 = 620. The credit is then zeroed, so it cannot be paid a
    // second time.
    if (Prefs::GetInt(keys::GameFirstTimePlay) == 0) {
        // The grant plus the payout of a lot settled into a store set aside before it.
        TotalAmount = money::Add(kFirstRunGrant, Prefs::GetInt(keys::FirstRunCredit));
        SaveStep step;
        Prefs::SetInt(keys::TotalAmount, TotalAmount);
        if (Prefs::GetInt(keys::FirstRunCredit) != 0) Prefs::SetInt(keys::FirstRunCredit, 0);
        Prefs::SetInt(keys::GameFirstTimePlay, 1);
    }
    // Has to follow the first-run block: ShowWallet reads the stored balance, not the TotalAmount
    // field, and would otherwise show the amount from before the grant.
    ShowWallet();

    BiddingStart = false;
    SetActive(CollectAllItemsBtn, false);
    SetActive(FinalScorePanal, false);
    SetActive(BidUiPanal, false);
    if (bidButton) bidButton->interactable = false;

    // Stops at the shorter of the two lists. An item that is null or has no ItemCost still gets a
    // label, reading "Approx. 0$".
    for (size_t i = 0; i < bidItemsPrices.size() && i < bidItems.size(); ++i) {
        auto* cost = bidItems[i] ? bidItems[i]->GetComponent<ItemCost>() : nullptr;
        SetText(bidItemsPrices[i], fmt::format("Approx. {0}$", cost ? cost->itemCost : 0));
    }
    // The items stay dead to taps until TimerCounterDecrease or, in the tutorial, IndicationShow
    // turns them on.
    SetItemButtonsEnabled(false);

    SetActive(StartTimerPopup, false);
    // Replaces any value the field was loaded with, so the count-down runs from 5 whatever was set
    // through Reflect.
    Counter = 5;
    SetActive(SkipBtn, false);

    // Once the tutorial is done the count-down starts by itself after 3 s. Otherwise hint 1 comes
    // first and the count-down waits for the player: OkBtnPress starts IndicationShow, which
    // enables the items, and the first SearchPrice starts the timer.
    if (Prefs::GetInt(keys::TutorialIndication) != 0)
        StartCoroutine(TimerCounterDecrease(3.f));
    else
        StartCoroutine(ShowHintPopup());
}

// ResetTimer is the running flag of this timer: time adds up only while it is true. At 3 s the
// timer goes back to zero, dropping any excess, and switches itself off until NextBid or the
// opening of the bidding sets the flag again.
void GameController::Update() {
    if (!ResetTimer) return;
    TimerForRepeatBid += Engine::Get().deltaTime;
    if (TimerForRepeatBid >= kRepeatBidSeconds) {
        TimerForRepeatBid = 0;
        ResetTimer = false;
    }
}

void GameController::SearchPrice(int32_t num) {
    // The sign is tested before the casts, since a negative number cast to size_t would turn into
    // a huge index. BidItemPopups is not tested here; SearchBarComplete checks its own index.
    if (num < 0 || static_cast<size_t>(num) >= bidItems.size() || static_cast<size_t>(num) >= SearchBar.size()) {
        Log::Error("GameController.SearchPrice: no item " + std::to_string(num));
        return;
    }
    if (Prefs::GetInt(keys::TutorialIndication) == 0) {
        SetActive(TutorialIndication, false);
        PlayClip(TutorialIndication, "TutorialIndicationIdel");
        // The stored tutorial flag is not changed here, so this branch runs on each search of the
        // tutorial. timerStart lets only the first one start the count-down; a second routine
        // would lower the same Counter and make it run too fast.
        if (!timerStart) {
            StartCoroutine(TimerCounterDecrease(0.f));
            timerStart = true;
        }
    }
    // Keeps a second tap from starting another search on top of this one; SearchBarComplete turns
    // the buttons on again after 1.5 s if the bidding has not opened.
    SetItemButtonsEnabled(false);
    HideAllItemPopups();
    if (SearchingObjectAnim) {
        SearchingObjectAnim->SetActive(true);
        SearchingObjectAnim->SetPosition(SearchBar[static_cast<size_t>(num)]);
        PlayClip(SearchingObjectAnim, "SearchingAnimation");
    }
    StartCoroutine(SearchBarComplete(num));
}

// Searches for 1.5 s, then shows the item's price for 2 s. An index outside BidItemPopups gives a
// null popup, which SetActive and PlayClip ignore, so the item buttons still come back on.
Routine GameController::SearchBarComplete(int32_t BidPopupNumber) {
    const bool known = BidPopupNumber >= 0 && static_cast<size_t>(BidPopupNumber) < BidItemPopups.size();
    GameObject* popup = known ? BidItemPopups[static_cast<size_t>(BidPopupNumber)] : nullptr;
    co_await WaitForSeconds{1.5f};
    // The count-down goes on during the search. A search begun in its last second ends after the
    // bidding has opened, and without this test it would show a price and enable the items again
    // in the middle of the bidding.
    if (!BiddingStart) {
        SetActive(SearchingObjectAnim, false);
        SetActive(popup, true);
        if (auto* s = SoundManager::instance) s->PlayEffect(s->ItemAmountPopupSound);
        PlayClip(popup, "ItemPricePopupAnim");
        SetItemButtonsEnabled(true);
    }
    co_await WaitForSeconds{2.f};
    SetActive(popup, false);
}

// Shows 5, 4, 3, 2 and 1 for one second each, so the bidding opens 5 s after delayTime has passed.
// The first number is shown before the loop, which is why the loop ends at 2: its last pass lowers
// Counter to 1 and shows it.
Routine GameController::TimerCounterDecrease(float delayTime) {
    co_await WaitForSeconds{delayTime};
    SetItemButtonsEnabled(true);
    SetActive(StartTimerPopup, true);
    PlayClip(StartTimerPopup, "RightPopupCounterAnim");
    if (auto* s = SoundManager::instance) s->PlayOtherEffect(s->TimerBeepSound);
    SetText(StartTimerCounter, fmt::format("{0}", Counter));
    co_await WaitForSeconds{1.f};
    while (Counter >= 2) {
        --Counter;
        PlayClip(StartTimerPopup, "RightPopupCounterAnim");
        if (auto* s = SoundManager::instance) s->PlayOtherEffect(s->TimerBeepSound);
        SetText(StartTimerCounter, fmt::format("{0}", Counter));
        co_await WaitForSeconds{1.f};
    }

    // The bidding opens; the price searches are over for good.
    SetActive(StartTimerPopup, false);
    SetItemButtonsEnabled(false);
    HideAllItemPopups();
    SetItemButtonsEnabled(false);
    SetActive(SearchingObjectAnim, false);
    // Set before the waits below, so that a search finishing during them already finds the bidding
    // open.
    BiddingStart = true;
    SetActive(BigCostPopup, true);
    int32_t amount = 0;
    // With no amount to ask, the routine ends before the bid panel is shown, the bid button is
    // enabled or a customer turn is started.
    if (!AskedAmount(amount)) {
        Log::Error("GameController: the bid ladder is empty; the bidding cannot open");
        co_return;
    }
    SetText(SideBidingBigPopupText, fmt::format("{0} ${1} ?", RandomCallOutPhrase(), amount));
    PlayClip(BigCostPopup, "SideBidingPopupAnim");
    SetActive(BidUiPanal, true);
    if (bidBoard) bidBoard->BiddingOpened();
    // The bid button comes alive half a second after the panel. The first customer turn starts 1 s
    // later and itself waits 1 s, which gives the player about 2 s to bid first. A press in this
    // time stops this routine through StopAllCoroutines, so that turn does not start beside the
    // player's bid.
    co_await WaitForSeconds{0.5f};
    if (bidButton) bidButton->interactable = true;
    if (bidButton && bidButton->gameObject()->activeInHierarchy()) PlayClip(bidButton->gameObject(), "BidBtnAnim");
    co_await WaitForSeconds{1.f};
    ResetTimer = true;
    StartCoroutine(UpdateCustomerBid());
}

// With a ladder of four amounts, indexes 0 to 3 succeed and 4 fails. On failure `amount` is left
// untouched, so callers must test the result before using it.
bool GameController::AskedAmount(int32_t& amount) const {
    if (BidAmountIncrease < 0 || BidAmountIncrease >= LadderLength()) return false;
    amount = BidingAmount[static_cast<size_t>(BidAmountIncrease)];
    return true;
}

// Items may be null or already destroyed, and both are passed over before GetComponent is called
// on them.
void GameController::SetItemButtonsEnabled(bool on) {
    for (GameObject* item : bidItems)
        if (item && !item->IsDestroyed())
            if (auto* b = item->GetComponent<Button>()) b->enabled = on;
}

void GameController::HideAllItemPopups() {
    for (GameObject* p : BidItemPopups) SetActive(p, false);
}

// The range check lets callers loop over a parallel list: NextBid counts by CustomerBidAmount,
// which may be longer than CustomerBidPopup.
void GameController::HideCustomerPopup(size_t i) {
    if (i < CustomerBidPopup.size()) SetActive(CustomerBidPopup[i], false);
}

void GameController::ShowWallet() { SetText(TotalAmountValue, money::Format(Prefs::GetInt(keys::TotalAmount))); }

// Does nothing while the button is hidden, so `interactable` then keeps its former value. The
// panel holding the button has to be active before this call or BidButtonInvite can take effect.
void GameController::BidButtonIdle() {
    if (!bidButton || !bidButton->gameObject()->activeInHierarchy()) return;
    bidButton->interactable = false;
    PlayClip(bidButton->gameObject(), "BidBtnIdelAnim");
}

void GameController::BidButtonInvite() {
    if (!bidButton || !bidButton->gameObject()->activeInHierarchy()) return;
    bidButton->interactable = true;
    PlayClip(bidButton->gameObject(), "BidBtnAnim");
}

std::string GameController::RandomCallOutPhrase() const {
    // Without this an empty list would be indexed at 0. The caller then shows the amount with no
    // phrase before it. The upper bound of the draw is exclusive: three phrases give 0, 1 or 2.
    if (SideBiddingPopupTextRendomChange.empty()) return {};
    const int32_t i = Random::Range(0, static_cast<int32_t>(SideBiddingPopupTextRendomChange.size()));
    return SideBiddingPopupTextRendomChange[static_cast<size_t>(i)];
}

// The reflector receives these strings, odd spellings included, so a member renamed in C++ should
// keep its string. bidBoard is the one data member not listed; it is not filled through here, and
// its users test it for null.
void GameController::Reflect(Reflector& r) {
    r.Field("TutorialIndication", TutorialIndication);
    r.Field("HintCharacter", HintCharacter);
    r.Field("hintText", hintText);
    r.Field("CharacterText", CharacterText);
    r.Field("OkBtn", OkBtn);
    r.Field("Hint2Character", Hint2Character);
    r.Field("hint2Text", hint2Text);
    r.Field("Character2Text", Character2Text);
    r.Field("Ok2Btn", Ok2Btn);
    r.Field("Hint3Character", Hint3Character);
    r.Field("hint3Text", hint3Text);
    r.Field("Character3Text", Character3Text);
    r.Field("Ok3Btn", Ok3Btn);
    r.Field("Hint4Character", Hint4Character);
    r.Field("hint4Text", hint4Text);
    r.Field("Character4Text", Character4Text);
    r.Field("Ok4Btn", Ok4Btn);
    r.Field("BidUiPanal", BidUiPanal);
    r.Field("bidItems", bidItems);
    r.Field("BidItemPopups", BidItemPopups);
    r.Field("bidItemsPrices", bidItemsPrices);
    r.Field("SearchingObjectAnim", SearchingObjectAnim);
    r.Field("SearchBar", SearchBar);
    r.Field("Counter", Counter);
    r.Field("StartTimerCounter", StartTimerCounter);
    r.Field("StartTimerPopup", StartTimerPopup);
    r.Field("BiddingStart", BiddingStart);
    r.Field("BigCostPopup", BigCostPopup);
    r.Field("SmallCostPopup", SmallCostPopup);
    r.Field("SideBidingBigPopupText", SideBidingBigPopupText);
    r.Field("sideBidingSmallPopupText", sideBidingSmallPopupText);
    r.Field("SideBiddingPopupTextRendomChange", SideBiddingPopupTextRendomChange);
    r.Field("BidingAmount", BidingAmount);
    r.Field("CustomerBidPopup", CustomerBidPopup);
    r.Field("CustomerBidAmount", CustomerBidAmount);
    r.Field("RandomCustomerBidShow", RandomCustomerBidShow);
    r.Field("customerPopupText", customerPopupText);
    r.Field("TimerForRepeatBid", TimerForRepeatBid);
    r.Field("ResetTimer", ResetTimer);
    r.Field("EmpryBalanceText", EmpryBalanceText);
    r.Field("EmptyTextNumber", EmptyTextNumber);
    r.Field("BidAmountIncrease", BidAmountIncrease);
    r.Field("bidButton", bidButton);
    r.Field("passButton", passButton);
    r.Field("MyBidPopup", MyBidPopup);
    r.Field("MyBidAmount", MyBidAmount);
    r.Field("CollectAllItemsBtn", CollectAllItemsBtn);
    r.Field("ContinueBtn", ContinueBtn);
    r.Field("FinalScorePanal", FinalScorePanal);
    r.Field("TotalAmountValue", TotalAmountValue);
    r.Field("PaidValue", PaidValue);
    r.Field("UnitValue", UnitValue);
    r.Field("ScoreValue", ScoreValue);
    r.Field("totalUnitValue", totalUnitValue);
    r.Field("nextUnitValueTotel", nextUnitValueTotel);
    r.Field("ScoreValueNumber", ScoreValueNumber);
    r.Field("TotalAmount", TotalAmount);
    r.Field("TakeInventoryPanal", TakeInventoryPanal);
    r.Field("SkipBtn", SkipBtn);
    r.Field("CoinsCollect", CoinsCollect);
    r.Field("timerStart", timerStart);
    r.Field("FinalParticles", FinalParticles);
    r.Field("RewardAmountCollect", RewardAmountCollect);
    r.Field("AllCustomersBoards", AllCustomersBoards);
    r.Field("LastBidNumber", LastBidNumber);

    // Routines and plain handlers are registered alike, by name, so a change to a method's
    // parameters also changes what a call by name has to pass.
    r.Operation("SearchPrice", this, &GameController::SearchPrice);
    r.Operation("SearchBarComplete", this, &GameController::SearchBarComplete);
    r.Operation("TimerCounterDecrease", this, &GameController::TimerCounterDecrease);
    r.Operation("UpdateCustomerBid", this, &GameController::UpdateCustomerBid);
    r.Operation("NextBid", this, &GameController::NextBid);
    r.Operation("BidBtnPress", this, &GameController::BidBtnPress);
    r.Operation("BitBtnPressWorking", this, &GameController::BitBtnPressWorking);
    r.Operation("BidPassButton", this, &GameController::BidPassButton);
    r.Operation("FinalTextShow", this, &GameController::FinalTextShow);
    r.Operation("CollectAllItemBtnPress", this, &GameController::CollectAllItemBtnPress);
    r.Operation("CollectItems", this, &GameController::CollectItems);
    r.Operation("SkipBtnPress", this, &GameController::SkipBtnPress);
    r.Operation("ContinueBtnPress", this, &GameController::ContinueBtnPress);
    r.Operation("ShowHintPopup", this, &GameController::ShowHintPopup);
    r.Operation("ShowHint2Popup", this, &GameController::ShowHint2Popup);
    r.Operation("ShowHint3Popup", this, &GameController::ShowHint3Popup);
    r.Operation("ShowHint4Popup", this, &GameController::ShowHint4Popup);
    r.Operation("IndicationShow", this, &GameController::IndicationShow);
    r.Operation("OkBtnPress", this, &GameController::OkBtnPress);
    r.Operation("OkBtn2Press", this, &GameController::OkBtn2Press);
    r.Operation("OkBtn3Press", this, &GameController::OkBtn3Press);
    r.Operation("OkBtn4Press", this, &GameController::OkBtn4Press);
}

}  // namespace sb
