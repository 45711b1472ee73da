// Buyers' offers for an item whose asking price is confirmed: opening the offer panel,
// declining, and accepting (the sale).
#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "pawnshop/PawnShop.h"
#include "pawnshop/SellingSloteParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace sb {
using namespace slotparts;

namespace {
// A uniform integer from lo to hi, both included, for any 32-bit bounds.
int32_t DrawInclusive(int32_t lo, int32_t hi) {
    // The upper bound of Range is excluded, hence hi + 1. With hi at the 32-bit maximum that would
    // overflow, so the next line draws from one lower and adds 1 to the result.
    if (hi < std::numeric_limits<int32_t>::max()) return Random::Range(lo, hi + 1);
    if (lo > std::numeric_limits<int32_t>::min()) return Random::Range(lo - 1, hi) + 1;
    // Reached only when lo and hi are the two 32-bit limits, where any 32 random bits are a valid
    // draw.
    return static_cast<int32_t>(Random::NextU32());
}
// "$150" → 150; false when the label does not hold a 32-bit integer.
bool ParseMoneyLabel(std::string text, int32_t& out) {
    text.erase(std::remove(text.begin(), text.end(), '$'), text.end());
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    long long v = 0;
    // out is written only on success, so the caller's starting value survives a label that cannot
    // be read.
    if (!ReadWholeLong(text, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}
}  // namespace

// For an asking price of 150 and a value of 100, the result is 150 plus four draws from 100 to
// 150, for example 150, 141, 133, 120, 101. Passing through float rounds large amounts: 16777217
// becomes 16777216, so the drawing bounds can differ slightly from the exact amounts, while the
// asking price itself is kept exact.
std::array<int32_t, PawnShop::kOfferCount> PawnShop::MakeOffers(int32_t sellingAmount, int32_t oldSellingAmount) {
    const int32_t o = Truncate(static_cast<float>(oldSellingAmount));
    const int32_t s = Truncate(static_cast<float>(sellingAmount));
    const int32_t lo = std::min(o, s), hi = std::max(o, s);
    std::array<int32_t, kOfferCount> offers{};
    offers[0] = sellingAmount;
    for (size_t i = 1; i < offers.size(); ++i) offers[i] = DrawInclusive(lo, hi);
    std::sort(offers.begin(), offers.end(), std::greater<>());
    return offers;
}

// num is a position in sellingActiveSlotes. Each opening draws new offers, so closing and
// reopening the panel changes every price except the asking price.
void PawnShop::CheckOrderBtn(int32_t num) {
    Click();
    if (!sellingItemManager) return;
    auto& records = sellingItemManager->sellingActiveSlotes;
    if (num < 0 || static_cast<size_t>(num) >= records.size()) {
        Log::Warning("PawnShop: no item on sale at index " + std::to_string(num));
        return;
    }
    const SellingActiveSlotes& record = records[static_cast<size_t>(num)];
    for (Image* buyer : BuyerImg)
        if (buyer && !BuyerImage.empty())
            buyer->sprite = BuyerImage[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(BuyerImage.size())))];
    Show(OfferPanal, true);
    for (size_t i = 0; i < SubOfferPanals.size(); ++i) {
        GameObject* row = SubOfferPanals[i];
        // A declined row was hidden and a completed sale left the buttons disabled, so both are
        // reset on each opening.
        Show(row, true);
        if (auto* accept = Part<Button>(Child(row, 2))) accept->interactable = true;
        if (auto* decline = Part<Button>(Child(row, 3))) {
            decline->interactable = true;
            // Without this, each opening would add one more handler to the same button and a
            // single tap would run them all.
            decline->RemoveAllListeners();
            decline->AddListener(this, "DeclineButtonPress", {row, static_cast<int32_t>(i)});
        }
    }
    if (AcceptButton) {
        AcceptButton->interactable = true;
        if (auto* a = Part<Animation>(AcceptButton->gameObject())) a->Play("AcceptBtnAnim");
    }
    const std::string picture = fmt::format("Level1/{0}", record.SpriteSellingImageNumber);
    for (Image* item : SellingItem)
        if (item) item->sprite = Engine::Get().library.LoadSprite(picture).value_or("");

    const auto offers = MakeOffers(record.SellingAmount, record.OldSellingAmount);
    for (size_t i = 0; i < OfferPriceTexts.size() && i < offers.size(); ++i)
        if (OfferPriceTexts[i]) OfferPriceTexts[i]->text = money::Format(offers[i]);
    const std::string cardName = std::to_string(record.SpriteSellingImageNumber);
    // The handler carries the item's position, its panel and the row number, but not the price.
    // AcceptOffer reads the price from the row's label, so the labels are filled first.
    for (size_t i = 0; i < SubOfferPanals.size(); ++i) {
        Show(SubOfferPanals[i], true);
        if (auto* accept = Part<Button>(Child(SubOfferPanals[i], 2))) {
            accept->RemoveAllListeners();
            accept->AddListener(this, "AcceptOffer", {num, cardName, record.SellingObject, static_cast<int32_t>(i)});
        }
    }
}

// Hides the row only. The item stays on sale, and the next CheckOrderBtn shows the row again.
void PawnShop::DeclineButtonPress(GameObject* subOfferSlot, int32_t /*declineIndexNumber*/) {
    Click();
    Show(subOfferSlot, false);
}

// The checks come before any change to the slot or the stores. offerNum selects the item, and
// subOfferAmount is the row number, not a sum of money.
void PawnShop::AcceptOffer(int32_t offerNum, std::string cardName, GameObject* sellingObject, int32_t subOfferAmount) {
    Click();
    if (!sellingItemManager) return;
    auto& records = sellingItemManager->sellingActiveSlotes;
    // A sale needs the item it names and a row that shows an offer.
    if (offerNum < 0 || static_cast<size_t>(offerNum) >= records.size() || subOfferAmount < 0 ||
        static_cast<size_t>(subOfferAmount) >= OfferPriceTexts.size() ||
        !OfferPriceTexts[static_cast<size_t>(subOfferAmount)]) {
        Log::Warning(fmt::format("PawnShop: no offer {0} for an item at index {1}", subOfferAmount, offerNum));
        return;
    }
    // The row must sell the item whose panel it names, or a slot would be emptied for another.
    if (records[static_cast<size_t>(offerNum)].SellingObject != sellingObject) {
        Log::Warning(
            fmt::format("PawnShop: offer for item {0} does not match the item at index {1}", cardName, offerNum));
        return;
    }
    if (AcceptButton) {
        AcceptButton->interactable = false;
        if (auto* a = Part<Animation>(AcceptButton->gameObject())) a->Play("AcceptBtnIdelAnim");
    }
    // Puts the slot back to its empty look, undoing what RemoveFromInventory did: empty
    // background, main button on, remove button visible, and then the selling panel hidden.
    if (GameObject* slot = sellingObject ? sellingObject->parent() : nullptr) {
        if (Image* background = Background(slot)) background->sprite = kAdItemSloteSprite;
        if (Button* main = MainButton(slot)) main->enabled = true;
        Show(RemoveButton(slot), true);
    }
    Show(sellingObject, false);
    if (auto* s = SoundManager::instance) s->PlayOtherEffect(s->CoinsSound);
    if (static_cast<size_t>(subOfferAmount) < OfferParticles.size() &&
        OfferParticles[static_cast<size_t>(subOfferAmount)])
        OfferParticles[static_cast<size_t>(subOfferAmount)]->Play();
    // Locks all rows so that a second tap cannot sell again during the wait before the panel
    // closes.
    for (GameObject* row : SubOfferPanals) {
        Show(row, true);
        if (auto* accept = Part<Button>(Child(row, 2))) accept->interactable = false;
        if (auto* decline = Part<Button>(Child(row, 3))) decline->interactable = false;
    }
    // Stays off until DealyAmountShow turns it on again after closing the panel.
    if (CloseBtnObj) CloseBtnObj->interactable = false;

    // The money and the item's leaving the shop are one step.
    SaveStep step;
    // The sum paid is what the row displays: a label of "$150" adds 150 to the stored total.
    int32_t offer = 0;
    if (ParseMoneyLabel(OfferPriceTexts[static_cast<size_t>(subOfferAmount)]->text, offer))
        Prefs::SetInt(keys::TotalAmount, money::Add(Prefs::GetInt(keys::TotalAmount), offer));
    Log::Info("PawnShop: sold item " + cardName);

    // Both routines wait before they act, so their work runs after the removals below even though
    // they are started first.
    StartCoroutine(DealyAmountShow());
    if (!records.empty()) StartCoroutine(someDelay());
    // The card record and the active record of an item share one position, so the same index
    // leaves both lists. Removing from just one would pair later items with the wrong records.
    sellingItemManager->RemoveCardFromList(offerNum);
    sellingItemManager->RemoveSellingSloteByIndex(offerNum);
    sellingItemManager->SaveCardsData();
    sellingItemManager->SaveSellingActiveSlote();
    sellingItemManager->SaveSellingPoint();
}

// The wait leaves the sold row and its particles in view. The stored total already changed at the
// sale; the displayed one follows here.
Routine PawnShop::DealyAmountShow() {
    co_await WaitForSeconds{2.5f};
    CloseOfferPanalBtn();
    if (CloseBtnObj) CloseBtnObj->interactable = true;
    ShowMoney();
    if (Prefs::GetInt(keys::PawnShopSlot3Hint) == 0) {
        // Ends an earlier run of the hint first, so that two routines do not type into the same
        // text.
        StopCoroutine(hintRoutines[2]);
        hintRoutines[2] = StartCoroutine(ShowHint3Popup());
    }
}

// A sale shifts the items behind it: with items 0, 1 and 2, selling 1 moves item 2 to position 1.
// The sell buttons are therefore bound again once the lists are shorter.
Routine PawnShop::someDelay() {
    co_await WaitForSeconds{0.01f};
    if (sellingItemManager) BindSellButtons();
}

// Also called by DealyAmountShow, not just by the button. Accept handlers are left in place, since
// CheckOrderBtn replaces them on the next opening.
void PawnShop::CloseOfferPanalBtn() {
    Click();
    for (GameObject* row : SubOfferPanals)
        if (auto* decline = Part<Button>(Child(row, 3))) decline->RemoveAllListeners();
    Show(OfferPanal, false);
}

}  // namespace sb
