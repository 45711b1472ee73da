// One item card of the take-to-inventory panel: whether the player ticked it to keep, its value
// and the image whose picture becomes the inventory card's name. The panel's controller
// (TakeItemsToInventary) does all the work; a card only carries its state.
#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/ui/Image.h"

namespace sb {

enum class CardsStatusOption { CardDisSelected = 0, CardSelected = 1 };

inline const char* ToString(CardsStatusOption o) {
    return o == CardsStatusOption::CardSelected ? "CardSelected" : "CardDisSelected";
}

class CardsStatus final : public Component {
    SB_COMPONENT(CardsStatus)
public:
    CardsStatusOption cardsStatusOption = CardsStatusOption::CardDisSelected;
    int32_t CardAmount = 0;               // the item's value in dollars
    Image* CardItemSpriteName = nullptr;  // shows the item; its picture names the kept card

    void Reflect(Reflector& r) override {
        r.Field("cardsStatusOption", cardsStatusOption);
        r.Field("CardAmount", CardAmount);
        r.Field("CardItemSpriteName", CardItemSpriteName);
    }
};

}  // namespace sb
