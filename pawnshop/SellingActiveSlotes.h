// One item on sale in one slot, and the top-level record of "ActiveSellingCardsItemData.json".
// Members are written in declaration order. "SellingObject" is written as the selling panel's
// path in the scene; the pawn shop binds it again to the live panel whenever the scene starts.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"

namespace sb {

struct SellingActiveSlotes {
    bool ForActiveObject = false;
    int32_t ActiveNumberIndex = 0;         // slot position when the item was placed; not consulted later
    GameObject* SellingObject = nullptr;   // the slot's selling panel while the scene lives
    int32_t SellingAmount = 0;             // the asking price
    int32_t SpriteSellingImageNumber = 0;  // the picture "Level1/{0}"
    bool ForActiveSliderPrice = false;     // true while the price is still being set
    int32_t OldSellingAmount = 0;          // the item's value: the lowest offer

    void Reflect(Reflector& r) {
        r.Field("ForActiveObject", ForActiveObject);
        r.Field("ActiveNumberIndex", ActiveNumberIndex);
        r.Field("SellingObject", SellingObject);
        r.Field("SellingAmount", SellingAmount);
        r.Field("SpriteSellingImageNumber", SpriteSellingImageNumber);
        r.Field("ForActiveSliderPrice", ForActiveSliderPrice);
        r.Field("OldSellingAmount", OldSellingAmount);
    }
};

// Wraps a list for the file without copying it.
struct ActiveSellingSloteListWrapper {
    explicit ActiveSellingSloteListWrapper(std::vector<SellingActiveSlotes>& slots) : activeSlotes(slots) {}
    std::vector<SellingActiveSlotes>& activeSlotes;

    void Reflect(Reflector& r) { r.Field("activeSlotes", activeSlotes); }
};

}  // namespace sb
