// The pawn shop's selling data store of one scene: the slot row, the items on sale and their card
// data (index-aligned: entry k of both lists is one item), each mirrored into its own file in the
// data folder. The pawn shop loads it, changes the lists and asks it to save.
#pragma once
#include <vector>

#include "pawnshop/SellingActiveSlotes.h"
#include "pawnshop/SellingCardData.h"
#include "pawnshop/SellingSlotePoint.h"
#include "platform/engine/Component.h"

namespace sb {

class SellingItemManager final : public Component {
    SB_COMPONENT(SellingItemManager)
public:
    static constexpr const char* kCardsFile = "SellingCardsItemData.json";
    static constexpr const char* kActiveFile = "ActiveSellingCardsItemData.json";
    static constexpr const char* kPointFile = "SellingItemData.json";

    std::vector<SellingCardData> cardsList;
    SellingSlotePoint sellingSlotePoint;  // the scene sets the initial row
    std::vector<SellingActiveSlotes> sellingActiveSlotes;

    // Each load replaces its list with the file's content. A missing list file is a warning and
    // keeps the list; a missing slot row keeps the scene's row silently. A file that cannot be
    // read or understood is moved aside with an error and its list becomes empty (the slot row:
    // the scene's row), so that nothing the player had is ever overwritten.
    void LoadCardsData();
    void SaveCardsData();
    void LoadSellingSlotes();
    void SaveSellingActiveSlote();
    void LoadSellingPoint();
    void SaveSellingPoint();
    // Remove the entry at a list position and save that list; an out-of-range position changes
    // and writes nothing.
    void RemoveCardFromList(int32_t indexToRemove);
    void RemoveSellingSloteByIndex(int32_t activeNumberIndex);

    void Awake() override;
    void Reflect(Reflector& r) override;

private:
    SellingSlotePoint initialSlotePoint;  // the scene's row, for a file that had to be set aside
};

}  // namespace sb
