// One item of an auction lot: its value in dollars. The value is content of the auction; the
// other two fields are kept for scenes that give an item its own price tag.
#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace sb {

class ItemCost final : public Component {
    SB_COMPONENT(ItemCost)
public:
    int32_t itemCost = 0;
    GameObject* PricePopup = nullptr;
    Text* Price = nullptr;

    void Reflect(Reflector& r) override {
        r.Field("itemCost", itemCost);
        r.Field("PricePopup", PricePopup);
        r.Field("Price", Price);
    }
};

}  // namespace sb
