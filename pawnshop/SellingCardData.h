// The card data of one item on sale, and the top-level record of "SellingCardsItemData.json".
// Members are written in declaration order: "spriteName", "amount", "ActiveCard".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"

namespace sb {

struct SellingCardData {
    std::string spriteName;  // the item's picture name: a decimal integer
    int32_t amount = 0;      // the item's value, copied from its inventory card
    // The picture an occupied slot shows, by its resource path ("PawnShop/ItemsSlote").
    std::string ActiveCard;

    void Reflect(Reflector& r) {
        r.Field("spriteName", spriteName);
        r.Field("amount", amount);
        r.Field("ActiveCard", ActiveCard);
    }
};

// Wraps a list for the file without copying it.
struct SellingCardDataListWrapper {
    explicit SellingCardDataListWrapper(std::vector<SellingCardData>& cards) : cards(cards) {}
    std::vector<SellingCardData>& cards;

    void Reflect(Reflector& r) { r.Field("cards", cards); }
};

}  // namespace sb
