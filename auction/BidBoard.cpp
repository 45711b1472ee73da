#include "auction/BidBoard.h"

#include <algorithm>

#include "core/Money.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sb {
namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void Say(Text* t, const std::string& s) {
    if (t) t->text = s;
}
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
    liveAt = idleFrom + std::max(0.f, seconds);
}

void BidBoard::Call(int32_t n) {
    open = false;
    if (n < 1 || n > 3) return;
    if (CallText) Show(CallText->gameObject()->parent(), true);
    Say(CallText, kCalls[n]);
    for (size_t i = 0; i < CallPips.size(); ++i)
        if (CallPips[i]) CallPips[i]->color.a = static_cast<int32_t>(i) < n ? 1.f : 0.25f;
    if (n == 3 && holder == kPlayer) {
        Show(SoldStamp, true);
        Say(SoldText, "Sold to you for " + money::Format(currentBid) + "!");
    }
}

void BidBoard::Paid(int32_t before, int32_t paid) {
    walletBefore = before;
    price = paid;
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

Routine BidBoard::ShowLost() {
    // As long as the auctioneer's "Bidding has Ended!" stands alone.
    co_await WaitForSeconds{1.f};
    Show(Board, false);
    Show(LostPanel, true);
    Say(LostText, holder >= 0 ? "Sold to " + holderName + "\nfor " + money::Format(currentBid)
                              : "Sold for " + money::Format(currentBid));
}

void BidBoard::Update() {
    const double now = Engine::Get().time;
    const size_t items = std::min({ItemPopups.size(), ItemPrices.size(), Estimates.size()});
    for (size_t i = 0; i < items; ++i) {
        Text* estimate = Estimates[i];
        if (!estimate || estimate->gameObject()->IsDestroyed() || !ItemPopups[i] || !ItemPrices[i]) continue;
        const bool popupShown = ItemPopups[i]->activeInHierarchy();
        if (popupShown && !ItemPrices[i]->text.empty()) estimate->text = ItemPrices[i]->text;
        Show(estimate->gameObject(), !popupShown && !estimate->text.empty());
    }
    if (Cooldown) {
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
        const double start = 0.08 * static_cast<double>(i);
        const float u = static_cast<float>(std::clamp((t - start) / kCoinSeconds, 0.0, 1.0));
        const Vec3 from = SoldStamp ? SoldStamp->position() : Vec3{};
        coin->SetPosition(
            {Lerp(from.x, walletPosition.x, u), Lerp(from.y, walletPosition.y, u) + 120.f * u * (1 - u), 0});
        coin->SetActive(t >= start && u < 1);
    }
    const double countFrom = kCoinSeconds * 0.6;
    const double k = std::clamp((t - countFrom) / kCountSeconds, 0.0, 1.0);
    Say(WalletCountdown, money::Format(money::Sub(walletBefore, static_cast<int64_t>(static_cast<double>(price) * k))));
    if (t > countFrom + kCountSeconds + 0.4) {
        if (WalletCountdown) Show(WalletCountdown->gameObject(), false);
        Show(SoldStamp, false);
        paidAt = -1;
    }
}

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
    r.Field("currentBid", currentBid);
    r.Field("holder", holder);
    r.Field("holderName", holderName);
}

}  // namespace sb
