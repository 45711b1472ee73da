// The first shipped auction played through the console, as a tester would with --start GamePlay1.
#include <fmt/format.h>

#include "auction/ItemCost.h"
#include "platform/engine/ReflectionJson.h"
#include "tests/auction/AuctionFixture.h"

namespace sb::test {
namespace {

// Plays one whole auction and checks the money at its end. The ladder and the item costs are read
// first, the opening question is matched against the lowest amount, and bids are pressed until the
// auction is decided. The paid amount, the remaining total and the counted-up unit value are then
// compared with those figures. Every step runs on in the same scene, so each Wait counts from
// where the one before it ended.
class ContentAuction : public AuctionFixture {};

TEST_F(ContentAuction, APlayerWhoKeepsBiddingWinsGamePlay1AndPaysTheLastBid) {
    Start("GamePlay1");
    Run("setpref TutorialIndication 1\nsetpref GameFirstTimePlay 1\nsetpref TotalAmount 1000");
    const Json ladder = Get("GameController.BidingAmount");
    const auto L = static_cast<int32_t>(ladder.size());
    std::vector<int32_t> values;
    for (GameObject* item : gc().bidItems) values.push_back(item->GetComponent<ItemCost>()->itemCost);

    Wait(3.05);
    EXPECT_TRUE(Get("GameController.StartTimerPopup")["active"].get<bool>());
    Wait(5);
    EXPECT_TRUE(Get("GameController.BiddingStart").get<bool>());
    const std::string opening = Text("GameController.SideBidingBigPopupText");
    EXPECT_NE(opening.find(fmt::format(" ${} ?", ladder[0].get<int32_t>())), std::string::npos) << opening;

    // The player lets the customers have every other amount, then bids at every chance.
    int customerTakes = 0;
    int32_t seenIndex = 0;
    int32_t seenBid = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int32_t asked = gc().BidAmountIncrease;
            // The index rose while LastBidNumber stayed as the previous poll saw it, so the player
            // did not take that amount. Both values are saved before the press below; a raise by
            // the player's own bid therefore shows a changed LastBidNumber at the next poll and is
            // not counted.
            if (asked > seenIndex && gc().LastBidNumber == seenBid) ++customerTakes;
            seenIndex = asked;
            seenBid = gc().LastBidNumber;
            // With a ladder of 8 the button is pressed at indexes 1, 3, 5, 6 and 7, and 0, 2 and 4
            // are left to the customers.
            if (asked % 2 == 1 || asked >= L - 3) Press("GameController.BidBtnPress");
            return Decided();
        },
        400));
    ASSERT_TRUE(Won());
    EXPECT_GE(customerTakes, 1);
    const int32_t paid = gc().LastBidNumber;
    EXPECT_TRUE(paid == ladder[L - 2].get<int32_t>() || paid == ladder[L - 1].get<int32_t>()) << paid;

    Wait(12.9);
    EXPECT_EQ(Pref(keys::TotalAmount), 1000 - paid);
    EXPECT_EQ(Text("GameController.PaidValue"), fmt::format("${}", paid));
    EXPECT_EQ(Text("GameController.TotalAmountValue"), fmt::format("${}", 1000 - paid));

    Run("press GameController.CollectAllItemBtnPress");
    std::vector<std::string> counted;
    std::vector<std::string> expected{"$0"};
    int32_t sum = 0;
    // Costs of 30 and 50 give "$0", "$30", "$80". The sum left after the loop is the lot's whole
    // worth, which the score check needs.
    for (int32_t v : values) expected.push_back(fmt::format("${}", sum += v));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string unit = Text("GameController.UnitValue");
            // The same text is read on many polls, so only changes are kept. An item costing 0
            // would add a repeated entry to the expected list that could not turn up here.
            if (counted.empty() || counted.back() != unit) counted.push_back(unit);
            return !Text("GameController.ScoreValue").empty();
        },
        20));
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(Text("GameController.ScoreValue"), fmt::format("${}", sum - paid));
}

}  // namespace
}  // namespace sb::test
