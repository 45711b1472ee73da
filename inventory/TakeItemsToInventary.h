// The take-to-inventory panel that closes a won auction: the player ticks up to SelectItemTotal
// items of the lot to keep, the rest are sold at once for a plain or (after a rewarded video) a
// better profit, the kept items become inventory cards in the order they were ticked, the next
// auction is unlocked and the car leaves for the inventory or the auction selection.
// Exactly one payout is ever made; every wait after it is in real time.
#pragma once
#include <cstdint>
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
    void Reflect(Reflector& r) override;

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
    void PayIntoWallet(int32_t amount);
    bool ChoosePayout(const char* which);
};

}  // namespace sb
