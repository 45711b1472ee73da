/*
 * Turns the events of an auction into what is on screen. Calls such as Taken, LiveIn and Paid
 * store a few values and switch objects at once; Update then works out from those values, frame by
 * frame, what moves with time. The cooldown runs from idleFrom to liveAt, and the coins and wallet
 * run from paidAt, where a negative value means no payment is being shown. ShowReadable polls the
 * controller instead and remembers what it last showed, while the lost panel and the rare find run
 * as coroutines.
 */
#include "auction/BidBoard.h"

#include <algorithm>

#include "auction/GameController.h"
#include "auction/ItemCost.h"
#include "core/Money.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sb {
namespace {
// Covers a null object only. Callers that pass something->gameObject() still test the pointer
// first, since that call is evaluated before this check.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void Say(Text* t, const std::string& s) {
    if (t) t->text = s;
}
// Entry 0 is a filler so that the call number 1 to 3 indexes the text directly.
constexpr const char* kCalls[] = {"", "Going once...", "Going twice...", "SOLD!"};
}  // namespace

void BidBoard::Start() {
    Show(Board, false);
    Show(SoldStamp, false);
    Show(LostPanel, false);
    if (WalletCountdown) Show(WalletCountdown->gameObject(), false);
    if (Cooldown) Show(Cooldown->gameObject(), false);
    for (GameObject* c : Coins) Show(c, false);
    for (GameObject* m : LeaderMarks) Show(m, false);
    // The closing calls' row shows once the calls begin.
    if (CallText) Show(CallText->gameObject()->parent(), false);
    if (Searched) Show(Searched->gameObject(), false);
    Show(RareFind, false);
    Show(RareFlash, false);
    // The scene's own colour and caption become the look of a gain. They are taken here, before
    // ShowReadable can replace them with those of a loss.
    if (ScoreValue) gainColor = ScoreValue->color;
    if (ScoreLabel) gainLabel = ScoreLabel->text;
    ShowHolder();
}

void BidBoard::ShowHolder() {
    if (holder == kNobody) {
        Say(BidText, "No bids yet");
        Say(HolderText, "");
    } else {
        Say(BidText, money::Format(currentBid));
        Say(HolderText, holderName);
    }
    // kPlayer (-1) and kNobody (-2) equal no index, so both clear every frame without a case of
    // their own.
    for (size_t i = 0; i < LeaderMarks.size(); ++i) Show(LeaderMarks[i], static_cast<int32_t>(i) == holder);
}

void BidBoard::BiddingOpened() {
    open = true;
    Show(Board, true);
    ShowHolder();
}

void BidBoard::Taken(int32_t who, int32_t amount) {
    currentBid = amount;
    holder = who;
    // Customer indexes start at 0 but the fallback name counts from 1: index 3 without an entry in
    // CustomerNames becomes "Customer 4".
    if (who == kPlayer)
        holderName = "You";
    else if (who >= 0 && static_cast<size_t>(who) < CustomerNames.size())
        holderName = CustomerNames[static_cast<size_t>(who)];
    else
        holderName = "Customer " + std::to_string(who + 1);
    ShowHolder();
}

void BidBoard::LiveIn(float seconds) {
    idleFrom = Engine::Get().time;
    // A negative wait gives liveAt equal to idleFrom, which Update takes as no wait at all; this
    // also keeps its division away from zero.
    liveAt = idleFrom + std::max(0.f, seconds);
}

void BidBoard::Call(int32_t n) {
    // Closed before the range check, so even a number outside 1 to 3 ends the cooldown display.
    open = false;
    if (n < 1 || n > 3) return;
    if (CallText) Show(CallText->gameObject()->parent(), true);
    Say(CallText, kCalls[n]);
    // Pips up to the current call are opaque and the rest dimmed: at n = 2 the first two have
    // alpha 1 and the third 0.25.
    for (size_t i = 0; i < CallPips.size(); ++i)
        if (CallPips[i]) CallPips[i]->color.a = static_cast<int32_t>(i) < n ? 1.f : 0.25f;
    if (Searched) Show(Searched->gameObject(), false);
    if (n == 3 && holder == kPlayer) {
        Show(SoldStamp, true);
        Say(SoldText, "Sold to you for " + money::Format(currentBid) + "!");
    }
}

void BidBoard::Paid(int32_t before, int32_t paid) {
    walletBefore = before;
    price = paid;
    // Setting paidAt starts the coin and wallet animation in Update, which hides the stamp and the
    // countdown again when it ends.
    paidAt = Engine::Get().time;
    Show(Board, false);
    if (WalletCountdown) Show(WalletCountdown->gameObject(), true);
    Say(WalletCountdown, money::Format(before));
    for (GameObject* c : Coins) Show(c, true);
}

void BidBoard::Lost() {
    open = false;
    StartCoroutine(ShowLost());
}

// The texts are built after the wait, from the holder, bid and worth as they stand then. A holder
// below 0 has no customer's name to show, so only the amount appears.
Routine BidBoard::ShowLost() {
    // As long as the auctioneer's "Bidding has Ended!" stands alone.
    co_await WaitForSeconds{1.f};
    Show(Board, false);
    Show(LostPanel, true);
    Say(LostText, holder >= 0 ? "Sold to " + holderName + "\nfor " + money::Format(currentBid)
                              : "Sold for " + money::Format(currentBid));
    Say(LostWorth, "The lot was worth " + money::Format(lotWorth));
}

void BidBoard::Counting() {
    // Takes the place before raising the count, so places start at 0: a 2 in RareAt fires on the
    // third call. One call is needed per item, in lot order, or the banner comes up for the wrong
    // item.
    const int32_t at = counted++;
    for (size_t i = 0; i < RareAt.size(); ++i)
        if (RareAt[i] == at) {
            ++rareShown;
            StartCoroutine(ShowRareFind(i < RareNames.size() ? RareNames[i] : std::string()));
        }
}

// The name is taken by value because the coroutine can outlive the caller's temporary string.
Routine BidBoard::ShowRareFind(std::string name) {
    Show(RareFind, true);
    Say(RareFindText, "RARE FIND!\n" + name);
    if (RareFind)
        if (auto* a = RareFind->GetComponent<Animation>()) a->Play("RareFindAnim");
    Show(RareFlash, true);
    if (RareFlash)
        if (auto* a = RareFlash->GetComponent<Animation>()) a->Play("RareFindFlash");
    // Through the scene's sound service, so that it follows the player's sound setting.
    if (auto* s = SoundManager::instance; s && RareSound && RareSound->clip) s->PlayOtherEffect(RareSound->clip);
    // Marks which find this run belongs to. If find 2 comes one second after find 1, the first run
    // wakes, sees 2 instead of its 1 and leaves the banner to the second.
    const int32_t mine = rareShown;
    co_await WaitForSecondsRealtime{kRareSeconds};
    // A later find keeps the banner for its own time.
    if (mine != rareShown) co_return;
    Show(RareFind, false);
    Show(RareFlash, false);
}

// The additions that make the bidding readable, from the controller's own fields.
void BidBoard::ShowReadable() {
    if (!controller) return;
    const GameController& gc = *controller;
    const auto& ladder = gc.BidingAmount;
    // Labels change only when what they show does (the window repaints a label that changed).
    if (BidLabel && gc.BiddingStart && gc.BidAmountIncrease >= 0 &&
        static_cast<size_t>(gc.BidAmountIncrease) < ladder.size() && gc.BidAmountIncrease != bidShown) {
        // bidShown starts at -1, so the first step of the ladder, index 0, also counts as a change
        // and gets its caption.
        bidShown = gc.BidAmountIncrease;
        BidLabel->text = "BID " + money::Format(ladder[static_cast<size_t>(bidShown)]);
    }
    // What the searches found: only before the bidding opens (the collection shows the popups
    // again, and removes the items as it counts them).
    if (!gc.BiddingStart) {
        // Growing the list adds -1 entries and keeps the appraisals already recorded. An entry of
        // 0 or more is not read again, so closing a popup does not lose its value.
        found.resize(gc.bidItems.size(), -1);
        for (size_t i = 0; i < gc.bidItems.size() && i < gc.BidItemPopups.size(); ++i) {
            GameObject* popup = gc.BidItemPopups[i];
            if (found[i] >= 0 || !popup || !popup->activeInHierarchy() || !gc.bidItems[i]) continue;
            if (const auto* cost = gc.bidItems[i]->GetComponent<ItemCost>()) found[i] = cost->itemCost;
        }
        int32_t sum = 0, count = 0;
        for (int32_t v : found)
            if (v >= 0) sum = money::Add(sum, v), ++count;
        // Repaints only when another item has been found. With found = {300, -1, 150} the line
        // gives 450 for 2 of 3 items.
        if (Searched && count > foundShown) {
            foundShown = count;
            Show(Searched->gameObject(), true);
            Searched->text = "Approx. " + money::Format(sum) + " for " + std::to_string(count) + " of " +
                             std::to_string(found.size()) + (found.size() == 1 ? " item" : " items");
        }
    }
    // Waits until the profit has a text, then sets colour and caption once. A result of exactly 0
    // counts as a gain, and an empty lossLabel leaves the caption alone.
    if (ScoreValue && !scoreShown && !ScoreValue->text.empty()) {
        scoreShown = true;
        const bool loss = gc.ScoreValueNumber < 0;
        ScoreValue->color = loss ? lossColor : gainColor;
        if (ScoreLabel && !lossLabel.empty()) ScoreLabel->text = loss ? lossLabel : gainLabel;
    }
}

void BidBoard::Update() {
    ShowReadable();
    const double now = Engine::Get().time;
    // The three lists are read in parallel, so the shortest one sets how many items are handled.
    const size_t items = std::min({ItemPopups.size(), ItemPrices.size(), Estimates.size()});
    for (size_t i = 0; i < items; ++i) {
        Text* estimate = Estimates[i];
        if (!estimate || estimate->gameObject()->IsDestroyed() || !ItemPopups[i] || !ItemPrices[i]) continue;
        const bool popupShown = ItemPopups[i]->activeInHierarchy();
        // Copies the price while the popup is open, because the estimate appears only after it
        // closes and must already hold the text.
        if (popupShown && !ItemPrices[i]->text.empty()) estimate->text = ItemPrices[i]->text;
        Show(estimate->gameObject(), !popupShown && !estimate->text.empty());
    }
    if (Cooldown) {
        // The liveAt test protects the division below. After LiveIn(2) at time 10 the picture is
        // half full at 11, full at 12, and stays up to 0.25 s longer if the button is still idle.
        const bool waiting = open && bidButton && bidButton->gameObject()->activeInHierarchy() &&
                             !bidButton->interactable && liveAt > idleFrom && now < liveAt + 0.25;
        Show(Cooldown->gameObject(), waiting);
        if (waiting)
            Cooldown->fillAmount = static_cast<float>(std::clamp((now - idleFrom) / (liveAt - idleFrom), 0.0, 1.0));
    }
    if (paidAt < 0) return;
    const double t = now - paidAt;
    // The coins leave the stamp one after the other and land in the wallet.
    for (size_t i = 0; i < Coins.size(); ++i) {
        GameObject* coin = Coins[i];
        if (!coin) continue;
        // Coin 5 leaves at 0.4 s and lands at 1.3 s. The term 120 * u * (1 - u) bends the path,
        // adding at most 30 to y at the halfway point.
        const double start = 0.08 * static_cast<double>(i);
        const float u = static_cast<float>(std::clamp((t - start) / kCoinSeconds, 0.0, 1.0));
        const Vec3 from = SoldStamp ? SoldStamp->position() : Vec3{};
        coin->SetPosition(
            {Lerp(from.x, walletPosition.x, u), Lerp(from.y, walletPosition.y, u) + 120.f * u * (1 - u), 0});
        coin->SetActive(t >= start && u < 1);
    }
    // Counting begins at about 0.54 s, before the first coin lands at 0.9 s, and ends at about
    // 1.74 s. For a price of 500, half way through shows walletBefore less 250.
    const double countFrom = kCoinSeconds * 0.6;
    const double k = std::clamp((t - countFrom) / kCountSeconds, 0.0, 1.0);
    Say(WalletCountdown, money::Format(money::Sub(walletBefore, static_cast<int64_t>(static_cast<double>(price) * k))));
    if (t > countFrom + kCountSeconds + 0.4) {
        if (WalletCountdown) Show(WalletCountdown->gameObject(), false);
        Show(SoldStamp, false);
        // Ends the animation at about 2.14 s, so later frames return early until Paid is called
        // again.
        paidAt = -1;
    }
}

// The private timing values, such as paidAt and liveAt, are not listed, so a reflector does not
// see a cooldown or payment in progress.
void BidBoard::Reflect(Reflector& r) {
    r.Field("Board", Board);
    r.Field("BidText", BidText);
    r.Field("HolderText", HolderText);
    r.Field("LeaderMarks", LeaderMarks);
    r.Field("CustomerNames", CustomerNames);
    r.Field("Cooldown", Cooldown);
    r.Field("CallText", CallText);
    r.Field("SoldStamp", SoldStamp);
    r.Field("SoldText", SoldText);
    r.Field("WalletCountdown", WalletCountdown);
    r.Field("Estimates", Estimates);
    r.Field("LostPanel", LostPanel);
    r.Field("LostText", LostText);
    r.Field("LostWorth", LostWorth);
    r.Field("lotWorth", lotWorth);
    r.Field("lotKind", lotKind);
    r.Field("BidLabel", BidLabel);
    r.Field("Searched", Searched);
    r.Field("found", found);
    r.Field("RareFind", RareFind);
    r.Field("RareFindText", RareFindText);
    r.Field("RareFlash", RareFlash);
    r.Field("RareSound", RareSound);
    r.Field("RareNames", RareNames);
    r.Field("rareShown", rareShown);
    r.Field("RareAt", RareAt);
    r.Field("counted", counted);
    r.Field("currentBid", currentBid);
    r.Field("holder", holder);
    r.Field("holderName", holderName);
}

}  // namespace sb
