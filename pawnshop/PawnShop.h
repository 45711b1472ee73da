// The pawn shop controller: the selling slots, putting inventory items on sale, asking prices,
// buyers' offers and the three tutorial hints, rebuilt from the two stores at every scene start.
// Spread over PawnShop.cpp (start, slots), PawnShopPricing.cpp, PawnShopOffers.cpp, PawnShopHints.cpp.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/CardManager.h"
#include "pawnshop/SellingItemManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sb {

class PawnShop final : public Component {
    SB_COMPONENT(PawnShop)
public:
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
    Text* TotalAmountValue = nullptr;
    const Prefab* SellingSlote = nullptr;
    GameObject* SloteParentObject = nullptr;  // its last child (the add-slot button) stays last
    GameObject* parentObject = nullptr;       // the overlay's card list
    const Prefab* CardObject = nullptr;
    CardManager* cardManager = nullptr;
    SellingItemManager* sellingItemManager = nullptr;
    GameObject* InventoryObject = nullptr;
    GameObject* selectedButtonObj = nullptr;
    GameObject* OfferPanal = nullptr;
    std::vector<GameObject*> SubOfferPanals;
    std::vector<Image*> SellingItem;
    std::vector<Text*> OfferPriceTexts;
    std::vector<Image*> BuyerImg;
    std::vector<std::string> BuyerImage;  // buyer pictures by resource path
    Button* AcceptButton = nullptr;
    GameObject* SlotHintIndication = nullptr;
    std::vector<ParticleEffect*> OfferParticles;
    Button* CloseBtnObj = nullptr;
    int32_t slotNumberName = 0;

    static constexpr const char* kItemsSloteSprite = "PawnShop/ItemsSlote";
    static constexpr const char* kAdItemSloteSprite = "PawnShop/AdItemSlote";
    static constexpr int kOfferCount = 5;
    static constexpr const char* kFixedText2 =
        "You have added an item for profit. Use the slider to set the profit amount you wish to earn. Once you're "
        "satisfied, click the <size=35><color=orange>'Tick'</color></size> button to confirm and set your amount.";
    static constexpr const char* kFixedText3 =
        "Well done! You've successfully sold your first item with a great profit. If you'd like to bid again, press "
        "the <color=orange>'Back Button'</color> to play the next bid.";

    // The asking price range of an item of value v: v up to v + floor(v × 0.75) (single
    // precision), saturating at the 32-bit bounds.
    static int32_t PriceCeiling(int32_t value);
    // A float truncated toward zero into 32 bits, saturating; NaN gives 0.
    static int32_t Truncate(float value);
    // The offers for asking price S and value O: S and four draws from the lower to the higher
    // of the two (both included), in descending order.
    static std::array<int32_t, kOfferCount> MakeOffers(int32_t sellingAmount, int32_t oldSellingAmount);
    // A picture name that is a decimal integer as written by the game ("17", "-3"), else false.
    static bool PictureNumber(const std::string& spriteName, int32_t& number);

    void Start() override;
    void Reflect(Reflector& r) override;

    // Slots.
    void SlotAdd();
    void RemoveSlote(GameObject* slotObj);
    void SellingSloteActive(int32_t SlotIndex, bool forActiveObject, GameObject* SellingSloteObject,
                            int32_t SellingAmount, int32_t SellingObjectSpriteNumber, bool forSliderActive,
                            int32_t oldSellingAmount);
    void UpdateSlotIndex(int32_t SlotIndex, int32_t newSlotIndex);

    // Pricing.
    void AddOfferBtn(int32_t num);
    void ShowInventory();
    void InventoryCloseBtn();
    void RemoveFromInventory(std::string spriteName, int32_t amount, std::string buttonNumber);
    void AddCard(std::string cardSprite, int32_t cardAmount, std::string ActiveCardSprite);
    void OnSliderValueChanged(float value, GameObject* sliderParentObject, int32_t ActiveSlot, GameObject* slider);
    void PriceDoneBtn(GameObject* sliderObject, int32_t activeIndexNumber);

    // Offers.
    void CheckOrderBtn(int32_t num);
    void DeclineButtonPress(GameObject* subOfferSlot, int32_t declineIndexNumber);
    void AcceptOffer(int32_t offerNum, std::string cardName, GameObject* sellingObject, int32_t subOfferAmount);
    void CloseOfferPanalBtn();
    Routine DealyAmountShow();
    Routine someDelay();

    // Hints.
    Routine ShowHintPopup();
    Routine ShowHint2Popup();
    Routine ShowHint3Popup();
    void OkBtnPress();
    void OkBtn2Press();
    void OkBtn3Press();

private:
    // A slot made from the template just before the row's last child, named "Slot{n}" with the
    // raised "SlotName" counter, its buttons bound; its main button is stored as sloteButton[k].
    GameObject* CreateSlot(size_t k);
    // Appends a slot to the row as the add-slot button does, without its sound and hint.
    GameObject* AppendSlot();
    // Items whose card record and active record disagree go back to the inventory; items on
    // sale beyond the slot row get slots of their own.
    void ReconcileStore();
    void RestoreItem(size_t k);
    void AddInventoryCard(const CardData& card);
    void BindSellButtons();
    int SlotPosition(const GameObject* slot) const;
    SellingActiveSlotes* RecordOfPanel(const GameObject* panel, int* position = nullptr);
    void ShowMoney();
    std::array<RoutineId, 3> hintRoutines{};
};

}  // namespace sb
