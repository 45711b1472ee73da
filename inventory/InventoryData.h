// The inventory screen: every card the player owns and has not put on sale, with its picture
// and value, and the wallet. Touching a card opens the pawn shop at once; the pawn shop button
// goes through the loading scene. On the first visits a typed hint explains the screen.
#pragma once
#include <string>

#include "inventory/CardManager.h"
#include "pawnshop/SellingItemManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace sb {

class InventoryData final : public Component {
    SB_COMPONENT(InventoryData)
public:
    GameObject* HintCharacter = nullptr;
    Text* hintText = nullptr;
    std::string CompleteHintText;
    std::string CharacterText;
    GameObject* OkBtn = nullptr;
    Text* TotalAmountValue = nullptr;
    GameObject* parentObject = nullptr;
    // Children: 0 the item's picture, 1 its value, 2 the button.
    const Prefab* CardObject = nullptr;
    CardManager* cardManager = nullptr;
    SellingItemManager* sellingItemManager = nullptr;

    static constexpr float kSecondsPerCharacter = 0.04f;

    void Start() override;
    void Reflect(Reflector& r) override;

    void OkBtnPress();
    void PawnshopBtnPress();
    void RemoveFromInventory(std::string spriteName, int32_t amount);
    Routine ShowHintPopup();
};

}  // namespace sb
