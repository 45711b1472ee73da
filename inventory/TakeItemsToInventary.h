// The take-to-inventory panel that closes a won auction: the player ticks up to SelectItemTotal
// items of the lot to keep, the rest are sold at once for a plain or (after a rewarded video) a
// better profit, the kept items become inventory cards in the order they were ticked, the next
// auction is unlocked and the car leaves for the inventory or the auction selection.
// Exactly one payout is ever made; every wait after it is in real time.
//
// A paid lot is never lost. The price leaves the wallet together with the lot's record
// ("WonLot.json") in one save step (SaveSale), with or without a panel. The payout is one save
// step too: the wallet, the kept cards, the progress keys and the record's removal. Every way out
// of the panel before the payout (its Inventory and Pawn Shop buttons, a scene change, quitting)
// makes the payout first: the chosen one, else the plain one for the items not ticked; left
// before the panel was ever shown (the settings' buttons before Continue), the plain payout its
// record holds. A game that stops before any of these finds the record at the next launch, which
// pays the plain payout with nothing kept.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "auction/GameController.h"
#include "inventory/CardManager.h"
#include "inventory/CardsStatus.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sb {

class TakeItemsToInventary final : public Component {
    SB_COMPONENT(TakeItemsToInventary)
public:
    Text* TotalCollectItems = nullptr;        // "{0}/{1}": ticked / allowed
    std::vector<GameObject*> SelectedObject;  // tick marks, parallel to Cards
    std::vector<GameObject*> Cards;           // each with a CardsStatus and a Button
    int32_t SelectItemCounter = 0;
    int32_t SelectItemTotal = 0;        // content
    GameObject* CarLoadAnim = nullptr;  // clip "CarTakeAnimation"
    GameObject* ProfitPanal = nullptr;
    Button* ProfitBtnObj = nullptr;      // the plain payout
    Button* BestProfitBtnObj = nullptr;  // asks the reward offers for a video
    int32_t AmountForProfit = 0;         // value of the items not ticked
    int32_t amountForBadProfit = 0;
    int32_t amountForBestProfit = 0;
    int32_t TotalAmountForProfit = 0;  // value of the whole lot
    Text* AmountForBadProfit = nullptr;
    Text* AmountForBestProfit = nullptr;
    float ProfitRatioForGood = 0;
    float ProfitRatioForBad = 0;
    float percentageForGood = 0;               // content
    float percentageForBad = 0;                // content
    std::vector<CardsStatus*> cardsStatuses;   // ticked, in the order they were ticked
    std::vector<CardsStatus*> remainingCards;  // not ticked; the whole lot at the start
    GameController* gameController = nullptr;
    GameObject* TakeInventoryButton = nullptr;  // clips "InventoryBtnAnim", "InventoryBtnIdelAnim"
    std::vector<Button*> AllButton;             // switched off once the payout is made
    GameObject* Car = nullptr;                  // clip "CarMoveAnim"
    CardManager* cardManager = nullptr;
    std::vector<ParticleEffect*> CoinsCollect;  // 0: plain payout, 1: better payout
    Button* ProfitCloseBtnObj = nullptr;
    // Set by the first payout; every later payout, tick or re-opening of the panel is refused.
    bool payoutChosen = false;
    bool bestChosen = false;  // the chosen payout is the better one
    bool lotPaid = false;     // the price was taken and the lot saved with it
    bool paidOut = false;     // the payout and the kept items are saved

    static constexpr const char* kLotFile = "WonLot.json";

    static constexpr const char* kBadProfitCaption = "Profit ${0} <color=green>[+20%]</color>";
    static constexpr const char* kBestProfitCaption = "Profit ${0} <color=green>[+40%]</color>";
    static constexpr float kPayoutSeconds = 2.f;
    static constexpr float kCarStepSeconds = 1.f;

    // What selling items worth `base` pays at `percentage`: base plus the profit
    // (percentage / 100 × base, in single precision) truncated toward zero, saturating at the
    // 32-bit bounds. `profit` receives the untruncated profit.
    static int32_t Payout(int32_t base, float percentage, float& profit);
    // The name of a picture: the last part of its resource path ("Level1/17" is "17").
    static std::string PictureName(const std::string& path);

    void Start() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

    // The sale's save step, the one place a lot is paid for: takes `price` from the wallet and
    // saves the lot's record with it, together, with or without a panel in the scene (without
    // one the record holds no items and a payout of 0, settled at the next launch).
    static void SaveSale(TakeItemsToInventary* panel, int32_t price);
    // At launch, before any scene: a lot paid for and never paid out gets the plain payout with
    // nothing kept.
    static void SettleLeftoverLot();

    // What a lot's record must hold to be paid out: an auction of the game's, a price and a
    // payout of 0 or more. nullopt (with why) for anything else.
    struct LotRecord {
        int32_t auction = 0;
        int32_t payout = 0;
    };
    static std::optional<LotRecord> ReadLot(const Json& lot, std::string& why);

    void CollectCards(int32_t Num);
    void TakeInventoryBtn();
    void CloseBtn();
    void BadProfitBtn();
    void BestProfitBtn();
    void InventroyBtnPress();
    void PawnshopBtnPress();
    void AddCard(std::string cardSprite, int32_t cardAmount);

    Routine ProfitAmountDelay();
    Routine BestAmountDelay();
    Routine InventoryPanalCarMove();

private:
    void ComputePayouts();
    void TutorialPointerIdle();
    void ShowCounter();
    // The payout step (once): the chosen payout into the wallet, the kept cards, the progress
    // keys, the lot's record removed.
    void PayOut();
    // Before the panel is left: the payout, chosen or plain, if it was not made yet.
    void PayOutBeforeLeaving();
    static void UnlockAfter(int32_t level);
    bool ChoosePayout(const char* which);
    // Pays the record's plain payout, unlocks the next auction and removes the record, in one
    // step; a record out of range is set aside instead. What was paid (nullopt: nothing).
    static std::optional<LotRecord> SettleLot();
    bool panelStarted = false;
};

}  // namespace sb
