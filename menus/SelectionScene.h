// The auction selection screen: the row of fifteen auction cards, which of them are available
// and paid for, the entry fee taken on the first entry, the scroll position of the row and the
// way to the inventory and the pawn shop.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "menus/ButtonState.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class Button;
class Image;
class ParticleEffect;
class Scrollbar;
class Text;

class SelectionScene final : public Component {
    SB_COMPONENT(SelectionScene)
public:
    // Every list is indexed by auction number (0 to 14) and holds one entry per auction.
    std::vector<ButtonState> buttonState;
    std::vector<Image*> Cards;
    std::vector<Image*> CardsTag;
    std::vector<Button*> SelectButtons;
    std::vector<Text*> SuggestionsText;
    std::vector<Text*> SuggestionsAmount;
    std::vector<int32_t> LevelAmount;  // entry fee of each auction, dollars
    Scrollbar* scrollbar = nullptr;
    Text* TotalAmountValue = nullptr;
    int32_t TotalAmount = 0;  // starting money granted here when no earlier scene granted it
    ParticleEffect* AmountDeductionParticles = nullptr;
    GameObject* ActiveBtn = nullptr;  // the newest available auction's button
    std::vector<Button*> AllButtons;
    ParticleEffect* RewardCashParticles = nullptr;
    GameObject* InventoryBtn = nullptr;
    GameObject* PawnShopBtn = nullptr;
    std::vector<GameObject*> CardsLock;  // the lock sign on each card, shown while unavailable
    std::vector<GameObject*> CardsWon;   // the mark on each card whose auction was won once

    // The row's scroll position when "LockAuction" n is the highest key set to 1.
    static constexpr std::array<float, 15> kScrollFor{0.f,        0.f,        0.f,        0.08295474f, 0.1662595f,
                                                      0.2495894f, 0.3325066f, 0.4161614f, 0.4994661f,  0.5827708f,
                                                      0.6657256f, 0.7497304f, 0.8330351f, 0.9159898f,  1.f};
    // Game seconds between paying a fee and leaving for the auction.
    static constexpr float kAfterPaymentSeconds = 1.5f;

    void Start() override;
    void Reflect(Reflector& r) override;

    void LevelBtnPress(int32_t num);
    void InventroyBtnPress();
    void PawnshopBtnPress();
    void DelayLoadScene();

private:
    void ShowMoney();
    void SwitchOffButtons();
};

}  // namespace sb
