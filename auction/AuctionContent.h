// One auction's content (content/auctions/GamePlayN.json) as plain values, with every assumption
// of the auction controller checked once, when the scene is built; a rejected file yields errors
// that name the field. An auction that describes a pool has its lot, ladder and customers' price
// lists drawn from it here, from the run's seeded random numbers (AuctionLot.cpp).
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
    bool rare = false;               // a rare find of the pool: its collection is a moment of its own
};

struct AuctionCustomer {
    std::string name;
    bool female = false;
    Vec3 from;  // where the customer enters, world position
    Vec3 to;    // where the customer stops, world position
    std::string trigger;
    std::vector<int32_t> CustomerPrice;
    std::string character;  // the character its price list was drawn from; empty when authored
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
    // "authored" for a lot played as written, else the pool's kind of lot that was drawn.
    std::string lotKind = "authored";

    // What the lot's cards pay, at their catalogue values (saturating).
    int32_t LotWorth() const;
};

struct ContentError {
    std::string field;
    std::string what;
};

// What decides how an auction's lot comes about when the scene is built.
struct AuctionDraw {
    // The auction was won before: a lot is drawn from its pool with its "reentry" (the unit was
    // picked over). Until then a file's authored "lot" (the first auction's, which the tutorial
    // speaks of) is played as written.
    bool wonBefore = false;
};

// How many bidding voices the scene's sound service has: a phrase index is a voice index.
struct AuctionVoices {
    size_t maleAvailable = 0;
    size_t femaleAvailable = 0;
};

// The label of the customer who speaks with the female voices; the builder names customer i's
// label "BidAmount{i}", so the female customer is the second one.
inline constexpr size_t kFemaleCustomer = 1;

// Reads `auction` against the item catalogue and the shared lot settings (`lots`,
// content/auctions/Lots.json: the layouts of the lot sizes and the customers' characters; null
// when absent) and draws its lot from its pool where it has one. False (with every error found)
// when the content breaks an assumption of the controller. Never throws: a value of the wrong
// type is an error naming its field like any other.
bool ReadAuctionContent(const Json& auction, const Json& catalogue, const Json* lots, const AuctionVoices& voices,
                        const AuctionDraw& draw, AuctionContent& out, std::vector<ContentError>& errors);
// The catalogue's name and value of item `id`; false when it has no such item or no valid value.
bool CatalogueItem(const Json& catalogue, const std::string& id, std::string& name, int32_t& value);

inline bool ReadAuctionContent(const Json& auction, const Json& catalogue, const AuctionVoices& voices,
                               AuctionContent& out, std::vector<ContentError>& errors) {
    return ReadAuctionContent(auction, catalogue, nullptr, voices, AuctionDraw{}, out, errors);
}

}  // namespace sb
