// The bidding: customer turns, the auctioneer's call-outs, the player's bid and the pass.
#include <algorithm>

#include <fmt/format.h>

#include "auction/BidBoard.h"
#include "auction/GameController.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/LoadingScene.h"
#include "platform/engine/Random.h"
#include "platform/storage/Preferences.h"

namespace sb {

using namespace auction;

namespace {
// The voice is chosen by the name of the label's object, so renaming that object makes its
// customer speak with the male clips.
constexpr const char* kFemaleLabel = "BidAmount1";

// A uniformly drawn clip of `clips`, or none when there are none.
const AudioClip* AnyOf(const std::vector<const AudioClip*>& clips) {
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(clips.size())))];
}
// Gives null outside the list. The index comes from a draw over customerPopupText, which may hold
// more phrases than there are clips; such a phrase is shown without a matching clip.
const AudioClip* At(const std::vector<const AudioClip*>& clips, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < clips.size() ? clips[static_cast<size_t>(i)] : nullptr;
}
bool IsFemale(const Text* label) { return label && label->gameObject()->name == kFemaleLabel; }

// Takes `amount` out of every customer's list: an amount is taken once, by anybody.
void RemoveFromEveryList(const std::vector<GameObject*>& popups, int32_t amount) {
    for (GameObject* p : popups) {
        auto* c = p ? p->GetComponent<sb::CustomerBidPopup>() : nullptr;
        if (!c || c->CustomerPrice.empty()) continue;
        auto& list = c->CustomerPrice;
        // Removes the first match only, so a list holding the same amount twice keeps one of them.
        // A list that loses its last amount marks its customer as out of money from then on.
        if (auto it = std::find(list.begin(), list.end(), amount); it != list.end()) list.erase(it);
    }
}
}  // namespace

// One customer turn. It normally ends by starting NextBid, which asks again and starts the next
// turn, so the two routines keep the bidding going between them. The cycle stops when the ladder
// is used up, when there is no customer to choose, or when BidBtnPress stops all routines.
Routine GameController::UpdateCustomerBid() {
    co_await WaitForSeconds{1.f};
    RandomCustomerBidShow = Random::Range(0, static_cast<int32_t>(CustomerBidPopup.size()));
    EmptyTextNumber = Random::Range(0, static_cast<int32_t>(EmpryBalanceText.size()));
    // Also the case of an index at the end of the ladder: nothing is left to ask.
    if (BidAmountIncrease >= LadderLength()) co_return;

    // `chosen` indexes both lists, so only the part they have in common counts. The test below
    // also catches an empty customer list, where no index is valid.
    const size_t customers = std::min(CustomerBidAmount.size(), CustomerBidPopup.size());
    const size_t chosen = static_cast<size_t>(RandomCustomerBidShow);
    if (chosen >= customers) {
        for (size_t i = 0; i < CustomerBidPopup.size(); ++i) HideCustomerPopup(i);
        co_return;
    }
    // Popups before the chosen one are hidden now and those after it at the end of the turn: with
    // customer 2 of 5 chosen, 0 and 1 go here, 3 and 4 later. NextBid hides the chosen one.
    for (size_t i = 0; i < chosen; ++i) HideCustomerPopup(i);

    Text* label = CustomerBidAmount[chosen];
    auto* popup = CustomerBidPopup[chosen] ? CustomerBidPopup[chosen]->GetComponent<sb::CustomerBidPopup>() : nullptr;
    // Reads the list anew at each call, as it is asked both before and after the wait.
    const auto noMoney = [&] { return !popup || popup->CustomerPrice.empty(); };
    const auto emptyText = [&]() -> std::string {
        if (EmptyTextNumber < 0 || static_cast<size_t>(EmptyTextNumber) >= EmpryBalanceText.size()) return {};
        return EmpryBalanceText[static_cast<size_t>(EmptyTextNumber)];
    };
    auto* sound = SoundManager::instance;
    if (sound) sound->PlayOtherEffect(sound->CustomerDialogPopupSound);
    SetActive(CustomerBidPopup[chosen], true);

    if (noMoney()) {
        SetText(label, emptyText());
        if (sound) {
            if (IsFemale(label))
                sound->PlayFemaleAmountAvailableEffect(AnyOf(sound->FamaleVoicesAmountNotAvailable));
            else
                sound->PlayMaleVoiceAmountAvailableEffect(AnyOf(sound->MaleVoicesAmountNotAvailable), 1);
        }
        co_await WaitForSeconds{1.f};
    } else {
        const int32_t a = Random::Range(0, static_cast<int32_t>(customerPopupText.size()));
        SetText(label,
                static_cast<size_t>(a) < customerPopupText.size() ? customerPopupText[static_cast<size_t>(a)] : "");
        if (sound) {
            if (IsFemale(label))
                sound->PlayFemaleAmountAvailableEffect(At(sound->FamaleVoicesAmountAvailable, a));
            else
                sound->PlayMaleVoiceAmountAvailableEffect(At(sound->MaleVoicesAmountAvailable, a), 1);
        }
        BidButtonIdle();
        // The turn ends and the next call-out comes 0.5 + 0.5 + 0.5 + 1 seconds from now.
        if (bidBoard) bidBoard->LiveIn(2.5f);
        co_await WaitForSeconds{0.5f};
    }

    // Three outcomes follow. A customer without money shows the refusal text; one whose list holds
    // the amount takes it; one with money but not this amount leaves the ladder where it is. With
    // a ladder of 100, 200, 300 and 200 asked, a list of 200, 300 takes it and the index moves to
    // 300, while a list of 300 alone means 200 is asked again.
    int32_t asked = 0;
    if (!AskedAmount(asked)) co_return;
    if (noMoney()) {
        SetText(label, emptyText());
    } else if (std::find(popup->CustomerPrice.begin(), popup->CustomerPrice.end(), asked) !=
               popup->CustomerPrice.end()) {
        BidButtonIdle();
        SetText(label, money::Format(asked));
        RemoveFromEveryList(CustomerBidPopup, asked);
        ++BidAmountIncrease;
        // `asked` still holds the amount just taken; AskedAmount would by now return the next one.
        if (bidBoard) bidBoard->Taken(static_cast<int32_t>(chosen), asked);
    }

    // The index was inside the ladder at the start of the turn and rises by one at most, so
    // equality is enough. No NextBid is started on this path, which ends the cycle.
    if (BidAmountIncrease == LadderLength()) {
        // A customer took the last amount: the player has lost this lot.
        SetActive(MyBidPopup, true);
        SetActive(BidUiPanal, false);
        SetText(SideBidingBigPopupText, "Bidding has Ended!");
        if (bidBoard) bidBoard->Lost();
        co_await WaitForSeconds{1.f};
        SetActive(MyBidPopup, false);
        ResetTimer = false;
        for (size_t i = chosen + 1; i < customers; ++i) HideCustomerPopup(i);
        co_return;
    }
    StartCoroutine(NextBid(0.5f));
    ResetTimer = false;
    for (size_t i = chosen + 1; i < customers; ++i) HideCustomerPopup(i);
}

// With a delay of 0.5 s the customers' popups go after 0.5 s, the old call-out after 1 s, and the
// new one appears after 2 s. LiveIn is given that same sum, so a changed wait must be changed
// there too.
Routine GameController::NextBid(float initialDelay) {
    if (bidBoard) bidBoard->LiveIn(2 * initialDelay + 1.f);
    co_await WaitForSeconds{initialDelay};
    for (size_t i = 0; i < CustomerBidAmount.size(); ++i) HideCustomerPopup(i);
    co_await WaitForSeconds{initialDelay};
    SetActive(BigCostPopup, false);
    BidButtonIdle();
    co_await WaitForSeconds{1.f};
    int32_t asked = 0;
    // Must come before the button is invited, so that the player is never invited to bid with
    // nothing asked.
    if (!AskedAmount(asked)) co_return;
    SetActive(BigCostPopup, true);
    BidButtonInvite();
    SetText(SideBidingBigPopupText, fmt::format("{0}  ${1} ?", RandomCallOutPhrase(), asked));
    if (auto* s = SoundManager::instance) {
        if (!s->HosteBidVoices.empty()) s->PlayHosteEffect(s->HosteBidVoices[0]);
    }
    PlayClip(BigCostPopup, "SideBidingPopupAnim");
    // Starts the timer of Update afresh for this call-out. The customer turn started below clears
    // ResetTimer after about 1.5 to 2.5 s, before the 3 s limit is reached.
    TimerForRepeatBid = 0;
    ResetTimer = true;
    StartCoroutine(UpdateCustomerBid());
}

void GameController::BidBtnPress() {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->BidButtonSound);
    int32_t asked = 0;
    // Nothing is being asked once the ladder is used up: the press leaves every routine running.
    if (!AskedAmount(asked)) return;
    // Stops a customer turn in progress, which could otherwise take the same amount and move the
    // ladder while the player's bid is being shown.
    StopAllCoroutines();
    TimerForRepeatBid = 0;
    ResetTimer = false;
    // A balance equal to the amount is enough: 200 in the wallet can bid 200. Nothing is deducted
    // here. A refused bid leaves the ladder and the customers' lists unchanged.
    if (Prefs::GetInt(keys::TotalAmount) < asked) {
        if (bidButton) bidButton->gameObject()->SetActive(false);
        StartCoroutine(ShowHint4Popup());
        return;
    }
    SetActive(MyBidPopup, true);
    RemoveFromEveryList(CustomerBidPopup, asked);
    StartCoroutine(BitBtnPressWorking());
}

// Shows the player's phrase, then the amount, and moves the ladder on. BidBtnPress has by then
// checked the balance and taken the amount out of the customers' lists.
Routine GameController::BitBtnPressWorking() {
    BidButtonIdle();
    // 0.5 + 0.5 seconds of the bid, then the call-out's 0.5 + 0.5 + 1.
    if (bidBoard) bidBoard->LiveIn(3.f);
    if (BidAmountIncrease >= LadderLength()) co_return;
    co_await WaitForSeconds{0.f};
    const int32_t a = Random::Range(0, static_cast<int32_t>(customerPopupText.size()));
    SetText(MyBidAmount,
            static_cast<size_t>(a) < customerPopupText.size() ? customerPopupText[static_cast<size_t>(a)] : "");
    if (auto* s = SoundManager::instance) s->PlayMaleVoiceAmountAvailableEffect(At(s->MaleVoicesAmountAvailable, a), 0);
    co_await WaitForSeconds{0.5f};
    int32_t asked = 0;
    if (!AskedAmount(asked)) co_return;
    SetText(MyBidAmount, money::Format(asked));
    // Recorded before the index moves, so LastBidNumber is the player's own bid and not the next
    // amount.
    LastBidNumber = asked;
    ++BidAmountIncrease;
    if (bidBoard) bidBoard->Taken(BidBoard::kPlayer, asked);
    co_await WaitForSeconds{0.5f};
    SetActive(MyBidPopup, false);
    co_await WaitForSeconds{0.f};
    const int32_t left = LadderLength() - BidAmountIncrease;
    // In a ladder of five, a bid on index 3 moves the index to 4 and leaves 1, so the player wins
    // and the last amount is not asked. A bid on index 2 leaves 2 and the bidding goes on. A
    // customer, by contrast, has to take the very last amount to win.
    if (left <= 1) {
        // The player's bid leaves at most one amount: the lot is theirs at that bid.
        SetActive(BigCostPopup, true);
        StartCoroutine(FinalTextShow());
        for (size_t i = 0; i < CustomerBidPopup.size(); ++i) HideCustomerPopup(i);
        co_await WaitForSeconds{1.f};
        SetActive(BigCostPopup, false);
        BidButtonIdle();
    } else {
        StartCoroutine(NextBid(0.5f));
    }
}

// Leaves the auction without touching the ladder, the customers' lists or the balance.
void GameController::BidPassButton() {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->NormalBtnSound);
    // The scene change is decided: neither button may start another one.
    if (passButton) passButton->enabled = false;
    if (bidButton) bidButton->enabled = false;
    LoadingScene::GoTo(scenes::SelectionScene);
}

}  // namespace sb
