// The bidding board over whole auctions: after every amount taken it shows that amount and who
// took it, with the leading customer framed; a lost lot names its buyer and leaves a way back;
// a won one ends in the "Sold to you" stamp and the wallet counting down to what was paid.
#include <fmt/format.h>

#include "auction/BidBoard.h"
#include "auction/ItemCost.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Audio.h"
#include "platform/ui/Text.h"
#include "tests/auction/AuctionFixture.h"

namespace sb::test {
namespace {

// The parameter seeds the engine and also picks the chances at which the player bids, so each seed
// plays a different mix of player and customer bids.
class BidBoardTest : public AuctionFixture, public ::testing::WithParamInterface<uint64_t> {
protected:
    BidBoard& board() { return *engine->FindObjectOfType<BidBoard>(true); }

    // Plays the auction to its end, bidding at some chances (drawn from the seed), and checks
    // the board in every frame in which an amount was taken. The number of checks made.
    int PlayAndCheck(uint64_t seed, int bidEvery) {
        int checks = 0, chance = 0;
        // These hold the state at the last check; a difference from them in a later frame is how a
        // taken amount is noticed.
        int32_t index = gc().BidAmountIncrease, lastBid = gc().LastBidNumber;
        // The names of the fixture's customers, in the order that RandomCustomerBidShow indexes.
        const std::vector<std::string> names = {"A", "B", "C"};
        WaitUntil(
            [&] {
                // A chance is a frame in which the button can be tapped; the short circuit keeps
                // other frames from being counted. With bidEvery 4, seed 1 bids at chances 1, 5
                // and 9, and seed 4 at 4, 8 and 12.
                if (gc().bidButton->CanBeTapped() && ++chance % bidEvery == static_cast<int>(seed % bidEvery))
                    Press("GameController.BidBtnPress");
                if (gc().BidAmountIncrease != index) {
                    // BidAmountIncrease is the index of the amount asked next, so the one just
                    // taken lies one below: a step from 0 to 1 means entry 0 was taken.
                    const int32_t taken = gc().BidingAmount[static_cast<size_t>(gc().BidAmountIncrease - 1)];
                    // LastBidNumber moves only with the player's own bids. As the ladder has no
                    // repeated amounts, an unchanged number means a customer took this one.
                    const bool byPlayer = gc().LastBidNumber != lastBid;
                    const std::string holder =
                        byPlayer ? "You" : names[static_cast<size_t>(gc().RandomCustomerBidShow)];
                    EXPECT_EQ(Text("BidBoard.BidText"), fmt::format("${0}", taken));
                    EXPECT_EQ(Text("BidBoard.HolderText"), holder);
                    EXPECT_TRUE(Active("BidBoard.Board"));
                    // Exactly one mark is on while a customer leads, and none while the player
                    // does.
                    for (int i = 0; i < 3; ++i)
                        EXPECT_EQ(Active(fmt::format("BidBoard.LeaderMarks[{}]", i)),
                                  !byPlayer && i == gc().RandomCustomerBidShow);
                    // The baselines move only after the checks, since byPlayer compares against
                    // the state before this bid.
                    index = gc().BidAmountIncrease;
                    lastBid = gc().LastBidNumber;
                    ++checks;
                }
                // Asked after the checks, so the amount that ends the auction is checked too.
                return Decided();
            },
            300);
        return checks;
    }
};

// Two customers want every amount and the wallet of 100000 covers any bid, so the lead can change
// hands up to the top of the ladder and no bid is refused for money.
TEST_P(BidBoardTest, ShowsTheAmountLastTakenAndItsHolderThroughAWholeAuction) {
    Json content = ReadFixture("small.json");
    content["BidingAmount"] = {100, 200, 300, 400, 500, 600, 700};
    content["customers"][0]["CustomerPrice"] = {100, 200, 300, 400, 500, 600, 700};
    content["customers"][1]["CustomerPrice"] = {100, 200, 300, 400, 500, 600, 700};
    StartAuction(content, 100000, 1, GetParam());
    ASSERT_TRUE(WaitUntil([&] { return gc().BiddingStart; }, 9));
    // The bidding is open but nothing has been taken, so the board has neither an amount nor a
    // holder to show.
    EXPECT_EQ(Text("BidBoard.BidText"), "No bids yet");
    const int checks = PlayAndCheck(GetParam(), 4);
    ASSERT_TRUE(Decided());
    // One check per step of the index: fewer would mean that two amounts were taken within one
    // frame.
    EXPECT_EQ(checks, gc().BidAmountIncrease);
}

// With a bid at each fourth chance, seeds 1 to 6 give the remainders 1, 2, 3, 0, 1 and 2, so every
// starting chance is covered.
INSTANTIATE_TEST_SUITE_P(Seeds, BidBoardTest, ::testing::Values<uint64_t>(1, 2, 3, 4, 5, 6));

class BidBoardEnds : public AuctionFixture {
protected:
    BidBoard& board() { return *engine->FindObjectOfType<BidBoard>(true); }
};

// The player never bids, and all three customers want 300, so the last amount goes to one of them.
TEST_F(BidBoardEnds, ALostLotNamesItsBuyerAndTheBackButtonReachesTheSelection) {
    Json content = ReadFixture("small.json");
    content["BidingAmount"] = {100, 200, 300};
    content["customers"][0]["CustomerPrice"] = {100, 200, 300};
    content["customers"][1]["CustomerPrice"] = {100, 200, 300};
    content["customers"][2]["CustomerPrice"] = {300};
    StartAuction(content, 1000, 1, 2);
    ASSERT_TRUE(WaitUntil([&] { return Lost(); }, 60));
    EXPECT_EQ(Text("BidBoard.BidText"), "$300");
    // Who buys depends on the seed, so the name is read from the board and then expected in the
    // panel, for example "Sold to A" above "for $300".
    const std::string buyer = Text("BidBoard.HolderText");
    Wait(1.1);
    EXPECT_TRUE(Active("BidBoard.LostPanel"));
    EXPECT_EQ(Text("BidBoard.LostText"), "Sold to " + buyer + "\nfor $300");
    // What the lot's cards would have paid: 8 + 15 + 6.
    EXPECT_EQ(Text("BidBoard.LostWorth"), "The lot was worth $29");
    // The button has to be among those offered to the player, not merely exist in the scene.
    EXPECT_NE(Run("buttons").find("[\"BackToSelection.BackBtnPress\"]"), std::string::npos);
    ASSERT_TRUE(Press("BackToSelection.BackBtnPress"));
    Wait(0.2);
    EXPECT_EQ(SceneName(), scenes::LoadingScene);
    // The loading scene stays for a while before the selection opens, hence the long wait.
    Wait(6.5);
    EXPECT_EQ(SceneName(), scenes::SelectionScene);
    // A lost lot costs nothing, so the whole 1000 is still there.
    EXPECT_EQ(Pref(keys::TotalAmount), 1000);
}

TEST_F(BidBoardEnds, TheBackKeyAfterALossLeavesAsTheButtonDoes) {
    Json content = ReadFixture("small.json");
    // A single amount that every customer wants ends the auction with the first one who takes it.
    content["BidingAmount"] = {100};
    content["customers"][0]["CustomerPrice"] = {100};
    content["customers"][1]["CustomerPrice"] = {100};
    content["customers"][2]["CustomerPrice"] = {100};
    StartAuction(content, 1000, 1, 3);
    // During the bidding the back key leaves nothing.
    ASSERT_TRUE(WaitUntil([&] { return gc().BiddingStart; }, 9));
    Run("key back");
    Frames(2);
    EXPECT_EQ(SceneName(), kScene);
    ASSERT_TRUE(WaitUntil([&] { return Lost(); }, 60));
    // The back key is tried only after the time in which the lost panel appears, as in the test of
    // the button.
    Wait(1.1);
    Run("key back");
    Wait(0.2);
    EXPECT_EQ(SceneName(), scenes::LoadingScene);
}

// The first bid taken at the last-but-one amount wins, which here is 400, so the wallet goes from
// 1000 to 600.
TEST_F(BidBoardEnds, AWonLotIsSoldToThePlayerAndTheWalletCountsDownByThePrice) {
    Json content = ReadFixture("small.json");
    content["customers"][0]["CustomerPrice"] = Json::array();
    content["customers"][1]["CustomerPrice"] = Json::array();
    StartAuction(content, 1000, 1, 1);
    ASSERT_TRUE(WaitUntil([&] { return gc().BiddingStart; }, 9));
    BidAtEveryChance(120);
    ASSERT_TRUE(Won());
    EXPECT_EQ(Text("BidBoard.HolderText"), "You");
    ASSERT_TRUE(WaitUntil([&] { return Active("BidBoard.SoldStamp"); }, 15));
    EXPECT_EQ(Text("BidBoard.SoldText"), "Sold to you for $400!");
    // The stored balance changes in one step; the count-down below is only what the cover
    // displays.
    ASSERT_TRUE(WaitUntil([&] { return Pref(keys::TotalAmount) == 600; }, 10));
    // Through the count-down the wallet's cover shows amounts from the old balance to the new.
    int32_t last = 1000;
    bool counted = false;
    WaitUntil(
        [&] {
            // While the cover is hidden the result is what has been seen so far: before it appears
            // that is false and the wait goes on, and after it has shown 600 and gone that is true
            // and the wait ends.
            if (!Active("BidBoard.WalletCountdown")) return counted;
            // The dollar sign is cut off, as stoi would throw on it.
            const std::string shown = Text("BidBoard.WalletCountdown").substr(1);
            const int32_t v = std::stoi(shown);
            // The amounts may repeat or fall but not rise, and they stop at the new balance
            // without passing it.
            EXPECT_LE(v, last);
            EXPECT_GE(v, 600);
            last = v;
            counted = counted || v == 600;
            return false;
        },
        5);
    EXPECT_TRUE(counted);
    EXPECT_FALSE(Active("BidBoard.WalletCountdown"));
    // With the cover gone, the label beneath has to show the same final balance.
    EXPECT_EQ(Text("GameController.TotalAmountValue"), "$600");
}

}  // namespace
}  // namespace sb::test

namespace sb::test {
namespace {

TEST_F(BidBoardEnds, AnEstimateFoundBeforeTheBiddingStaysUnderItsItemThroughIt) {
    StartAuction(ReadFixture("small.json"), 1000, 1, 1);
    ASSERT_TRUE(WaitUntil([&] { return Press("GameController.SearchPrice 1"); }, 9));
    ASSERT_TRUE(WaitUntil([&] { return Active("GameController.BidItemPopups[1]"); }, 3));
    const std::string found = Text("GameController.bidItemsPrices[1]");
    EXPECT_EQ(found.rfind("Approx. ", 0), 0u) << found;
    // While the popup shows, the estimate under the item waits; then it stays, also once the
    // bidding has hidden every popup.
    EXPECT_FALSE(Active("BidBoard.Estimates[1]"));
    // The opening hides the item popups, so from here the board's own estimate is the only place
    // where the price can still be read.
    ASSERT_TRUE(WaitUntil([&] { return gc().BiddingStart; }, 9));
    Wait(3);
    EXPECT_FALSE(Active("GameController.BidItemPopups[1]"));
    EXPECT_TRUE(Active("BidBoard.Estimates[1]"));
    EXPECT_EQ(Text("BidBoard.Estimates[1]"), found);
    // Item 0 was not searched, so it gets no estimate.
    EXPECT_FALSE(Active("BidBoard.Estimates[0]"));
}

}  // namespace
}  // namespace sb::test

namespace sb::test {
namespace {

TEST_F(BidBoardEnds, TheBidButtonSaysWhatItBidsAndTheSearchesFoundAreSummed) {
    StartAuction(ReadFixture("small.json"), 1000, 1, 1);
    EXPECT_EQ(Text("BidBoard.BidLabel"), "BID");
    // The expected sums are built from the items themselves: 15 after the first search, then 8 +
    // 15 = 23 after the second.
    const int32_t costs[] = {gc().bidItems[0]->GetComponent<ItemCost>()->itemCost,
                             gc().bidItems[1]->GetComponent<ItemCost>()->itemCost};
    ASSERT_TRUE(WaitUntil([&] { return Press("GameController.SearchPrice 1"); }, 9));
    ASSERT_TRUE(WaitUntil([&] { return Active("GameController.BidItemPopups[1]"); }, 3));
    Frames(1);
    EXPECT_TRUE(Active("BidBoard.Searched"));
    EXPECT_EQ(Text("BidBoard.Searched"), fmt::format("Approx. ${} for 1 of 3 items", costs[1]));
    // The press is repeated because a search is refused while another one is running.
    ASSERT_TRUE(WaitUntil([&] { return Press("GameController.SearchPrice 0"); }, 3));
    ASSERT_TRUE(WaitUntil([&] { return Active("GameController.BidItemPopups[0]"); }, 3));
    Frames(1);
    EXPECT_EQ(Text("BidBoard.Searched"), fmt::format("Approx. ${} for 2 of 3 items", costs[0] + costs[1]));

    // Whenever the button can be pressed, it names the amount being asked.
    int live = 0;
    WaitUntil(
        [&] {
            if (gc().bidButton->CanBeTapped()) {
                ++live;
                // The index stays inside the ladder here, because the button can be tapped only
                // while an amount is being asked.
                EXPECT_EQ(Text("BidBoard.BidLabel"),
                          fmt::format("BID ${}", gc().BidingAmount[static_cast<size_t>(gc().BidAmountIncrease)]));
                // Bidding only at each twentieth such frame leaves many frames in which the label
                // is compared before the amount moves on.
                if (live % 20 == 0) Press("GameController.BidBtnPress");
            }
            return Decided();
        },
        120);
    // Without this the test would pass even if the button had never become tappable and no label
    // had been compared.
    EXPECT_GT(live, 0);
    // The total stays what the searches found, through the bidding.
    EXPECT_EQ(Text("BidBoard.Searched"), fmt::format("Approx. ${} for 2 of 3 items", costs[0] + costs[1]));
}

struct Score {
    std::vector<int32_t> ladder;  // the player wins at the last-but-one amount
    const char* text;
    const char* label;
    bool loss;
};

class BidBoardScore : public AuctionFixture, public ::testing::WithParamInterface<Score> {};

// The lot of small.json counts 8 + 15 + 6 = 29.
TEST_P(BidBoardScore, TheScorePanelShowsALossInRedWithItsSign) {
    Json content = ReadFixture("small.json");
    content["BidingAmount"] = GetParam().ladder;
    // With no customer able to take anything, the player alone climbs the ladder, and the price
    // depends on the ladder only.
    for (auto& customer : content["customers"]) customer["CustomerPrice"] = Json::array();
    StartAuction(content, 1000, 1, 1);
    auto* board = engine->FindObjectOfType<BidBoard>(true);
    // The colour is taken before any score exists, as the one that a profit has to keep.
    const Color gain = board->ScoreValue->color;
    ASSERT_TRUE(WaitUntil([&] { return gc().BiddingStart; }, 9));
    BidAtEveryChance(60);
    ASSERT_TRUE(Won());
    // The collect button appears only with the payment, nearly 13 s after the sale, so the press
    // needs a long limit.
    ASSERT_TRUE(WaitUntil([&] { return Press("GameController.CollectAllItemBtnPress"); }, 20));
    ASSERT_TRUE(WaitUntil([&] { return !Text("GameController.ScoreValue").empty(); }, 10));
    Frames(1);
    EXPECT_EQ(Text("GameController.ScoreValue"), GetParam().text);
    EXPECT_EQ(board->ScoreLabel->text, GetParam().label);
    const Color shown = board->ScoreValue->color;
    // Each colour is compared in both directions: a loss has to show the loss colour, and anything
    // else has to leave it out.
    EXPECT_EQ(shown == board->lossColor, GetParam().loss);
    EXPECT_EQ(shown == gain, !GetParam().loss);
}

// The prices are 200, 10 and 29, so 29 less the price gives -171, 19 and 0. Breaking even is
// labelled a profit.
INSTANTIATE_TEST_SUITE_P(Cases, BidBoardScore,
                         ::testing::Values(Score{{100, 200, 300}, "$-171", "Loss", true},
                                           Score{{5, 10, 15}, "$19", "Profit", false},
                                           Score{{10, 29, 40}, "$0", "Profit", false}));

TEST_F(BidBoardEnds, ARareFindIsCountedWithABannerAFlashAndASound) {
    Json content = ReadFixture("small.json");
    // Only the second item of the lot is rare, so the banner has to wait until the count reaches
    // it.
    content["lot"][1]["rare"] = true;
    for (auto& customer : content["customers"]) customer["CustomerPrice"] = Json::array();
    StartAuction(content, 1000, 1, 1);
    ASSERT_TRUE(WaitUntil([&] { return gc().BiddingStart; }, 9));
    EXPECT_FALSE(Active("BidBoard.RareFind"));
    BidAtEveryChance(60);
    ASSERT_TRUE(WaitUntil([&] { return Press("GameController.CollectAllItemBtnPress"); }, 20));
    // The first item is an ordinary one.
    ASSERT_TRUE(WaitUntil([&] { return Text("GameController.UnitValue") == "$8"; }, 3));
    EXPECT_FALSE(Active("BidBoard.RareFind"));
    // The count takes about one second per item, so 2 s is enough to reach the second one.
    ASSERT_TRUE(WaitUntil([&] { return Active("BidBoard.RareFind"); }, 2));
    EXPECT_EQ(Text("BidBoard.RareFindText"), "RARE FIND!\nTeddy Bear");
    EXPECT_TRUE(Active("BidBoard.RareFlash"));
    const auto& shots = SoundManager::instance->playOtherEffectSource->Shots();
    // Other sounds may have been played on the same source, so the clip is looked for among all
    // shots, skipping those without a clip.
    EXPECT_TRUE(std::any_of(shots.begin(), shots.end(),
                            [](const AudioSource::Shot& s) { return s.clip && s.clip->name == "RareFindConfetti"; }));
    // Its moment lasts in real time, skipped count or not, then it clears.
    Wait(BidBoard::kRareSeconds + 0.1);
    EXPECT_FALSE(Active("BidBoard.RareFind"));
    EXPECT_FALSE(Active("BidBoard.RareFlash"));
}

}  // namespace
}  // namespace sb::test
