/*
 * Plays auctions under chosen ladders, price lists and wallets, and checks who wins, what is paid
 * and how the bidding moves on. A table of cases, each run with several seeds, fixes the outcomes
 * that must not depend on chance. Single tests then follow the course between bids: call-outs that
 * nobody answers, amounts leaving the price lists, and a bid the wallet cannot cover. The last one
 * pokes the controller after the ladder is used up. They rewrite the same small fixture before the
 * scene starts, as the controller works from the content it is given.
 */
#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "auction/CustomerBidPopup.h"
#include "platform/engine/ReflectionJson.h"
#include "tests/auction/AuctionFixture.h"

namespace sb::test {
namespace {

using Lists = std::vector<std::vector<int32_t>>;

// Passive never bids, EveryChance presses in every frame, and WhenTopAsked holds back until the
// last amount of the ladder is asked.
enum class Player { Passive, EveryChance, WhenTopAsked };

// One row of the outcome table. A lost row has paid 0, so the wallet check, money less paid, works
// for both results.
struct BidCase {
    const char* name;
    std::vector<int32_t> ladder;
    Lists lists;  // one per customer of the fixture (three)
    Player player;
    int32_t money;
    bool won;
    int32_t paid;        // LastBidNumber at the end
    int32_t finalIndex;  // BidAmountIncrease at the end
};

// clang-format off
const BidCase kCases[] = {
    {"nobody takes: the bid on the last-but-one amount wins", {100, 200, 300, 400, 500}, {{}, {}, {}}, Player::EveryChance,
     1000, true, 400, 4},
    {"money exactly the winning amount is enough", {100, 200, 300, 400, 500}, {{}, {}, {}}, Player::EveryChance, 400, true,
     400, 4},
    {"customers take up to the last-but-one: the player wins at the top", {100, 200, 300, 400, 500},
     {{100, 300}, {200, 400}, {100, 200, 300, 400}}, Player::WhenTopAsked, 1000, true, 500, 5},
    {"a customer takes the last amount: the passive player loses", {100, 200, 300}, {{100, 200, 300}, {100, 200, 300}, {300}},
     Player::Passive, 1000, false, 0, 3},
    {"a one-amount ladder is won by the first bid", {100}, {{}, {}, {}}, Player::EveryChance, 1000, true, 100, 1},
    {"a two-amount ladder is won by the first bid", {100, 200}, {{}, {}, {}}, Player::EveryChance, 1000, true, 100, 1},
};
// clang-format on

class BiddingOutcomes : public AuctionFixture, public ::testing::WithParamInterface<std::tuple<size_t, uint64_t>> {};

// The player wins by taking the last-but-one amount or, failing that, the last one; a customer who
// takes the last amount ends it as a loss. The seeds vary who speaks and when, but not the
// expected result.
TEST_P(BiddingOutcomes, EndAsTheLadderAndPriceListsDecide) {
    const auto& [index, seed] = GetParam();
    const BidCase& c = kCases[index];
    Json content = ReadFixture("small.json");
    content["BidingAmount"] = c.ladder;
    for (size_t i = 0; i < c.lists.size(); ++i) content["customers"][i]["CustomerPrice"] = c.lists[i];
    StartAuction(content, c.money, 1, seed);
    ASSERT_TRUE(WaitUntil([&] { return gc().BiddingStart; }, 9));

    WaitUntil(
        [&] {
            if (c.player == Player::EveryChance) Press("GameController.BidBtnPress");
            // The index of the last amount is the ladder's size less one: with five amounts the
            // player waits for index 4, which is 500.
            if (c.player == Player::WhenTopAsked && gc().BidAmountIncrease == static_cast<int32_t>(c.ladder.size()) - 1)
                Press("GameController.BidBtnPress");
            return Decided();
        },
        300);
    ASSERT_TRUE(Decided()) << c.name;
    EXPECT_EQ(Won(), c.won) << c.name;
    // Winning and losing are read from different objects, so a win also has to show that the loss
    // text did not appear.
    if (c.won) {
        EXPECT_FALSE(Lost());
    }
    EXPECT_EQ(gc().LastBidNumber, c.paid) << c.name;
    // The index counts the amounts taken: a win at 400 in the five-step ladder leaves 4, and one
    // at 500 leaves 5, the ladder's size.
    EXPECT_EQ(gc().BidAmountIncrease, c.finalIndex) << c.name;
    EXPECT_LE(gc().BidAmountIncrease, static_cast<int32_t>(c.ladder.size()));

    // The payment comes almost 13 s after the sale, so the wallet is compared only after that.
    Wait(15);
    EXPECT_EQ(Pref(keys::TotalAmount), c.money - c.paid) << c.name;
    if (c.won) {
        EXPECT_EQ(Text("GameController.PaidValue"), fmt::format("${0}", c.paid));
    } else {
        EXPECT_FALSE(Active("GameController.BidUiPanal"));
        EXPECT_FALSE(Active("GameController.FinalScorePanal"));
        EXPECT_EQ(Text("GameController.SideBidingBigPopupText"), "Bidding has Ended!");
    }
}

// Six rows with four seeds each make 24 tests.
INSTANTIATE_TEST_SUITE_P(Table, BiddingOutcomes,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kCases)),
                                            ::testing::Values<uint64_t>(1, 2, 3, 4)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // row's index is used and not its descriptive name; row 0 with seed 1
                             // becomes case0_seed1.
                             return "case" + std::to_string(std::get<0>(info.param)) + "_seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

class Bidding : public AuctionFixture {};

bool ListHas(const std::vector<int32_t>& list, int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Customer 0 wants only 300 and the others want nothing, so with a silent player the 100 can never
// be taken and the ladder must not move.
TEST_F(Bidding, CustomersWhoCannotTakeTheAmountOnlySpeakAndItIsCalledAgain) {
    Json content = ReadFixture("small.json");
    content["BidingAmount"] = {100, 200, 300};
    content["customers"][0]["CustomerPrice"] = {300};
    content["customers"][1]["CustomerPrice"] = Json::array();
    content["customers"][2]["CustomerPrice"] = Json::array();
    StartAuction(content, 1000, 1, 7);
    ASSERT_TRUE(WaitUntil([&] { return gc().BiddingStart; }, 9));

    std::set<std::string> said;
    int callOuts = 0;
    bool calling = false;
    for (int f = 0; f < 60 * 40; ++f) {
        Frames(1);
        for (auto* label : gc().CustomerBidAmount)
            if (label->gameObject()->activeInHierarchy() && !label->text.empty()) said.insert(label->text);
        const bool shown = gc().BigCostPopup->activeSelf();
        // Only the change from hidden to shown counts, so a popup that stays up for many frames is
        // one call-out.
        if (shown && !calling) ++callOuts;
        calling = shown;
    }
    // At up to 4 s between call-outs, 40 s has room for about ten, so eight leaves some slack.
    EXPECT_GE(callOuts, 8);
    EXPECT_EQ(gc().BidAmountIncrease, 0);
    EXPECT_EQ(Text("GameController.SideBidingBigPopupText"), "Do I hear  $100 ?");
    EXPECT_EQ(gc().CustomerBidPopup[0]->GetComponent<CustomerBidPopup>()->CustomerPrice, std::vector<int32_t>{300});
    // The one with money speaks a phrase, the ones without say they are out; nobody names a price.
    EXPECT_TRUE(said.count("I'm out!"));
    // The phrase is drawn at random, so either one will do.
    EXPECT_TRUE(said.count("Hmm...") || said.count("Maybe..."));
    for (const auto& s : said) EXPECT_EQ(s.find('$'), std::string::npos) << s;
}

// A customer without money takes a longer turn: the next call-out comes 4 s after the last,
// against 3.5 s after a customer who has money but does not want the amount.
TEST_F(Bidding, ACustomerWithoutMoneyTakesHalfASecondLonger) {
    const struct {
        const char* what;
        std::vector<int32_t> list;  // every customer's
        // At 60 frames a second, 4 s is 240 frames and 3.5 s is 210. The list {500} stands for
        // money that does not fit the amount asked.
        long framesBetweenCallOuts;
    } cases[] = {{"nobody has money", {}, 240}, {"nobody wants the amount", {500}, 210}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json content = ReadFixture("small.json");
        for (auto& customer : content["customers"]) customer["CustomerPrice"] = c.list;
        StartAuction(content, 1000, 1, 5);
        ASSERT_TRUE(WaitUntil([&] { return gc().BiddingStart; }, 9));
        std::vector<long> starts;
        // Starting from the present state keeps a popup that is already up from being recorded as
        // a start, which would falsify the first gap.
        bool calling = gc().BigCostPopup->activeSelf();
        for (long f = 0; f < 60 * 20; ++f) {
            Frames(1);
            const bool shown = gc().BigCostPopup->activeSelf();
            if (shown && !calling) starts.push_back(f);
            calling = shown;
        }
        ASSERT_GE(starts.size(), 4u);
        // The gap between two starts is one whole turn; one frame of tolerance allows for rounding
        // to frames.
        for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], c.framesBetweenCallOuts, 1);
    }
}

// Taking 100 turns the lists {100, 300}, {100, 200} and {100} into {300}, {200} and an empty one,
// although none of these customers made the bid.
TEST_F(Bidding, AnAmountTakenByAnybodyLeavesEveryList) {
    Json content = ReadFixture("small.json");
    content["customers"][0]["CustomerPrice"] = {100, 300};
    content["customers"][1]["CustomerPrice"] = {100, 200};
    content["customers"][2]["CustomerPrice"] = {100};
    StartAuction(content, 1000, 1);
    ASSERT_TRUE(WaitUntil([&] { return gc().bidButton->CanBeTapped(); }, 10));
    ASSERT_TRUE(Press("GameController.BidBtnPress"));  // the player takes 100
    Frames(1);
    // The list is returned by value and read anew at each call, so every check sees the state at
    // that moment.
    auto list = [&](size_t i) { return gc().CustomerBidPopup[i]->GetComponent<CustomerBidPopup>()->CustomerPrice; };
    EXPECT_EQ(list(0), std::vector<int32_t>{300});
    EXPECT_EQ(list(1), std::vector<int32_t>{200});
    EXPECT_TRUE(list(2).empty());

    // 200 is asked next; only customer 1 takes it, and it leaves customer 1's list too.
    ASSERT_TRUE(WaitUntil([&] { return gc().BidAmountIncrease == 2; }, 60));
    EXPECT_FALSE(ListHas(list(1), 200));
    EXPECT_EQ(list(0), std::vector<int32_t>{300});
}

// The wallet of 99 is one short of the 100 asked, the closest a bid can come and still be refused.
TEST_F(Bidding, RefusedBidChangesNothingAndWaitsForThePlayer) {
    Json content = ReadFixture("small.json");
    StartAuction(content, 99, 1);
    ASSERT_TRUE(WaitUntil([&] { return gc().bidButton->CanBeTapped(); }, 10));
    auto lists = [&] {
        std::vector<std::vector<int32_t>> out;
        for (auto* p : gc().CustomerBidPopup) out.push_back(p->GetComponent<CustomerBidPopup>()->CustomerPrice);
        return out;
    };
    // The lists are copied before the press, to show later that a refused bid does not strike the
    // amount from them.
    const auto before = lists();
    ASSERT_TRUE(Press("GameController.BidBtnPress"));
    Frames(1);
    EXPECT_FALSE(gc().bidButton->gameObject()->activeSelf());

    const std::string typed = "No money.";
    // Typing starts after 0.1 s and takes 0.05 s a character: nine characters end at 0.55 s, and
    // another 0.1 s of margin makes 0.65 s.
    Wait(0.1 + 0.05 * static_cast<double>(typed.size()) + 0.1);
    EXPECT_TRUE(Active("GameController.Hint4Character"));
    EXPECT_EQ(Text("GameController.hint4Text"), GameController::kHint4Text);
    EXPECT_TRUE(Active("GameController.Ok4Btn"));

    Wait(20);  // the bidding is paused: nobody speaks, nothing is taken
    EXPECT_EQ(Pref(keys::TotalAmount), 99);
    EXPECT_EQ(gc().BidAmountIncrease, 0);
    EXPECT_EQ(gc().LastBidNumber, 0);
    // Had the refused bid counted as taken, 100 would be missing from the lists of those who want
    // it.
    EXPECT_EQ(lists(), before);
    for (auto* p : gc().CustomerBidPopup) EXPECT_FALSE(p->activeSelf());

    ASSERT_TRUE(Press("GameController.OkBtn4Press"));
    Frames(1);
    EXPECT_FALSE(Active("GameController.Hint4Character"));

    // Refused again (the reward offers show the bid button again after a video): hint 4 types
    // afresh from an empty label, its OK button hidden until the end.
    gc().bidButton->gameObject()->SetActive(true);
    gc().bidButton->interactable = true;
    ASSERT_TRUE(Press("GameController.BidBtnPress"));
    Wait(0.225);  // three characters typed: at 0.1, 0.15 and 0.2 s
    // Text left over from the first refusal would show up here, in front of or after these three
    // characters.
    EXPECT_EQ(Text("GameController.hint4Text"), "No ");
    EXPECT_FALSE(Active("GameController.Ok4Btn"));
    Wait(0.5);
    EXPECT_EQ(Text("GameController.hint4Text"), GameController::kHint4Text);
    EXPECT_TRUE(Active("GameController.Ok4Btn"));
    ASSERT_TRUE(Press("GameController.OkBtn4Press"));
    // Passing is still possible after a refusal, so a player without enough money can leave
    // through the loading scene with the wallet unchanged.
    ASSERT_TRUE(Press("GameController.BidPassButton"));
    Frames(1);
    EXPECT_EQ(SceneName(), "LoadingScene");
    EXPECT_EQ(Get("LoadingScene.SceneName"), "SelectionScene");
    Wait(7);
    EXPECT_EQ(SceneName(), "SelectionScene");
    EXPECT_EQ(Pref(keys::TotalAmount), 99);
}

// With one amount taken the index is 1, equal to the ladder's size, so any read of the asked
// amount would now be out of range.
TEST_F(Bidding, NothingIndexesPastTheLadderOnceItIsUsedUp) {
    Json content = ReadFixture("small.json");
    content["BidingAmount"] = {100};
    for (int i = 0; i < 3; ++i) content["customers"][i]["CustomerPrice"] = {100};
    StartAuction(content, 1000, 1);
    ASSERT_TRUE(WaitUntil([&] { return Lost(); }, 30));
    Wait(2);
    ASSERT_EQ(gc().BidAmountIncrease, 1);
    const std::string callOut = gc().SideBidingBigPopupText->text;

    // Every routine and tap that reads the asked amount, in any order, after the end.
    gc().bidButton->gameObject()->SetActive(true);
    gc().BidUiPanal->SetActive(true);
    gc().bidButton->interactable = true;
    // The bid is pressed both first and last, so it is also tried after the other operations have
    // run.
    for (const char* op : {"BidBtnPress", "NextBid", "UpdateCustomerBid", "BitBtnPressWorking", "BidBtnPress"}) {
        std::string error;
        std::vector<Arg> args;
        // NextBid is the one operation here that takes an argument, a float, and is called with 0.
        if (std::string(op) == "NextBid") args.push_back(0.f);
        ASSERT_TRUE(gc().CallOperation(op, args, error)) << op << ": " << error;
        // 4 s is as long as a full turn of the bidding, so a routine started by the call has time
        // to reach its reads of the ladder.
        Wait(4);
    }
    EXPECT_EQ(gc().BidAmountIncrease, 1);
    EXPECT_EQ(gc().LastBidNumber, 0);
    // The end message has to stay: a new call-out would replace it, and Lost, which compares this
    // text, would turn false.
    EXPECT_EQ(gc().SideBidingBigPopupText->text, callOut);
    EXPECT_FALSE(Active("GameController.Hint4Character"));
    EXPECT_EQ(Pref(keys::TotalAmount), 1000);
}

}  // namespace
}  // namespace sb::test
