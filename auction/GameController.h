// Runs one storage-unit auction: set-up and price searches, the count-down, the bidding against
// the customers, the sale, the count of the lot and the first-auction tutorial, each timed step a
// routine in scaled time. No routine indexes the ladder outside it, whatever the order of taps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "auction/CustomerBidPopup.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sb {

class BidBoard;

class GameController final : public Component {
    SB_COMPONENT(GameController)
public:
    GameObject* TutorialIndication = nullptr;  // clips "TutorialIndication", "TutorialIndicationIdel"
    GameObject* HintCharacter = nullptr;
    Text* hintText = nullptr;
    std::string CharacterText;
    GameObject* OkBtn = nullptr;
    GameObject* Hint2Character = nullptr;
    Text* hint2Text = nullptr;
    std::string Character2Text;
    GameObject* Ok2Btn = nullptr;
    GameObject* Hint3Character = nullptr;
    Text* hint3Text = nullptr;
    std::string Character3Text;
    GameObject* Ok3Btn = nullptr;
    GameObject* Hint4Character = nullptr;
    Text* hint4Text = nullptr;
    std::string Character4Text;
    GameObject* Ok4Btn = nullptr;
    GameObject* BidUiPanal = nullptr;
    std::vector<GameObject*> bidItems;          // each with a Button and an ItemCost
    std::vector<GameObject*> BidItemPopups;     // parallel to bidItems; clip "ItemPricePopupAnim"
    std::vector<Text*> bidItemsPrices;          // parallel to bidItems
    GameObject* SearchingObjectAnim = nullptr;  // clip "SearchingAnimation"
    std::vector<Vec3> SearchBar;                // parallel to bidItems; world positions
    int32_t Counter = 0;
    Text* StartTimerCounter = nullptr;
    GameObject* StartTimerPopup = nullptr;  // clip "RightPopupCounterAnim"
    bool BiddingStart = false;
    GameObject* BigCostPopup = nullptr;  // clip "SideBidingPopupAnim"
    GameObject* SmallCostPopup = nullptr;
    Text* SideBidingBigPopupText = nullptr;
    Text* sideBidingSmallPopupText = nullptr;
    std::vector<std::string> SideBiddingPopupTextRendomChange;
    std::vector<int32_t> BidingAmount;          // the ladder, asked in this order
    std::vector<GameObject*> CustomerBidPopup;  // each with a CustomerBidPopup component
    std::vector<Text*> CustomerBidAmount;       // parallel; "BidAmount1" is the female customer's
    int32_t RandomCustomerBidShow = 0;
    std::vector<std::string> customerPopupText;  // entry i matches the bidding voice clip i
    float TimerForRepeatBid = 0;
    bool ResetTimer = false;
    std::vector<std::string> EmpryBalanceText;
    int32_t EmptyTextNumber = 0;
    int32_t BidAmountIncrease = 0;  // index of the amount being asked
    Button* bidButton = nullptr;    // clips "BidBtnAnim", "BidBtnIdelAnim"
    Button* passButton = nullptr;
    GameObject* MyBidPopup = nullptr;
    Text* MyBidAmount = nullptr;
    GameObject* CollectAllItemsBtn = nullptr;  // clip "CollectItemIdelBtn"
    GameObject* ContinueBtn = nullptr;
    GameObject* FinalScorePanal = nullptr;
    Text* TotalAmountValue = nullptr;
    Text* PaidValue = nullptr;
    Text* UnitValue = nullptr;
    Text* ScoreValue = nullptr;
    int32_t totalUnitValue = 0;
    int32_t nextUnitValueTotel = 0;
    int32_t ScoreValueNumber = 0;
    int32_t TotalAmount = 0;
    GameObject* TakeInventoryPanal = nullptr;
    GameObject* SkipBtn = nullptr;
    std::vector<ParticleEffect*> CoinsCollect;
    bool timerStart = false;
    ParticleEffect* FinalParticles = nullptr;
    ParticleEffect* RewardAmountCollect = nullptr;
    std::vector<GameObject*> AllCustomersBoards;
    int32_t LastBidNumber = 0;
    BidBoard* bidBoard = nullptr;  // what the player sees of the bidding; may be absent

    // The game's own fixed messages.
    static constexpr const char* kHint3Text =
        "It\xE2\x80\x99s time to collect your items! Press the <color=red>\"Collect All Items\"</color> button to "
        "gather your items and <size=40>earn great profits</size>!";
    static constexpr const char* kHint4Text =
        "You don't have enough funds for this bid. Check your inventory, sell items for profit or Watch AD to get "
        "Reward.";
    static constexpr float kRepeatBidSeconds = 3.f;
    static constexpr float kSkipTimeScale = 5.f;
    static constexpr int32_t kFirstRunGrant = 500;

    void Start() override;
    void Update() override;
    void Reflect(Reflector& r) override;

    // Set-up and price search.
    void SearchPrice(int32_t num);
    Routine SearchBarComplete(int32_t BidPopupNumber);
    Routine TimerCounterDecrease(float delayTime);

    // Bidding.
    Routine UpdateCustomerBid();
    Routine NextBid(float initialDelay);
    void BidBtnPress();
    Routine BitBtnPressWorking();
    void BidPassButton();

    // Sale and count.
    Routine FinalTextShow();
    void CollectAllItemBtnPress();
    Routine CollectItems();
    void SkipBtnPress();
    void ContinueBtnPress();

    // Tutorial hints.
    Routine ShowHintPopup();
    Routine ShowHint2Popup();
    Routine ShowHint3Popup();
    Routine ShowHint4Popup();
    Routine IndicationShow();
    void OkBtnPress();
    void OkBtn2Press();
    void OkBtn3Press();
    void OkBtn4Press();

private:
    // The amount being asked; false when `BidAmountIncrease` is outside the ladder (the bidding
    // is over), so that no caller indexes past it.
    bool AskedAmount(int32_t& amount) const;
    int32_t LadderLength() const { return static_cast<int32_t>(BidingAmount.size()); }
    void SetItemButtonsEnabled(bool on);
    // Shows the tutorial pointer, pointing, on the target as it is laid out now.
    void ShowPointerOn(const GameObject* target);
    void HideAllItemPopups();
    void HideCustomerPopup(size_t i);
    void ShowWallet();
    void BidButtonIdle();
    void BidButtonInvite();
    std::string RandomCallOutPhrase() const;
    // Types `text` into `label` one character (UTF-8 sequence) every 0.05 s, with the typing
    // loop and the hint's voice, then ends with `fixedText` when given and shows `ok`.
    Routine TypeHint(float initialDelay, GameObject* popup, Text* label, const std::string* text,
                     const AudioClip* voice, const char* fixedText, GameObject* ok);
};

namespace auction {
// Shows or hides an object that may be absent.
inline void SetActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
// Sets an object's animation clip and plays it, when the object has an animation.
inline void PlayClip(GameObject* o, const char* clip) {
    if (!o) return;
    if (auto* a = o->GetComponent<Animation>()) a->Play(clip);
}
inline void SetText(Text* t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace auction

}  // namespace sb
