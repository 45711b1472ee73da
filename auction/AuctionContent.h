// One auction's content (content/auctions/GamePlayN.json) as plain values, with every assumption
// of the auction controller checked once, when the scene is built; a rejected file yields errors
// that name the field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"

namespace sb {

struct AuctionLotItem {
    std::string id;     // decimal picture id of the item catalogue ("Level1/<id>")
    std::string name;   // from the catalogue
    int32_t value = 0;  // dollars, from the catalogue: what the item's card is worth
    // The appraisal a price search shows ("Approx. …$") and the score panel counts: the lot's
    // "itemCost", or the catalogue value where the lot gives none.
    int32_t itemCost = 0;
    float rect[4] = {0, 0, 96, 96};  // x, y, w, h inside the storage unit's lot
    Vec3 search;                     // world position of the search animation, canvas pixels
};

struct AuctionCustomer {
    std::string name;
    bool female = false;
    Vec3 from;  // where the customer enters, world position
    Vec3 to;    // where the customer stops, world position
    std::string trigger;
    std::vector<int32_t> CustomerPrice;
};

struct AuctionContent {
    std::string title;
    std::vector<int32_t> BidingAmount;
    std::vector<AuctionLotItem> lot;
    std::vector<AuctionCustomer> customers;
    std::vector<std::string> SideBiddingPopupTextRendomChange;
    std::vector<std::string> customerPopupText;
    std::vector<std::string> EmpryBalanceText;
    std::string CharacterText, Character2Text, Character3Text, Character4Text;
    Vec3 padlock, cutter, shutter;  // local to the storage unit, canvas pixels
};

struct ContentError {
    std::string field;
    std::string what;
};

// How many bidding voices the scene's sound service has: a phrase index is a voice index.
struct AuctionVoices {
    size_t maleAvailable = 0;
    size_t femaleAvailable = 0;
};

// The label of the customer who speaks with the female voices; the builder names customer i's
// label "BidAmount{i}", so the female customer is the second one.
inline constexpr size_t kFemaleCustomer = 1;

// Reads `auction` against the item catalogue; false (with every error found) when the content
// breaks an assumption of the controller.
bool ReadAuctionContent(const Json& auction, const Json& catalogue, const AuctionVoices& voices, AuctionContent& out,
                        std::vector<ContentError>& errors);

}  // namespace sb
