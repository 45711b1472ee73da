// One inventory card (an item the player took home and has not put on sale) and the top-level
// record of "cardsData.json". Members are written in declaration order: "spriteName", "amount".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"

namespace sb {

struct CardData {
    std::string spriteName;  // the item's picture under "Level1/", and its identity
    int32_t amount = 0;      // the item's value in whole dollars

    void Reflect(Reflector& r) {
        r.Field("spriteName", spriteName);
        r.Field("amount", amount);
    }
};

// Wraps a list for the file without copying it: the wrapper refers to the caller's list.
struct CardDataListWrapper {
    explicit CardDataListWrapper(std::vector<CardData>& cards) : cards(cards) {}
    std::vector<CardData>& cards;

    void Reflect(Reflector& r) { r.Field("cards", cards); }
};

}  // namespace sb
