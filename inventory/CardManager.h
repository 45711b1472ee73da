// The card store of one scene: the inventory cards in the order they were acquired, mirrored
// into "cardsData.json" in the persistent data folder. Each scene that uses the inventory has
// its own; the file is the only state shared between scenes and runs.
#pragma once
#include <string>
#include <vector>

#include "inventory/CardData.h"
#include "platform/engine/Component.h"

namespace sb {

class CardManager final : public Component {
    SB_COMPONENT(CardManager)
public:
    static constexpr const char* kFileName = "cardsData.json";

    std::vector<CardData> cardsList;

    // Replaces cardsList with the file's cards. No file: a warning, the list is kept. A file that
    // cannot be read or understood is moved aside with an error and the list becomes empty, so
    // that the next save starts a new file instead of overwriting the old one.
    void LoadCardsData();
    // Writes cardsList (atomically).
    void SaveCardsData();
    // Removes the first card with this name and amount and saves; nothing when none matches.
    void RemoveCardFromList(std::string spriteName, int32_t amount);

    void Reflect(Reflector& r) override;
};

}  // namespace sb
