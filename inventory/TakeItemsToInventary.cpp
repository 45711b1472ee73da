/*
 * Runs the panel where a paid lot is split into items to keep and items to sell. SaveSale charges
 * the price and writes a lot record; CollectCards moves cards between the kept and the remaining
 * list; ChoosePayout then fixes one payout, and PayOut books it and deletes the record. The record
 * is what lets SettleLot finish a sale that was interrupted. The flags lotPaid, payoutChosen and
 * paidOut guard this order, so that the delayed routines, the leaving buttons and OnDestroy can
 * all ask for the payout while it is booked once.
 */
#include "inventory/TakeItemsToInventary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "analytics/GameAnalytics.h"
#include "core/GameManager.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "inventory/SavedFile.h"
#include "menus/LoadingScene.h"
#include "menus/SettingPopup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace sb {

namespace {
// Takes a pointer to the member rather than the clip itself, so that callers can name a sound even
// when no SoundManager exists.
void PlayEffect(const AudioClip* SoundManager::*clip) {
    if (auto* s = SoundManager::instance) s->PlayEffect(s->*clip);
}
void ButtonSound() { PlayEffect(&SoundManager::NormalBtnSound); }
void PlayClip(GameObject* o, const char* clip) {
    if (!o) return;
    if (auto* a = o->GetComponent<Animation>()) a->Play(clip);
}
void SetActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void SetEnabled(Button* b, bool on) {
    if (b) b->enabled = on;
}
void PlayParticles(const std::vector<ParticleEffect*>& effects, size_t i) {
    if (i < effects.size() && effects[i]) effects[i]->Play();
}
// Every scene change of the panel. It leaves the game running: a settings panel still open over
// the panel (time scale 0) would otherwise hold the loading scene's bar still for good.
void LeaveFor(const char* target) {
    Engine::Get().timeScale = 1;
    GameManager::Instance().ForUI = false;
    LoadingScene::GoTo(target);
}
// Converting a float outside the int32_t range is undefined in C++, so the ends are clamped first.
// The bound is 2^31 because INT32_MAX has no exact float. Fractions are cut toward zero: 7.9 gives
// 7 and -7.9 gives -7.
int32_t TruncateToInt32(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
}  // namespace

// Returns the base plus a percentage of it and leaves the unrounded share in `profit`. A base of
// 15 at 50 percent has a profit of 7.5, which is cut to 7, so 22 is paid. A negative percentage
// lowers the payout below the base.
int32_t TakeItemsToInventary::Payout(int32_t base, float percentage, float& profit) {
    profit = (percentage / 100.f) * static_cast<float>(base);
    return money::Add(base, TruncateToInt32(profit));
}

// Turns a resource path into the name a card is stored under: "Level1/Lamp" becomes "Lamp".
// MakeCardObject puts "Level1/" in front again when it loads the picture.
std::string TakeItemsToInventary::PictureName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void TakeItemsToInventary::Start() {
    // OnDestroy reads this to tell a panel that was shown, where items may be ticked, from one
    // that was left before it started.
    panelStarted = true;
    Engine& engine = Engine::Get();
    cardManager = engine.FindObjectOfType<CardManager>(true);
    if (cardManager)
        cardManager->LoadCardsData();
    else
        Log::Error("TakeItemsToInventary: the scene has no CardManager; kept items cannot be stored");
    gameController = engine.FindObjectOfType<GameController>(true);
    SetActive(ProfitPanal, false);
    ShowCounter();
    for (GameObject* card : Cards)
        if (auto* status = card ? card->GetComponent<CardsStatus>() : nullptr)
            TotalAmountForProfit = money::Add(TotalAmountForProfit, status->CardAmount);
    // Nothing is ticked yet, so the amount left to sell is the whole lot.
    AmountForProfit = TotalAmountForProfit;
}

// Charges the price and records what the lot is worth if the player never gets to choose. It adds
// up the cards itself instead of using TotalAmountForProfit, which is only filled in Start. A null
// panel still pays the price, and writes a record with no items and a payout of 0.
void TakeItemsToInventary::SaveSale(TakeItemsToInventary* panel, int32_t price) {
    // The charge and the record belong to one step: a charge stored without its record would leave
    // SettleLot nothing to pay out after a restart.
    SaveStep step;
    Prefs::SetInt(keys::TotalAmount, money::Sub(Prefs::GetInt(keys::TotalAmount), price));
    int32_t value = 0;
    Json items = Json::array();
    for (GameObject* card : panel ? panel->Cards : std::vector<GameObject*>()) {
        auto* status = card ? card->GetComponent<CardsStatus>() : nullptr;
        if (!status) continue;
        value = money::Add(value, status->CardAmount);
        const std::string picture = status->CardItemSpriteName ? status->CardItemSpriteName->sprite : std::string();
        items.push_back(Json{{"spriteName", PictureName(picture)}, {"amount", status->CardAmount}});
    }
    float profit = 0;
    // The payout uses percentageForBad, the same rate as the plain button, so an interrupted sale
    // never yields the better price.
    const Json lot{{"auction", GameManager::Instance().LevelNumber},
                   {"price", price},
                   {"payout", panel ? Payout(value, panel->percentageForBad, profit) : 0},
                   {"items", std::move(items)}};
    saved::WriteJson(kLotFile, lot);
    if (panel) panel->lotPaid = true;
}

// Checks a lot record before any of it is applied, and describes the first failure in `why`. The
// price must be valid too, although only the auction and the payout are returned.
std::optional<TakeItemsToInventary::LotRecord> TakeItemsToInventary::ReadLot(const Json& lot, std::string& why) {
    const auto number = [&](const char* member, int64_t low, int64_t high) -> std::optional<int32_t> {
        // A missing member becomes a null value and is refused below together with text and
        // fractions; even 12.0 fails, since it parses as a float.
        const Json v = lot.is_object() ? lot.value(member, Json()) : Json();
        if (!v.is_number_integer()) {
            why = std::string("it has no whole \"") + member + "\"";
            return std::nullopt;
        }
        // Non-negative numbers parse as unsigned: read as signed, those above 2^63 would wrap.
        const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(high)
                                                 : v.get<int64_t>() >= low && v.get<int64_t>() <= high;
        if (!fits) {
            why = fmt::format("its \"{0}\" is not from {1} to {2}", member, low, high);
            return std::nullopt;
        }
        // Both ranges used below end within int32_t, so the narrowing keeps the value.
        return static_cast<int32_t>(v.get<int64_t>());
    };
    LotRecord record;
    const auto auction = number("auction", 0, scenes::kAuctionCount - 1);
    if (!auction) return std::nullopt;
    // A price and a payout are amounts of money the game paid and owes: never below nothing.
    const auto price = number("price", 0, INT32_MAX);
    if (!price) return std::nullopt;
    const auto payout = number("payout", 0, INT32_MAX);
    if (!payout) return std::nullopt;
    record.auction = *auction;
    record.payout = *payout;
    return record;
}

// Opens the auction after `level`, so 2 writes the key for 3. Only a stored 0 is changed, which
// leaves any other state of that auction as it is and makes a second call harmless.
void TakeItemsToInventary::UnlockAfter(int32_t level) {
    if (level >= 0 && level < scenes::kAuctionCount) {
        const std::string next = keys::LockAuction(level + 1);
        if (Prefs::GetInt(next) == 0) Prefs::SetInt(next, 1);
    } else {
        Log::Error(fmt::format("TakeItemsToInventary: auction {0} is not one of the game's; nothing unlocked", level));
    }
}

// Finishes a recorded sale at its stored payout, as if no item had been kept. Returns nothing when
// there is no record or it was refused, and the wallet is then unchanged.
std::optional<TakeItemsToInventary::LotRecord> TakeItemsToInventary::SettleLot() {
    Json lot;
    if (saved::ReadJson(kLotFile, lot) != saved::Found::Parsed) return std::nullopt;
    std::string why;
    const auto record = ReadLot(lot, why);
    if (!record) {
        // Refused like an unreadable file: kept aside for the player, never applied.
        saved::Reject(kLotFile, why);
        return std::nullopt;
    }
    // Paying and deleting the record must land together. A payout stored without the deletion
    // would be paid again at the next settlement, and a deletion without the payout would lose the
    // money.
    SaveStep step;
    Prefs::SetInt(keys::TotalAmount, money::Add(Prefs::GetInt(keys::TotalAmount), record->payout));
    // The first-run grant sets the wallet; a payout settled before it is kept for it to add.
    if (Prefs::GetInt(keys::GameFirstTimePlay) == 0)
        Prefs::SetInt(keys::FirstRunCredit, money::Add(Prefs::GetInt(keys::FirstRunCredit), record->payout));
    // The whole lot was sold, so the count of kept cards that PayOut would have stored is zero.
    Prefs::SetInt(keys::TotalCards, 0);
    UnlockAfter(record->auction);
    saved::Data().Remove(kLotFile);
    return record;
}

void TakeItemsToInventary::SettleLeftoverLot() {
    const auto record = SettleLot();
    if (!record) return;
    Log::Warning(
        fmt::format("The lot of auction {0} was paid for but not paid out when the game stopped: it was sold for ${1}",
                    record->auction, record->payout));
}

void TakeItemsToInventary::ShowCounter() {
    if (TotalCollectItems) TotalCollectItems->text = fmt::format("{0}/{1}", SelectItemCounter, SelectItemTotal);
}

void TakeItemsToInventary::TutorialPointerIdle() {
    if (!gameController || !gameController->TutorialIndication) return;
    gameController->TutorialIndication->SetActive(false);
    PlayClip(gameController->TutorialIndication, "TutorialIndicationIdel");
}

// Ticks or unticks one card, moving it between cardsStatuses (kept) and remainingCards (sold), and
// then works out the sale amount again. A bad index or a card without CardsStatus is logged and
// changes nothing.
void TakeItemsToInventary::CollectCards(int32_t Num) {
    if (Num < 0 || static_cast<size_t>(Num) >= Cards.size()) {
        Log::Error(fmt::format("TakeItemsToInventary: no card {0} in a lot of {1}", Num, Cards.size()));
        return;
    }
    const size_t index = static_cast<size_t>(Num);
    auto* card = Cards[index] ? Cards[index]->GetComponent<CardsStatus>() : nullptr;
    if (!card) {
        Log::Error(fmt::format("TakeItemsToInventary: card {0} carries no CardsStatus", Num));
        return;
    }
    // The amounts on an open profit panel are the ones that will be paid: the ticks stay as they
    // were when it opened, and after a payout they no longer change at all.
    if (payoutChosen || (ProfitPanal && ProfitPanal->activeSelf())) return;

    if (Prefs::GetInt(keys::TutorialIndication) == 0) TutorialPointerIdle();
    GameObject* tick = index < SelectedObject.size() ? SelectedObject[index] : nullptr;
    if (card->cardsStatusOption == CardsStatusOption::CardDisSelected) {
        // At the limit a further card only makes the button sound; another has to be unticked
        // first.
        if (SelectItemCounter < SelectItemTotal) {
            PlayEffect(&SoundManager::SelectedItemTickSound);
            card->cardsStatusOption = CardsStatusOption::CardSelected;
            SetActive(tick, true);
            ++SelectItemCounter;
            PlayClip(CarLoadAnim, "CarTakeAnimation");
            cardsStatuses.push_back(card);
            std::erase(remainingCards, card);
        } else {
            ButtonSound();
        }
    } else if (SelectItemCounter > 0) {
        ButtonSound();
        card->cardsStatusOption = CardsStatusOption::CardDisSelected;
        SetActive(tick, false);
        --SelectItemCounter;
        remainingCards.push_back(card);
        std::erase(cardsStatuses, card);
    }
    // Summed afresh rather than adjusted, so that it always follows the list. With 100, 250 and
    // 400 in the lot and 250 ticked, it is 500.
    AmountForProfit = 0;
    for (CardsStatus* c : remainingCards) AmountForProfit = money::Add(AmountForProfit, c->CardAmount);
    ShowCounter();
    PlayClip(TakeInventoryButton, "InventoryBtnAnim");
}

void TakeItemsToInventary::ComputePayouts() {
    // With no card ticked the base is the full value summed in Start; otherwise it is only what
    // the remaining cards are worth.
    const int32_t base = SelectItemCounter != 0 ? AmountForProfit : TotalAmountForProfit;
    amountForBadProfit = Payout(base, percentageForBad, ProfitRatioForBad);
    amountForBestProfit = Payout(base, percentageForGood, ProfitRatioForGood);
    if (AmountForBadProfit) AmountForBadProfit->text = fmt::format(kBadProfitCaption, amountForBadProfit);
    if (AmountForBestProfit) AmountForBestProfit->text = fmt::format(kBestProfitCaption, amountForBestProfit);
}

// Opens the profit panel with both offers worked out. While it is active CollectCards refuses
// changes, so the captions stay true until CloseBtn. The first opening also ends the tutorial for
// good by storing its preference.
void TakeItemsToInventary::TakeInventoryBtn() {
    if (payoutChosen) return;
    ButtonSound();
    if (Prefs::GetInt(keys::TutorialIndication) == 0) {
        TutorialPointerIdle();
        Prefs::SetInt(keys::TutorialIndication, 1);
    }
    PlayClip(TakeInventoryButton, "InventoryBtnIdelAnim");
    SetActive(ProfitPanal, true);
    ComputePayouts();
}

void TakeItemsToInventary::CloseBtn() {
    // Once a payout is chosen the panel stays open until InventoryPanalCarMove hides it.
    if (payoutChosen) return;
    ButtonSound();
    SetActive(ProfitPanal, false);
    PlayClip(TakeInventoryButton, "InventoryBtnAnim");
}

// The single gate to a payout: the first caller gets true, and later ones are refused with a
// warning that names the attempt. This keeps a second button press from starting another payout
// routine.
bool TakeItemsToInventary::ChoosePayout(const char* which) {
    if (payoutChosen) {
        Log::Warning(std::string("TakeItemsToInventary: ") + which + " refused, a payout was already made");
        return false;
    }
    payoutChosen = true;
    // From here the car leaves by itself; leaving through the settings meanwhile would lose the
    // lot (paid for, neither sold nor kept), so their button stops working.
    if (auto* settings = Engine::Get().FindObjectOfType<SettingPopup>(true))
        if (settings->SettingOpenButton) settings->SettingOpenButton->enabled = false;
    // The ticks may have changed while the panel was closed (a video watched meanwhile): the
    // payout always matches the items actually left behind.
    ComputePayouts();
    return true;
}

void TakeItemsToInventary::BadProfitBtn() {
    if (!ChoosePayout("the plain payout")) return;
    ButtonSound();
    if (ProfitCloseBtnObj) ProfitCloseBtnObj->interactable = false;
    PlayEffect(&SoundManager::CoinsSound);
    PlayParticles(CoinsCollect, 0);
    SetEnabled(ProfitBtnObj, false);
    SetEnabled(BestProfitBtnObj, false);
    // The money is not booked yet. If the scene goes away during the delay, OnDestroy pays the
    // chosen amount instead.
    StartCoroutine(ProfitAmountDelay());
}

void TakeItemsToInventary::BestProfitBtn() {
    if (!ChoosePayout("the better payout")) return;
    // Set before the delay starts, since PayOut reads it to pick the amount, also when leaving
    // early brings the payout forward.
    bestChosen = true;
    ButtonSound();
    if (ProfitCloseBtnObj) ProfitCloseBtnObj->interactable = false;
    SetEnabled(ProfitBtnObj, false);
    SetEnabled(BestProfitBtnObj, false);
    if (auto* s = SoundManager::instance) s->PlayOtherEffect(s->CoinsSound);
    PlayParticles(CoinsCollect, 1);
    StartCoroutine(BestAmountDelay());
}

// Books the chosen payout. Setting paidOut first makes a later call do nothing, for instance when
// a delayed routine resumes after a leaving button has already paid.
void TakeItemsToInventary::PayOut() {
    if (paidOut) return;
    paidOut = true;
    {
        // Wallet, card count, unlock, kept cards and the removal of the record form one step,
        // which ends with this block before the screen is updated.
        SaveStep step;
        const int32_t amount = bestChosen ? amountForBestProfit : amountForBadProfit;
        Prefs::SetInt(keys::TotalAmount, money::Add(Prefs::GetInt(keys::TotalAmount), amount));
        Prefs::SetInt(keys::TotalCards, static_cast<int32_t>(cardsStatuses.size()));
        UnlockAfter(GameManager::Instance().LevelNumber);
        // Cards are added in the order they were ticked, and AddCard saves the list after each
        // one.
        for (CardsStatus* c : cardsStatuses)
            AddCard(c->CardItemSpriteName ? c->CardItemSpriteName->sprite : std::string(), c->CardAmount);
        saved::Data().Remove(kLotFile);
    }
    if (gameController && gameController->TotalAmountValue)
        gameController->TotalAmountValue->text = money::Format(Prefs::GetInt(keys::TotalAmount));
    for (Button* b : AllButton) SetEnabled(b, false);
}

// Covers three states: already paid does nothing, chosen but still waiting pays that choice at
// once, and no choice yet takes the plain payout. Ticked items are kept in the last two.
void TakeItemsToInventary::PayOutBeforeLeaving() {
    if (paidOut) return;
    if (!payoutChosen && !ChoosePayout("the plain payout on leaving")) return;
    PayOut();
}

void TakeItemsToInventary::OnDestroy() {
    // A scene change or the end of the game while the lot is paid for but not paid out.
    if (!lotPaid || paidOut) return;
    if (panelStarted) {
        PayOutBeforeLeaving();
        return;
    }
    // Left before the panel was shown (the settings' buttons, a scene change or quitting before
    // Continue): nothing can have been ticked, so the plain payout for the whole lot is the one
    // its record holds, paid with the record's removal in one step, as at a relaunch.
    paidOut = true;
    // Without a usable record this pays nothing.
    SettleLot();
}

Routine TakeItemsToInventary::ProfitAmountDelay() {
    co_await WaitForSecondsRealtime{kPayoutSeconds};
    PayOut();
    // The plain payout hides the sold cards, whereas BestAmountDelay leaves them visible and only
    // makes their buttons unresponsive.
    for (CardsStatus* c : remainingCards) SetActive(c->gameObject(), false);
    StartCoroutine(InventoryPanalCarMove());
}

Routine TakeItemsToInventary::BestAmountDelay() {
    co_await WaitForSecondsRealtime{kPayoutSeconds};
    PayOut();
    for (CardsStatus* c : remainingCards)
        if (auto* b = c->gameObject()->GetComponent<Button>()) b->interactable = false;
    StartCoroutine(InventoryPanalCarMove());
}

// Plays the departure in three equal waits: hide the panel and report the level, start the car,
// change the scene. The payout is already booked by then, so a cut here loses only the animation.
Routine TakeItemsToInventary::InventoryPanalCarMove() {
    co_await WaitForSecondsRealtime{kCarStepSeconds};
    SetActive(ProfitPanal, false);
    SetActive(TakeInventoryButton, false);
    const int32_t level = GameManager::Instance().LevelNumber;
    if (auto* analytics = GameAnalytics::instance) analytics->LevelCompleted("Auction_" + std::to_string(level));
    co_await WaitForSecondsRealtime{kCarStepSeconds};
    PlayEffect(&SoundManager::CarMoveSound);
    PlayClip(Car, "CarMoveAnim");
    co_await WaitForSecondsRealtime{kCarStepSeconds};
    // With kept items the player goes on to see them in the inventory; otherwise there is nothing
    // new there and the auction selection follows.
    LeaveFor(SelectItemCounter != 0 ? scenes::Inventory : scenes::SelectionScene);
}

// Appends one kept item and saves. Start has loaded the stored cards into the same list, so the
// file written here holds the old cards as well as the new one. Without a card store the item is
// only logged.
void TakeItemsToInventary::AddCard(std::string cardSprite, int32_t cardAmount) {
    if (!cardManager) {
        Log::Error("TakeItemsToInventary: no card store for " + cardSprite);
        return;
    }
    cardManager->cardsList.push_back(CardData{PictureName(cardSprite), cardAmount});
    cardManager->SaveCardsData();
}

void TakeItemsToInventary::InventroyBtnPress() {
    ButtonSound();
    // Pays before the scene change is requested, so that the kept cards are already stored when
    // the inventory loads its file.
    PayOutBeforeLeaving();
    LeaveFor(scenes::Inventory);
}

void TakeItemsToInventary::PawnshopBtnPress() {
    ButtonSound();
    // Same order as above: the pawn shop must find the new cards and the new wallet.
    PayOutBeforeLeaving();
    LeaveFor(scenes::PawnShop);
}

void TakeItemsToInventary::Reflect(Reflector& r) {
    r.Field("TotalCollectItems", TotalCollectItems);
    r.Field("SelectedObject", SelectedObject);
    r.Field("Cards", Cards);
    r.Field("SelectItemCounter", SelectItemCounter);
    r.Field("SelectItemTotal", SelectItemTotal);
    r.Field("CarLoadAnim", CarLoadAnim);
    r.Field("ProfitPanal", ProfitPanal);
    r.Field("ProfitBtnObj", ProfitBtnObj);
    r.Field("BestProfitBtnObj", BestProfitBtnObj);
    r.Field("AmountForProfit", AmountForProfit);
    r.Field("amountForBadProfit", amountForBadProfit);
    r.Field("amountForBestProfit", amountForBestProfit);
    r.Field("TotalAmountForProfit", TotalAmountForProfit);
    r.Field("AmountForBadProfit", AmountForBadProfit);
    r.Field("AmountForBestProfit", AmountForBestProfit);
    r.Field("ProfitRatioForGood", ProfitRatioForGood);
    r.Field("ProfitRatioForBad", ProfitRatioForBad);
    r.Field("percentageForGood", percentageForGood);
    r.Field("percentageForBad", percentageForBad);
    r.Field("cardsStatuses", cardsStatuses);
    r.Field("remainingCards", remainingCards);
    r.Field("gameController", gameController);
    r.Field("TakeInventoryButton", TakeInventoryButton);
    r.Field("AllButton", AllButton);
    r.Field("Car", Car);
    r.Field("cardManager", cardManager);
    r.Field("CoinsCollect", CoinsCollect);
    r.Field("ProfitCloseBtnObj", ProfitCloseBtnObj);
    r.Field("payoutChosen", payoutChosen);
    r.Field("bestChosen", bestChosen);
    r.Field("lotPaid", lotPaid);
    r.Field("paidOut", paidOut);
    r.Operation("CollectCards", this, &TakeItemsToInventary::CollectCards);
    r.Operation("TakeInventoryBtn", this, &TakeItemsToInventary::TakeInventoryBtn);
    r.Operation("CloseBtn", this, &TakeItemsToInventary::CloseBtn);
    r.Operation("BadProfitBtn", this, &TakeItemsToInventary::BadProfitBtn);
    r.Operation("BestProfitBtn", this, &TakeItemsToInventary::BestProfitBtn);
    r.Operation("InventroyBtnPress", this, &TakeItemsToInventary::InventroyBtnPress);
    r.Operation("PawnshopBtnPress", this, &TakeItemsToInventary::PawnshopBtnPress);
    r.Operation("AddCard", this, &TakeItemsToInventary::AddCard);
}

}  // namespace sb
