// Lots drawn from an auction's pool when its scene is built: the kinds of lot, the rare finds and
// the customers' characters come up with the odds the content gives, a draw repeats from its seed,
// the first auction's first entry is played as written, and a won auction entered again draws
// from its re-entry pool with a dearer ladder.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "auction/AuctionContent.h"
#include "auction/CustomerBidPopup.h"
#include "auction/ItemCost.h"
#include "platform/engine/Random.h"
#include "tests/auction/AuctionFixture.h"

namespace sb::test {
namespace {

// The shared settings of the pool fixture: a place for each item of the lot sizes 3 and 4, and
// three characters (the cautious one always takes what it wants, the bluffer half of the time).
const Json kLots = Json::parse(R"({
  "itemSize": 100, "searchOffset": [0, 70],
  "slots": {"3": [[-135, 0], [0, 0], [135, 0]], "4": [[-202, 0], [-68, 0], [68, 0], [202, 0]]},
  "characters": {
    "cautious": {"odds": 2, "of": "price", "upTo": 0.7, "take": 1},
    "collector": {"odds": 1, "of": "worth", "upTo": 0.9, "take": 1},
    "bluffer": {"odds": 1, "of": "top", "upTo": 1.0, "take": 0.5}
  }})");

class LotDraw : public AuctionFixture {
protected:
    void SetUp() override {
        AuctionFixture::SetUp();
        MakeEngine();
        catalogue = *engine->library.ContentFile("items.json");
    }
    AuctionContent Draw(const Json& auction, bool wonBefore, uint64_t seed = 0) {
        if (seed) Random::Seed(seed);
        AuctionContent out;
        std::vector<ContentError> errors;
        EXPECT_TRUE(ReadAuctionContent(auction, catalogue, &kLots, {4, 4}, AuctionDraw{wonBefore}, out, errors));
        for (const auto& e : errors) ADD_FAILURE() << e.field << " " << e.what;
        return out;
    }
    Json catalogue;
};

bool Holds(const std::vector<int32_t>& list, int32_t amount) {
    return std::find(list.begin(), list.end(), amount) != list.end();
}

TEST_F(LotDraw, KindsFindsAndCharactersComeUpWithTheirOddsAndKeepTheirPromises) {
    const Json pool = ReadFixture("pool.json");
    Random::Seed(11);
    constexpr int kDraws = 3000;
    std::map<std::string, int> kinds, characters;
    for (int n = 0; n < kDraws; ++n) {
        const AuctionContent c = Draw(pool, false);
        SCOPED_TRACE(fmt::format("draw {} ({})", n, c.lotKind));
        ++kinds[c.lotKind];
        const auto size = static_cast<int32_t>(c.lot.size());
        ASSERT_TRUE(size == 3 || size == 4);

        // The ladder follows from what every bidder sees, the lot's size: fractions of 100 a
        // place, rounded to the pool's step of 10.
        const std::vector<double> fractions{0.3, 0.5, 0.7, 0.8, 1.2};
        ASSERT_EQ(c.BidingAmount.size(), fractions.size());
        for (size_t i = 0; i < fractions.size(); ++i) EXPECT_NEAR(c.BidingAmount[i], fractions[i] * size * 100, 5.001);
        const int32_t lastButOne = c.BidingAmount[c.BidingAmount.size() - 2];

        const auto rare = std::count_if(c.lot.begin(), c.lot.end(), [](const auto& i) { return i.rare; });
        EXPECT_EQ(rare, c.lotKind == "find" ? 1 : 0);
        for (const auto& item : c.lot) {
            // A junk item's appraisal strays upwards, a rare one's downwards: the search misleads.
            const bool junk = item.value <= 15, isRare = item.value >= 900;
            EXPECT_EQ(isRare, item.rare);
            if (c.lotKind == "trap") {
                EXPECT_TRUE(junk) << item.value;
            }
            const double low = junk ? 1.5 : isRare ? 0.5 : 0.9, high = junk ? 2.5 : isRare ? 1.0 : 1.1;
            EXPECT_GE(item.itemCost, std::floor(item.value * low) - 3) << item.value;
            EXPECT_LE(item.itemCost, std::ceil(item.value * high) + 3) << item.value;
        }
        if (c.lotKind == "trap") {
            EXPECT_LT(c.LotWorth(), lastButOne);
        }

        for (const auto& customer : c.customers) {
            ++characters[customer.character];
            // The cautious character wants every amount up to 0.7 of the last-but-one one (an
            // amount nobody wants may come to it on top).
            if (customer.character != "cautious") continue;
            for (int32_t amount : c.BidingAmount) {
                EXPECT_TRUE(amount > 0.7 * lastButOne || Holds(customer.CustomerPrice, amount)) << amount;
            }
        }
        // Every amount is wanted by someone: a lot the player leaves alone is bid out.
        for (int32_t amount : c.BidingAmount)
            EXPECT_TRUE(std::any_of(c.customers.begin(), c.customers.end(), [&](const auto& cu) {
                return Holds(cu.CustomerPrice, amount);
            })) << amount;
    }
    EXPECT_NEAR(kinds["plain"] / double(kDraws), 0.5, 0.03);
    EXPECT_NEAR(kinds["trap"] / double(kDraws), 0.3, 0.03);
    EXPECT_NEAR(kinds["find"] / double(kDraws), 0.2, 0.03);
    const double customers = 3.0 * kDraws;
    EXPECT_NEAR(characters["cautious"] / customers, 0.5, 0.03);
    EXPECT_NEAR(characters["collector"] / customers, 0.25, 0.03);
    EXPECT_NEAR(characters["bluffer"] / customers, 0.25, 0.03);
}

TEST_F(LotDraw, AWonAuctionDrawsFromItsReentryPoolWithADearerLadder) {
    const Json pool = ReadFixture("pool.json");
    Random::Seed(5);
    for (int n = 0; n < 200; ++n) {
        const AuctionContent c = Draw(pool, true);
        ASSERT_EQ(c.lotKind, "picked");
        const auto size = static_cast<double>(c.lot.size());
        EXPECT_NEAR(c.BidingAmount[0], 0.3 * size * 100 * 1.5, 5.001);  // rounded to a step of 10
    }
}

TEST_F(LotDraw, ADrawRepeatsFromItsSeedAndTheNextEntryDrawsAnew) {
    const Json pool = ReadFixture("pool.json");
    auto key = [](const AuctionContent& c) {
        std::string k = c.lotKind;
        for (const auto& i : c.lot) k += fmt::format(" {}:{}", i.id, i.itemCost);
        for (const auto& cu : c.customers)
            k += " " + cu.character + fmt::format("{}", fmt::join(cu.CustomerPrice, ","));
        return k;
    };
    const std::string first = key(Draw(pool, false, 42));
    EXPECT_EQ(key(Draw(pool, false, 42)), first);
    // Entries one after another in a run go on drawing from the same source.
    Random::Seed(42);
    std::vector<std::string> entries;
    for (int n = 0; n < 6; ++n) entries.push_back(key(Draw(pool, false)));
    EXPECT_EQ(entries[0], first);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(std::unique(entries.begin(), entries.end()), entries.end());
}

TEST_F(LotDraw, ShippedPoolsVaryTheirLotsAndTheirTrapsAreWorthLessThanTheirPrice) {
    const Json* lots = engine->library.ContentFile("auctions/Lots.json");
    ASSERT_NE(lots, nullptr);
    Random::Seed(3);
    for (int n = 2; n <= 15; ++n) {
        SCOPED_TRACE(fmt::format("GamePlay{}", n));
        const Json& auction = *engine->library.ContentFile(fmt::format("auctions/GamePlay{}.json", n));
        std::vector<double> worth;
        int traps = 0, trapsBelow = 0;
        for (int k = 0; k < 400; ++k) {
            AuctionContent c;
            std::vector<ContentError> errors;
            ASSERT_TRUE(ReadAuctionContent(auction, catalogue, lots, {4, 4}, AuctionDraw{}, c, errors));
            worth.push_back(c.LotWorth());
            if (c.lotKind != "trap") continue;
            ++traps;
            trapsBelow += c.LotWorth() < c.BidingAmount[c.BidingAmount.size() - 2];
        }
        double mean = 0, var = 0;
        for (double w : worth) mean += w / worth.size();
        for (double w : worth) var += (w - mean) * (w - mean) / worth.size();
        EXPECT_GE(std::sqrt(var) / mean, 0.25);
        EXPECT_GT(traps, 0);
        EXPECT_GE(trapsBelow, traps * 95 / 100);
    }
}

TEST_F(LotDraw, APoolWithoutItsSharedSettingsIsAContentErrorAndDrawsNothing) {
    AuctionContent out;
    std::vector<ContentError> errors;
    EXPECT_FALSE(ReadAuctionContent(ReadFixture("pool.json"), catalogue, nullptr, {4, 4}, AuctionDraw{}, out, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].field, "(Lots.json)");
    EXPECT_TRUE(out.lot.empty());
    EXPECT_TRUE(out.BidingAmount.empty());
}

struct BadPool {
    const char* name;
    std::function<void(Json&)> change;
    const char* field;
};

// Each is refused whole, naming its field, before anything is drawn.
TEST_F(LotDraw, APoolThatBreaksARuleIsRefusedNamingItsField) {
    const BadPool cases[] = {
        // Finds need places of their own: four do not fit a lot of three.
        {"finds beyond the smallest lot",
         [](Json& p) {
             p["lots"][2]["finds"] = {{"rare", 2}, {"common", 2}};
         },
         "pool.lots[2].finds"},
        {"a lot size of none",
         [](Json& p) {
             p["lotSize"] = {0, 2};
         },
         "pool.lotSize"},
        {"odds as text", [](Json& p) { p["lots"][1]["odds"] = "high"; }, "pool.lots[1].odds"},
        {"a tier of no item",
         [](Json& p) {
             p["tiers"]["junk"]["value"] = {2000000, 3000000};
         },
         "pool.tiers.junk.value"},
        {"a ladder beyond money", [](Json& p) { p["worth"] = 1000000, p["ladder"][4] = 1000; }, "pool.ladder"},
        {"no odds at all",
         [](Json& p) {
             for (auto& k : p["lots"]) k["odds"] = 0;
         },
         "pool.lots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json auction = ReadFixture("pool.json");
        c.change(auction["pool"]);
        AuctionContent out;
        std::vector<ContentError> errors;
        EXPECT_FALSE(ReadAuctionContent(auction, catalogue, &kLots, {4, 4}, AuctionDraw{}, out, errors));
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const ContentError& e) {
            return e.field == c.field;
        })) << (errors.empty() ? "no error" : errors[0].field + " " + errors[0].what);
        EXPECT_TRUE(out.lot.empty());
    }
}

// ---- In the scene ---------------------------------------------------------------------------

class LotDrawScene : public AuctionFixture {
protected:
    struct Entry {
        std::vector<int32_t> ladder, appraisals;
        bool operator==(const Entry&) const = default;
    };
    Entry Enter(const std::string& scene) {
        EXPECT_TRUE(engine->LoadSceneNow(scene));
        Frames(1);
        Entry e{gc().BidingAmount, {}};
        for (GameObject* item : gc().bidItems) e.appraisals.push_back(item->GetComponent<ItemCost>()->itemCost);
        return e;
    }
};

TEST_F(LotDrawScene, TheFirstAuctionIsPlayedAsWrittenUntilItIsWonThenItsLotsAreDrawn) {
    Start("SelectionScene");
    const Json& file = *engine->library.ContentFile("auctions/GamePlay1.json");
    Entry written{file["BidingAmount"].get<std::vector<int32_t>>(), {}};
    for (const auto& item : file["lot"]) written.appraisals.push_back(item["itemCost"].get<int32_t>());
    EXPECT_EQ(Enter("GamePlay1"), written);
    EXPECT_EQ(Get("BidBoard.lotKind"), "authored");
    // Lost or passed, it stays the tutorial's lot.
    EXPECT_EQ(Enter("GamePlay1"), written);
    SetPref(keys::LockAuction(1), 1);
    const Entry again = Enter("GamePlay1");
    EXPECT_NE(again, written);
    // A unit picked over: its re-entry kinds only, never a rare find.
    std::vector<std::string> reentryKinds;
    for (const auto& k : file["pool"]["reentry"]["lots"]) reentryKinds.push_back(k["kind"]);
    EXPECT_NE(std::find(reentryKinds.begin(), reentryKinds.end(), Get("BidBoard.lotKind").get<std::string>()),
              reentryKinds.end());
    EXPECT_GT(again.ladder.back(), written.ladder.back());
}

TEST_F(LotDrawScene, EachEntryDrawsItsOwnLotAndARunRepeatsFromItsSeed) {
    auto entries = [&](uint64_t seed) {
        MakeEngine(seed);
        Start("SelectionScene", seed);
        std::vector<Entry> out;
        for (int k = 0; k < 3; ++k) out.push_back(Enter("GamePlay6"));
        return out;
    };
    const auto first = entries(9);
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    EXPECT_EQ(entries(9), first);
    EXPECT_NE(entries(10), first);
}

TEST_F(LotDrawScene, ACustomersPriceListInTheSceneIsTheOneDrawnForIt) {
    StartAuction(ReadFixture("pool.json"), 1000, 1, 4);
    const auto& ladder = gc().BidingAmount;
    ASSERT_EQ(ladder.size(), 5u);
    std::vector<int32_t> all;
    for (GameObject* popup : gc().CustomerBidPopup) {
        const auto& prices = popup->GetComponent<sb::CustomerBidPopup>()->CustomerPrice;
        for (int32_t amount : prices) EXPECT_TRUE(Holds(ladder, amount)) << amount;
        all.insert(all.end(), prices.begin(), prices.end());
    }
    for (int32_t amount : ladder) EXPECT_TRUE(Holds(all, amount)) << amount;
}

}  // namespace
}  // namespace sb::test
