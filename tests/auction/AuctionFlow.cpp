// The auction's timeline: count-down and opening, price searches, the sale calls, the payment
// and the count of the lot, and the first-auction tutorial.
#include <fmt/format.h>

#include "platform/engine/ReflectionJson.h"
#include "tests/auction/AuctionFixture.h"

namespace sb::test {
namespace {

// At waits for the difference to Now, so small overruns of earlier waits do not add up along a
// test. Moments are often checked in pairs, such as 7.95 and 8.05 for an opening at 8 s.
class AuctionFlow : public AuctionFixture {
protected:
    // Waits until `t` seconds of game time have passed since the scene started.
    void At(double t) { Wait(t - Now()); }
    bool AnyCustomerSpeaking() {
        for (auto* p : gc().CustomerBidPopup)
            if (p->activeSelf()) return true;
        return false;
    }
    // Wins the small fixture's two-amount ladder with the first bid; returns the game time at
    // which the sale began.
    double WinAtOnce() {
        // The press is tried every frame until it is accepted, so the bid lands in the first frame
        // that takes it.
        EXPECT_TRUE(WaitUntil([&] { return Press("GameController.BidBtnPress"); }, 60));
        // Won reads the hidden pass button; the sale times of the callers count from the frame in
        // which it is first seen.
        EXPECT_TRUE(WaitUntil([&] { return Won(); }, 5));
        return Now();
    }
};

// The count-down shows at 3 s, runs from 5 to 1 at one number a second, and the bidding opens at 8
// s. The bid button is live by 8.55 s and the first customer speaks between 10.45 and 10.55 s.
TEST_F(AuctionFlow, CountDownOpensTheBiddingOnTheFirstLadderAmount) {
    StartAuction(ReadFixture("small.json"), 1000, 1);
    At(2.95);
    EXPECT_FALSE(Active("GameController.StartTimerPopup"));
    for (int shown = 5; shown >= 1; --shown) {
        // 5 is read at 3.05 s, 4 at 4.05 s and 1 at 7.05 s, each shortly after the number has
        // changed.
        At(3.05 + (5 - shown));
        EXPECT_TRUE(Active("GameController.StartTimerPopup"));
        EXPECT_EQ(Text("GameController.StartTimerCounter"), std::to_string(shown));
    }
    At(7.95);
    EXPECT_FALSE(gc().BiddingStart);
    At(8.05);
    EXPECT_TRUE(gc().BiddingStart);
    EXPECT_FALSE(Active("GameController.StartTimerPopup"));
    EXPECT_TRUE(Active("GameController.BidUiPanal"));
    EXPECT_EQ(Text("GameController.SideBidingBigPopupText"), "Do I hear $100 ?");
    EXPECT_FALSE(gc().bidButton->interactable);
    At(8.55);
    EXPECT_TRUE(gc().bidButton->interactable);
    EXPECT_FALSE(gc().ResetTimer);
    At(9.55);
    EXPECT_TRUE(gc().ResetTimer);
    At(10.45);
    EXPECT_FALSE(AnyCustomerSpeaking());
    At(10.55);
    EXPECT_TRUE(AnyCustomerSpeaking());
    // The call-outs after the opening carry two spaces after the phrase.
    At(14.1);
    EXPECT_TRUE(Active("GameController.BigCostPopup"));
    // With position 0, rfind can match only at the start, so the prefix is compared and the amount
    // is left open.
    EXPECT_EQ(Text("GameController.SideBidingBigPopupText").rfind("Do I hear  $", 0), 0u);
}

// A player who reaches an auction without having played before is given the starting 500.
TEST_F(AuctionFlow, TheFirstAuctionEverPlayedGrantsFiveHundred) {
    // The 500 replaces the old wallet and is not added to it: 40 becomes 500, not 540.
    const struct { int32_t firstTimePlay, money, after; } cases[] = {{0, 40, 500}, {1, 40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstTimePlay);
        // StartAuction writes this member to the preference, so it has to be set before that call.
        gameFirstTimePlay = c.firstTimePlay;
        StartAuction(ReadFixture("small.json"), c.money, 1);
        Frames(1);
        EXPECT_EQ(Pref(keys::TotalAmount), c.after);
        EXPECT_EQ(Pref(keys::GameFirstTimePlay), 1);
        EXPECT_EQ(Text("GameController.TotalAmountValue"), fmt::format("${0}", c.after));
    }
}

// The times count from the press and not from the scene start, because the bid sets when the next
// call-out comes.
TEST_F(AuctionFlow, PlayerBidIsFollowedByTheNextCallOutThreeSecondsLater) {
    StartAuction(ReadFixture("small.json"), 1000, 1);
    ASSERT_TRUE(WaitUntil([&] { return gc().bidButton->CanBeTapped(); }, 10));
    ASSERT_TRUE(Press("GameController.BidBtnPress"));
    const double pressed = Now();
    At(pressed + 0.75);
    EXPECT_EQ(gc().LastBidNumber, 100);
    EXPECT_EQ(Text("GameController.MyBidAmount"), "$100");
    At(pressed + 2.9);
    EXPECT_FALSE(Active("GameController.BigCostPopup"));
    At(pressed + 3.1);
    EXPECT_TRUE(Active("GameController.BigCostPopup"));
    EXPECT_EQ(Text("GameController.SideBidingBigPopupText"), "Do I hear  $200 ?");
}

// A search takes 1.5 s and its popup then stays for 2 s, so the press at 3.1 s shows the price
// from about 4.6 s to 6.6 s.
TEST_F(AuctionFlow, PriceSearchShowsTheEstimateUnlessTheBiddingOpensFirst) {
    StartAuction(ReadFixture("small.json"), 1000, 1);
    Frames(1);
    // The estimate text is there before any search; what a search reveals is the popup, so the
    // later checks look at that.
    EXPECT_EQ(Get("GameController.bidItemsPrices[1]")["text"], "Approx. 15$");
    At(3.1);
    ASSERT_TRUE(Press("GameController.SearchPrice 0"));
    Frames(1);
    EXPECT_TRUE(Active("GameController.SearchingObjectAnim"));
    EXPECT_FALSE(Press("GameController.SearchPrice 1"));  // the items wait for the search
    At(3.1 + 1.45);
    EXPECT_FALSE(Active("GameController.BidItemPopups[0]"));
    At(3.1 + 1.55);
    EXPECT_TRUE(Active("GameController.BidItemPopups[0]"));
    EXPECT_FALSE(Active("GameController.SearchingObjectAnim"));
    EXPECT_EQ(Text("GameController.bidItemsPrices[0]"), "Approx. 8$");
    At(3.1 + 3.55);
    EXPECT_FALSE(Active("GameController.BidItemPopups[0]"));

    // A search still running when the bidding opens never shows its price.
    At(7.2);
    // Undisturbed, this search would end at 8.7 s, after the opening at 8 s. The look at 9.0 s
    // falls inside the 2 s its popup would have been up.
    ASSERT_TRUE(Press("GameController.SearchPrice 2"));
    At(8.05);
    EXPECT_FALSE(Active("GameController.SearchingObjectAnim"));
    At(9.0);
    EXPECT_FALSE(Active("GameController.BidItemPopups[2]"));
    EXPECT_FALSE(Press("GameController.SearchPrice 2"));
}

struct CountCase {
    bool skip;
    double perItem;  // seconds of the count per item, at the time scale of the case
};

// Both speeds go through the same checks, so a skipped count has to reach the same totals as a
// normal one.
class SaleAndCount : public AuctionFlow, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SaleAndCount, PaysTheLastBidOnceAndCountsTheLotItemByItem) {
    Json content = ReadFixture("small.json");
    // With two amounts the last-but-one is the first, so a single bid of 100 wins and 100 is the
    // price.
    content["BidingAmount"] = {100, 200};
    content["customers"][1]["CustomerPrice"] = {200};
    StartAuction(content, 1000, 1);
    const double sale = WinAtOnce();
    // The calls follow each other 2.5 s apart, and each is read while its popup is up.
    const std::pair<double, const char*> calls[] = {{0.35, "Anyone? Going Once..."},
                                                    {2.85, "Current Bid: 100. Next Bid?"},
                                                    {5.35, "Going Twice..."},
                                                    {7.85, "<i>Sold out!</i>"}};
    for (const auto& [t, text] : calls) {
        At(sale + t);
        EXPECT_EQ(Text("GameController.SideBidingBigPopupText"), text);
        EXPECT_TRUE(Active("GameController.BigCostPopup")) << text;
    }
    EXPECT_FALSE(gc().passButton->gameObject()->activeSelf());
    // The payment falls between 12.75 and 12.85 s after the sale. Until then the panel is open,
    // but the wallet still holds 1000 and the lot cannot be collected.
    At(sale + 12.75);
    EXPECT_EQ(Pref(keys::TotalAmount), 1000);
    EXPECT_TRUE(Active("GameController.FinalScorePanal"));
    EXPECT_FALSE(Active("GameController.CollectAllItemsBtn"));
    At(sale + 12.85);
    EXPECT_EQ(Pref(keys::TotalAmount), 900);
    EXPECT_EQ(Text("GameController.TotalAmountValue"), "$900");
    EXPECT_EQ(Text("GameController.PaidValue"), "$100");
    EXPECT_TRUE(Active("GameController.CollectAllItemsBtn"));

    ASSERT_TRUE(Press("GameController.CollectAllItemBtnPress"));
    if (GetParam().skip) {
        ASSERT_TRUE(Press("GameController.SkipBtnPress"));
    }
    // Frames measure the real duration, which is where the skipped count differs from the normal
    // one.
    const long start = static_cast<long>(engine->frameCount);
    std::vector<std::string> counted;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string unit = gc().UnitValue->text;
            // Only changes are kept, so the list holds the running totals in the order shown: 8,
            // then 8 + 15 = 23, then 23 + 6 = 29.
            if (counted.empty() || counted.back() != unit) counted.push_back(unit);
            return !gc().ScoreValue->text.empty();
        },
        10));
    const double took = static_cast<double>(static_cast<long>(engine->frameCount) - start) / 60.0;
    // Three items at 1.01 s make 3.03 s, accepted from 3.01 to 3.13 s; skipped, 0.606 s is
    // accepted from 0.586 to 0.706 s. The upper slack is two frames per item.
    EXPECT_GE(took, 3 * GetParam().perItem - 0.02);
    EXPECT_LE(took, 3 * GetParam().perItem + 3 * 2.0 / 60.0);
    EXPECT_EQ(counted, (std::vector<std::string>{"$0", "$8", "$23", "$29"}));
    // The lot's 29 less the 100 paid is -71, and the minus sign stands after the dollar sign.
    EXPECT_EQ(Text("GameController.ScoreValue"), "$-71");
    EXPECT_EQ(gc().ScoreValueNumber, -71);
    EXPECT_TRUE(gc().bidItems.empty());
    // The normal speed has to be back once the count ends, or the rest of the scene would run at
    // the skipped one.
    EXPECT_EQ(engine->timeScale, 1.f);
    EXPECT_FALSE(Active("GameController.SkipBtn"));
    Wait(2.1);
    EXPECT_TRUE(Active("GameController.ContinueBtn"));
    EXPECT_FALSE(Active("GameController.CollectAllItemsBtn"));
    ASSERT_TRUE(Press("GameController.ContinueBtnPress"));
    Frames(1);
    EXPECT_FALSE(Active("GameController.FinalScorePanal"));
    EXPECT_TRUE(Active("GameController.TakeInventoryPanal"));
    // Still 900: neither the count nor the continue button charges for the lot again.
    EXPECT_EQ(Pref(keys::TotalAmount), 900);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SaleAndCount, ::testing::Values(CountCase{false, 1.01}, CountCase{true, 1.01 / 5}),
                         [](const auto& info) { return info.param.skip ? "Skipped" : "NormalSpeed"; });

// The flag at 0 turns the hints on. A hint has to be confirmed with its own button before the next
// step opens, and the count-down starts with the first search instead of at 3 s.
TEST_F(AuctionFlow, FirstAuctionTutorialGuidesFromSearchToInventory) {
    Json content = ReadFixture("small.json");
    content["BidingAmount"] = {100, 200};
    content["customers"][1]["CustomerPrice"] = {200};
    StartAuction(content, 1000, 0);
    At(3.45);
    EXPECT_FALSE(Active("GameController.HintCharacter"));
    At(3.55);
    EXPECT_TRUE(Active("GameController.HintCharacter"));
    EXPECT_EQ(Get("SoundManager.loopSource")["clip"], "HintTyping");
    // "Tap an item." is 12 characters: 0.6 s of typing.
    At(3.5 + 0.55);
    EXPECT_FALSE(Active("GameController.OkBtn"));
    At(3.5 + 0.65);
    EXPECT_TRUE(Active("GameController.OkBtn"));
    EXPECT_EQ(Text("GameController.hintText"), "Tap an item.");
    // Even with its text complete, the open hint blocks the search until it is confirmed.
    EXPECT_FALSE(Press("GameController.SearchPrice 0"));

    ASSERT_TRUE(Press("GameController.OkBtnPress"));
    Wait(0.25);
    EXPECT_TRUE(Active("GameController.TutorialIndication"));
    EXPECT_EQ(Get("GameController.TutorialIndication")["clip"], "TutorialIndication");
    Wait(10);
    EXPECT_FALSE(Active("GameController.StartTimerPopup"));  // the count-down waits for a search

    ASSERT_TRUE(Press("GameController.SearchPrice 0"));
    const double searched = Now();
    Frames(2);
    EXPECT_FALSE(Active("GameController.TutorialIndication"));
    EXPECT_EQ(Get("GameController.TutorialIndication")["clip"], "TutorialIndicationIdel");
    EXPECT_TRUE(Active("GameController.StartTimerPopup"));
    At(searched + 2.1);
    ASSERT_TRUE(Press("GameController.SearchPrice 1"));  // a later search neither restarts nor doubles it
    // At 3.05 s the count-down is at 5 - 3 = 2. Had the search at 2.1 s restarted it, 5 would be
    // showing.
    for (const auto& [at, shown] : {std::pair{3.05, "2"}, std::pair{4.05, "1"}}) {
        At(searched + at);
        EXPECT_EQ(Text("GameController.StartTimerCounter"), shown) << at << " s after the first search";
    }
    At(searched + 4.95);
    EXPECT_FALSE(gc().BiddingStart);
    At(searched + 5.1);
    EXPECT_TRUE(gc().BiddingStart);

    const double sale = WinAtOnce();
    At(sale + 12.85);
    // At the moment of payment hint 3 comes up in place of the collect button, which waits for
    // OkBtn3Press.
    EXPECT_TRUE(Active("GameController.Hint3Character"));
    EXPECT_FALSE(Active("GameController.CollectAllItemsBtn"));
    Wait(0.6);  // "Collect!" typed, then the fixed text
    EXPECT_EQ(Text("GameController.hint3Text"), GameController::kHint3Text);
    ASSERT_TRUE(Press("GameController.OkBtn3Press"));
    Frames(1);
    EXPECT_TRUE(Active("GameController.CollectAllItemsBtn"));
    ASSERT_TRUE(Press("GameController.CollectAllItemBtnPress"));
    ASSERT_TRUE(WaitUntil([&] { return Press("GameController.ContinueBtnPress"); }, 10));
    Frames(2);
    EXPECT_TRUE(Active("GameController.Hint2Character"));
    EXPECT_TRUE(Active("GameController.TakeInventoryPanal"));
    Wait(0.6);
    ASSERT_TRUE(Press("GameController.OkBtn2Press"));
    Frames(1);
    EXPECT_FALSE(Active("GameController.Hint2Character"));
    EXPECT_TRUE(Active("GameController.TutorialIndication"));
    EXPECT_EQ(Get("GameController.TutorialIndication")["clip"], "TutorialIndication");
    // The flag is still 0 here, so these steps alone do not mark the tutorial as done.
    EXPECT_EQ(Pref(keys::TutorialIndication), 0);
}

}  // namespace
}  // namespace sb::test
