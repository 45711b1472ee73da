// The auction content: every shipped auction builds and plays, and content that breaks an
// assumption of the controller is refused when the scene is read, naming the file and field.
#include "auction/AuctionContent.h"

#include <fmt/format.h>

#include "auction/ItemCost.h"
#include "inventory/CardsStatus.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/ui/Image.h"
#include "tests/auction/AuctionFixture.h"

namespace sb::test {
namespace {

class AuctionContentFiles : public AuctionFixture {};

// Loads the fifteen auctions one after the other in one engine and compares the built controller,
// its items and their cards with the content files.
TEST_F(AuctionContentFiles, EveryAuctionSceneBuildsFromItsFile) {
    Start("GamePlay1");
    const Json* catalogue = engine->library.ContentFile("items.json");
    ASSERT_TRUE(catalogue && catalogue->is_object());
    for (int n = 1; n <= 15; ++n) {
        const std::string scene = "GamePlay" + std::to_string(n);
        SCOPED_TRACE(scene);
        // Cleared before each load, so an error found below belongs to this scene and not to the
        // one before.
        Log::Clear();
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        Frames(1);
        for (const auto& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
        auto* c = engine->FindObjectOfType<GameController>(true);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->enabled);
        const Json& file = *engine->library.ContentFile("auctions/" + scene + ".json");
        // A lot written in the file is played as written (the first auction's, before it is
        // won); the others are drawn from the pool, within its sizes.
        const bool written = file.contains("lot");
        if (written) {
            EXPECT_EQ(c->bidItems.size(), file["lot"].size());
        } else {
            // Both ends of lotSize count as allowed sizes.
            EXPECT_TRUE(c->bidItems.size() >= file["pool"]["lotSize"][0].get<size_t>() &&
                        c->bidItems.size() <= file["pool"]["lotSize"][1].get<size_t>());
        }
        EXPECT_GE(c->CustomerBidPopup.size(), 3u);
        EXPECT_LE(c->CustomerBidPopup.size(), 4u);
        EXPECT_EQ(c->CustomerBidAmount[1]->gameObject()->name, "BidAmount1");
        // A search shows the lot's appraisal of an item (its catalogue value where the lot gives
        // none); the item's card on the take-to-inventory panel pays the catalogue value.
        const auto cards = engine->FindObjectsOfType<CardsStatus>(true);
        // Fatal, because the loop below uses one index for items, prices and cards and would run
        // past the end of a shorter list of cards.
        ASSERT_EQ(cards.size(), c->bidItems.size());
        for (size_t i = 0; i < c->bidItems.size(); ++i) {
            const std::string sprite = c->bidItems[i]->GetComponent<Image>()->sprite;
            EXPECT_TRUE(engine->library.LoadSprite(sprite).has_value()) << sprite;
            // The catalogue is keyed by item number, and the sprite name carries that number after
            // seven leading characters: a name of nine characters leaves a two-digit key.
            const int32_t value = (*catalogue)[sprite.substr(7)]["value"].get<int32_t>();
            const int32_t appraisal = c->bidItems[i]->GetComponent<ItemCost>()->itemCost;
            if (written) {
                // Falls back to the catalogue value when the lot has no itemCost. For an item
                // worth 15 with an itemCost of 20, the search text reads "Approx. 20$" while the
                // card pays 15.
                EXPECT_EQ(appraisal, file["lot"][i].value("itemCost", value));
            }
            EXPECT_EQ(c->bidItemsPrices[i]->text, fmt::format("Approx. {}$", appraisal));
            EXPECT_EQ(cards[i]->CardAmount, value);
        }
        EXPECT_EQ(Get("SoundManager.Text1Voice"), "AuctionHint1");
        EXPECT_EQ(Get("SoundManager.Text4Voice"), "AuctionHint4");
    }
}

TEST_F(AuctionContentFiles, CatalogueItemsHaveANameAValueAndOneEmoji) {
    MakeEngine();
    const Json* catalogue = engine->library.ContentFile("items.json");
    ASSERT_TRUE(catalogue && catalogue->is_object());
    for (auto it = catalogue->begin(); it != catalogue->end(); ++it) {
        SCOPED_TRACE(it.key());
        // Keys may hold digits only, since the sprite names are turned back into keys by cutting
        // off their beginning.
        EXPECT_EQ(it.key().find_first_not_of("0123456789"), std::string::npos);
        ASSERT_TRUE(it->is_object());
        EXPECT_TRUE((*it)["name"].is_string());
        // The type is tested first, so get is not called on something that is not a number.
        EXPECT_TRUE((*it)["value"].is_number_integer() && (*it)["value"].get<int64_t>() > 0);
        const std::string emoji = (*it)["emoji"].get<std::string>();
        // One character: a single UTF-8 sequence, no variation selector.
        const auto lead = static_cast<unsigned char>(emoji[0]);
        // The first byte of a UTF-8 sequence tells its length: from 0xF0 four bytes, from 0xE0
        // three, from 0xC0 two, otherwise one. A three-byte sign followed by a variation selector
        // has 6 bytes where 3 are expected, and fails.
        const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        EXPECT_EQ(emoji.size(), len);
    }
}

// A broken content file and the path of the field that the error must name. Indexes in the path
// count from zero, so customers[2] is the third customer.
struct Rejected {
    const char* file;
    const char* field;
};

const Rejected kRejected[] = {
    {"empty_ladder.json", "BidingAmount"},
    {"falling_ladder.json", "BidingAmount[2]"},
    {"customer_without_prices.json", "customers[2].CustomerPrice"},
    {"price_off_ladder.json", "customers[0].CustomerPrice[1]"},
    {"phrase_beyond_voices.json", "customerPopupText"},
    {"unknown_item.json", "lot[1].id"},
    {"item_without_search.json", "lot[2].search"},
    {"no_empty_phrases.json", "EmpryBalanceText"},
    {"female_not_second.json", "customers[1].female"},
    {"negative_appraisal.json", "lot[1].itemCost"},
    {"female_as_text.json", "customers[1].female"},
    {"pool_unknown_tier.json", "pool.lots[1].tiers.gold"},
    {"pool_ladder_as_text.json", "pool.ladder"},
};

// Adds the parameter through WithParamInterface, because the fixture already brings the test base
// class and TestWithParam would bring it a second time.
class RejectedContent : public AuctionFixture, public ::testing::WithParamInterface<Rejected> {};

TEST_P(RejectedContent, IsRefusedWhenReadAndTheSceneStillLoads) {
    const Json content = ReadFixture(GetParam().file);
    // The file must be readable JSON; otherwise the refusal would say nothing about the field
    // under test.
    ASSERT_FALSE(content.is_discarded());
    StartAuction(content, 1000, 1);
    // The space after the field ends the path, so an error about BidingAmount[2] does not pass for
    // one about BidingAmount.
    EXPECT_TRUE(LogHas(fmt::format("content/test/TestAuction.json: {} ", GetParam().field)));
    EXPECT_EQ(engine->FindObjectOfType<GameController>(true), nullptr);
    // Twenty seconds without a controller must neither leave the scene nor change the 1000 the
    // player started with.
    Wait(20);
    EXPECT_EQ(SceneName(), kScene);
    EXPECT_EQ(Pref(keys::TotalAmount), 1000);
}

// Test names may contain only letters, digits and underscores, so the name is cut at the dot:
// empty_ladder.json becomes empty_ladder.
INSTANTIATE_TEST_SUITE_P(Fixtures, RejectedContent, ::testing::ValuesIn(kRejected), [](const auto& info) {
    std::string n = info.param.file;
    return n.substr(0, n.find('.'));
});

// Calls the reader directly, without an engine or a scene, on a catalogue of three items written
// here.
TEST(AuctionContentReader, AcceptsTheSmallFixtureAndReadsItsValues) {
    const Json catalogue = Json::parse(R"({"1": {"name": "Duck", "value": 8}, "2": {"name": "Bear", "value": 15},
                                          "3": {"name": "Book", "value": 6}})");
    AuctionContent out;
    std::vector<ContentError> errors;
    ASSERT_TRUE(ReadAuctionContent(ReadFixture("small.json"), catalogue, {4, 4}, out, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(out.BidingAmount, (std::vector<int32_t>{100, 200, 300, 400, 500}));
    ASSERT_EQ(out.lot.size(), 3u);
    EXPECT_EQ(out.lot[1].value, 15);
    EXPECT_EQ(out.customers[1].CustomerPrice, (std::vector<int32_t>{200, 300}));
    EXPECT_TRUE(out.customers[1].female);

    // The same file against a scene with fewer bidding voices than phrases.
    errors.clear();
    // Only the first count drops, from 4 to 1, and that alone turns the accepted file into a
    // refused one with a single error.
    EXPECT_FALSE(ReadAuctionContent(ReadFixture("small.json"), catalogue, {1, 4}, out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "customerPopupText");
}

}  // namespace
}  // namespace sb::test
