// The take-to-inventory panel that closes a won auction: the payout arithmetic, ticking, the two
// payouts (the better one through a sandbox video) and the endings, through the console.
#include <climits>
#include <filesystem>
#include <fstream>

#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "inventory/InventoryData.h"
#include "inventory/TakeItemsToInventary.h"
#include "platform/engine/Inspect.h"
#include "tests/analytics/AnalyticsEvents.h"
#include "tests/auction/AuctionFixture.h"

namespace sb::test {
namespace {

struct PayoutCase {
    int32_t base;
    float percentage;
    int32_t payout;
};

TEST(TakeItemsPayout, BasePlusTheTruncatedSinglePrecisionProfitSaturating) {
    const PayoutCase cases[] = {
        {7, 20, 8},  // 7 + 1.4
        {7, 40, 9},  // 7 + 2.8
        {1250, 20, 1500},
        {0, 40, 0},    // every item kept
        {-7, 20, -8},  // toward zero: -1.4 is -1
        {410, 20, 492},
        {INT32_MAX, 40, INT32_MAX},
        {INT32_MIN, 20, INT32_MIN},
        {2000000000, 20, INT32_MAX},
    };
    for (const auto& c : cases) {
        float profit = 0;
        EXPECT_EQ(TakeItemsToInventary::Payout(c.base, c.percentage, profit), c.payout)
            << c.base << " at " << c.percentage << "%";
        EXPECT_EQ(profit, (c.percentage / 100.f) * static_cast<float>(c.base));
    }
}

class TakeToInventory : public AuctionFixture {
protected:
    TakeItemsToInventary& Take() { return *engine->FindObjectOfType<TakeItemsToInventary>(true); }
    std::string Counter() { return Text("TakeItemsToInventary.TotalCollectItems"); }
    bool Ticked(int i) { return Active("TakeItemsToInventary.SelectedObject[" + std::to_string(i) + "]"); }
    bool Tick(int i) { return Press("TakeItemsToInventary.CollectCards " + std::to_string(i)); }

    // The small fixture's auction (items worth 8, 15 and 6) with the panel shown at once.
    void OpenPanel(int32_t money = 1000) {
        StartAuction(ReadFixture("small.json"), money, 1);
        gc().TakeInventoryPanal->SetActive(true);
        Frames(1);
    }

    // Plays a real auction as a player who bids at every chance, collects the lot and continues.
    void WinAndContinue(const std::string& scene, int32_t money) {
        MakeEngine(3);
        SetPref(keys::TotalAmount, money);
        SetPref(keys::GameFirstTimePlay, 1);
        SetPref(keys::TutorialIndication, 1);
        Start(scene, 3);
        ASSERT_TRUE(WaitUntil(
            [&] {
                Press("GameController.BidBtnPress");
                Press("GameController.CollectAllItemBtnPress");
                return Press("GameController.ContinueBtnPress");
            },
            120));
        Frames(1);
    }
    std::vector<CardData> SavedCards() {
        std::ifstream in(dataDir / "cardsData.json");
        const Json j = Json::parse(in, nullptr, false);
        std::vector<CardData> out;
        if (j.is_object())
            for (const auto& c : j.value("cards", Json::array())) out.push_back({c["spriteName"], c["amount"]});
        return out;
    }
};

TEST_F(TakeToInventory, TicksUpToTheLimitUntickingGivesTheSlotBack) {
    OpenPanel();
    EXPECT_EQ(Counter(), "0/3");
    EXPECT_EQ(Get("TakeItemsToInventary.TotalAmountForProfit"), 29);
    Take().SelectItemTotal = 2;

    ASSERT_TRUE(Tick(2));
    ASSERT_TRUE(Tick(0));
    EXPECT_EQ(Counter(), "2/2");
    EXPECT_EQ(Get("TakeItemsToInventary.AmountForProfit"), 15);
    EXPECT_EQ(Get("CardsStatus[2].cardsStatusOption"), "CardSelected");
    EXPECT_TRUE(Ticked(0) && Ticked(2));

    // Full: the third tick is refused and changes nothing.
    ASSERT_TRUE(Tick(1));
    EXPECT_EQ(Counter(), "2/2");
    EXPECT_FALSE(Ticked(1));
    EXPECT_EQ(Get("CardsStatus[1].cardsStatusOption"), "CardDisSelected");
    EXPECT_EQ(Get("TakeItemsToInventary.AmountForProfit"), 15);

    // Unticking frees a place; ticking again puts the card at the end of the kept order.
    ASSERT_TRUE(Tick(2));
    EXPECT_EQ(Counter(), "1/2");
    EXPECT_EQ(Get("TakeItemsToInventary.AmountForProfit"), 21);
    ASSERT_TRUE(Tick(1));
    ASSERT_TRUE(Tick(2));
    ASSERT_EQ(Take().cardsStatuses.size(), 2u);
    EXPECT_EQ(Take().cardsStatuses[0]->CardAmount, 8);
    EXPECT_EQ(Take().cardsStatuses[1]->CardAmount, 15);
    EXPECT_TRUE(Take().remainingCards.size() == 1 && Take().remainingCards[0]->CardAmount == 6);

    // An index from outside the lot is logged and ignored.
    Take().CollectCards(3);
    Take().CollectCards(-1);
    EXPECT_TRUE(LogHas("no card 3 in a lot of 3"));
    EXPECT_TRUE(LogHas("no card -1 in a lot of 3"));
    EXPECT_EQ(Counter(), "2/2");

    // The open profit panel shows what will be paid: the ticks hold until it is closed.
    ASSERT_TRUE(Press("TakeItemsToInventary.TakeInventoryBtn"));
    EXPECT_EQ(Text("TakeItemsToInventary.AmountForBadProfit"), "Profit $7 <color=green>[+20%]</color>");
    EXPECT_EQ(Text("TakeItemsToInventary.AmountForBestProfit"), "Profit $8 <color=green>[+40%]</color>");
    Take().CollectCards(1);
    EXPECT_EQ(Counter(), "2/2");
    ASSERT_TRUE(Press("TakeItemsToInventary.CloseBtn"));
    EXPECT_FALSE(Active("TakeItemsToInventary.ProfitPanal"));
    ASSERT_TRUE(Tick(1));
    EXPECT_EQ(Counter(), "1/2");
    ASSERT_TRUE(Press("TakeItemsToInventary.TakeInventoryBtn"));
    EXPECT_EQ(Text("TakeItemsToInventary.AmountForBadProfit"), "Profit $25 <color=green>[+20%]</color>");
    EXPECT_EQ(Pref(keys::TotalAmount), 1000);
}

TEST_F(TakeToInventory, BetterPayoutAfterACompletedVideoIsTheOnlyPayout) {
    OpenPanel();
    Run("ads end completed");
    ASSERT_TRUE(Tick(0));
    ASSERT_TRUE(Press("TakeItemsToInventary.TakeInventoryBtn"));
    EXPECT_EQ(Text("TakeItemsToInventary.AmountForBestProfit"), "Profit $29 <color=green>[+40%]</color>");
    Wait(2);  // the sandbox's video has loaded
    ASSERT_TRUE(Press("RewardedVideoScript.VideoAdForProfit"));
    Frames(1);
    EXPECT_FALSE(Take().payoutChosen) << "the payout waits for the video's reward";
    ASSERT_TRUE(WaitUntil([&] { return Take().payoutChosen; }, 8));
    EXPECT_FALSE(Take().ProfitBtnObj->enabled);
    EXPECT_FALSE(Take().ProfitCloseBtnObj->interactable);
    // A plain payout asked for now (the button is already off) pays nothing more.
    EXPECT_FALSE(Press("TakeItemsToInventary.BadProfitBtn"));
    Take().BadProfitBtn();
    EXPECT_TRUE(LogHas("the plain payout refused"));
    Wait(1.9);
    EXPECT_EQ(Pref(keys::TotalAmount), 1000);
    Wait(0.2);
    EXPECT_EQ(Pref(keys::TotalAmount), 1029);
    EXPECT_EQ(Text("GameController.TotalAmountValue"), "$1029");
    // The items left behind stay on show, no longer tappable.
    for (CardsStatus* left : Take().remainingCards) {
        EXPECT_TRUE(left->gameObject()->activeSelf());
        EXPECT_FALSE(left->gameObject()->GetComponent<Button>()->CanBeTapped());
    }
    Wait(3.1);
    EXPECT_EQ(SceneName(), scenes::LoadingScene);
    EXPECT_EQ(Get("LoadingScene.SceneName"), scenes::Inventory);
    EXPECT_EQ(SavedCards().size(), 1u);
}

// Every auction scene carries the panel with one card per lot item, the better payout bound to
// the reward offers, and the settings; the inventory and the pawn shop carry the settings too.
TEST_F(TakeToInventory, EveryAuctionSceneBuildsThePanelFromItsContent) {
    for (int n = 0; n < scenes::kAuctionCount; ++n) {
        const std::string scene = scenes::Auction(n);
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        Start(scene);
        Frames(2);
        for (const auto& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        // One card per item of the lot the scene put up (written in its file, or drawn).
        auto* auction = engine->FindObjectOfType<GameController>(true);
        ASSERT_NE(auction, nullptr);
        EXPECT_EQ(Take().Cards.size(), auction->bidItems.size());
        EXPECT_FALSE(Take().Cards.empty());
        EXPECT_EQ(Take().remainingCards.size(), Take().Cards.size());
        ASSERT_EQ(Take().BestProfitBtnObj->onClick.size(), 1u);
        EXPECT_EQ(Take().BestProfitBtnObj->onClick[0].operation, "VideoAdForProfit");
        EXPECT_TRUE(Active("SettingPopup.SettingOpenButton"));
    }
    for (const char* scene : {scenes::Inventory, scenes::PawnShop}) {
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        Start(scene);
        Frames(2);
        EXPECT_TRUE(Active("SettingPopup.SettingOpenButton"));
    }
}

// Every way out of the panel before a payout makes the plain one first: the items not ticked are
// sold, the ticked ones kept, and the lot's record is gone. Here: its own Inventory and Pawn Shop
// buttons, and a scene change from outside the panel (the settings' Home or the console's goto).
TEST_F(TakeToInventory, EveryWayOutBeforeAPayoutTakesThePlainPayoutFirst) {
    for (const char* way : {"press TakeItemsToInventary.InventroyBtnPress",
                            "press TakeItemsToInventary.PawnshopBtnPress", "goto MainMenu"}) {
        SCOPED_TRACE(way);
        TearDown();
        SetUp();
        WinAndContinue("GamePlay1", 1000);
        const int32_t wallet = Pref(keys::TotalAmount);
        EXPECT_LT(wallet, 1000) << "the price was taken";
        ASSERT_TRUE(std::filesystem::exists(dataDir / TakeItemsToInventary::kLotFile)) << "saved with the price";
        ASSERT_TRUE(Tick(1));  // Oil Lamp, 95
        Run(std::string(way) + "\nframes 1");
        // The rest (220 + 95 + 110) sold at the plain 20 %.
        EXPECT_EQ(Pref(keys::TotalAmount), wallet + 425 + 85);
        Run("wait 8");
        EXPECT_EQ(Pref(keys::TotalAmount), wallet + 425 + 85) << "paid once";
        ASSERT_EQ(SavedCards().size(), 1u);
        EXPECT_EQ(SavedCards()[0].amount, 95);
        EXPECT_FALSE(std::filesystem::exists(dataDir / TakeItemsToInventary::kLotFile));
        EXPECT_EQ(Pref("LockAuction1"), 1);
    }
}

// The record of a lot paid for and never paid out (the game stopped with the panel open) is
// settled at the next launch as the plain payout with nothing kept, before any scene starts.
TEST_F(TakeToInventory, ALotLeftUnpaidIsPaidOutAtTheNextLaunch) {
    MakeEngine();
    SetPref(keys::TotalAmount, 400);
    std::ofstream(dataDir / TakeItemsToInventary::kLotFile)
        << R"({"auction": 0, "price": 600, "payout": 624, "items": [{"spriteName": "3", "amount": 35}]})";
    Start("MainMenu");
    EXPECT_EQ(Pref(keys::TotalAmount), 1024);
    EXPECT_EQ(Pref("LockAuction1"), 1);
    EXPECT_FALSE(std::filesystem::exists(dataDir / TakeItemsToInventary::kLotFile));
    EXPECT_TRUE(LogHas("was paid for but not paid out"));
    MakeEngine();
    Start("MainMenu");
    EXPECT_EQ(Pref(keys::TotalAmount), 1024) << "settled once";
}

// A lot's record whose values are out of their range is refused like an unreadable file: kept
// aside, an error, never applied; the player is told where the copy is.
TEST_F(TakeToInventory, ALotRecordOutOfRangeIsSetAsideAndNeverApplied) {
    for (const char* fixture : {"negative-payout.json", "negative-price.json", "unknown-auction.json",
                                "payout-as-text.json", "payout-beyond-32-bits.json"}) {
        SCOPED_TRACE(fixture);
        TearDown();
        SetUp();
        MakeEngine();
        SetPref(keys::TotalAmount, 400);
        std::filesystem::copy_file(std::filesystem::path(SHUTTERBID_FIXTURES) / "saves" / "lots" / fixture,
                                   dataDir / TakeItemsToInventary::kLotFile);
        Start("MainMenu");
        Frames(1);
        EXPECT_EQ(Pref(keys::TotalAmount), 400);
        EXPECT_EQ(Pref("LockAuction1"), 0);
        EXPECT_FALSE(std::filesystem::exists(dataDir / TakeItemsToInventary::kLotFile));
        ASSERT_EQ(engine->data.SetAside().size(), 1u);
        const std::string copy = engine->data.SetAside()[0].copy;
        EXPECT_TRUE(std::filesystem::exists(copy)) << copy;
        EXPECT_TRUE(Active("SaveNotice.SetAsideBand"));
        EXPECT_NE(Text("SaveNotice.SetAsideText").find(copy), std::string::npos) << Text("SaveNotice.SetAsideText");
        EXPECT_FALSE(LogHas("was paid for but not paid out"));
        Run("press SaveNotice.SetAsideOk");
        EXPECT_FALSE(Active("SaveNotice.SetAsideBand"));
    }
}

// An unreadable preferences file with a lot pending: the lot's payout is not lost to the new
// player's grant, and the player is told that the file was set aside.
TEST_F(TakeToInventory, APendingPayoutSurvivesAnUnreadablePreferencesFile) {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(SHUTTERBID_FIXTURES) / "saves" /
                                                             "unreadable-prefs-with-lot"))
        std::filesystem::copy_file(e.path(), dataDir / e.path().filename());
    MakeEngine();
    Start("MainMenu");
    Wait(20);  // the welcome types out and grants the starting money
    EXPECT_EQ(Pref(keys::GameFirstTimePlay), 1);
    EXPECT_EQ(Pref(keys::TotalAmount), 1000 + 624);
    EXPECT_EQ(Pref("LockAuction1"), 1);
    EXPECT_TRUE(Active("SaveNotice.SetAsideBand"));
    EXPECT_NE(Text("SaveNotice.SetAsideText").find("prefs.json.unreadable-"), std::string::npos)
        << Text("SaveNotice.SetAsideText");
}

// Without a network the offer says so and the panel stays in the choosing state.
TEST_F(TakeToInventory, BetterPayoutWithoutANetworkLeavesThePlainOneOpen) {
    OpenPanel();
    Run("net none\npress TakeItemsToInventary.TakeInventoryBtn\npress RewardedVideoScript.VideoAdForProfit");
    EXPECT_TRUE(Active("RewardedVideoScript.NoInternetPopUp"));
    Run("press RewardedVideoScript.OKButtonPressedForNoInternet");
    EXPECT_FALSE(Active("RewardedVideoScript.NoInternetPopUp"));
    EXPECT_TRUE(Active("TakeItemsToInventary.BestProfitBtnObj"));
    EXPECT_FALSE(Take().payoutChosen);
    Run("press TakeItemsToInventary.BadProfitBtn\nwait 2.05");
    EXPECT_EQ(Pref(keys::TotalAmount), 1000 + 34);
    EXPECT_FALSE(LogHas("no video button"));
}

struct UnlockCase {
    int32_t level;
    std::string key;
    int32_t before, after;
    int32_t wallet, walletAfter;
};

std::ostream& operator<<(std::ostream& out, const UnlockCase& c) {
    return out << "auction " << c.level << " " << c.key;
}

class TakeToInventoryUnlock : public TakeToInventory, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(TakeToInventoryUnlock, WritesTheNextLockOnlyWhileItIsZero) {
    const UnlockCase& c = GetParam();
    OpenPanel(c.wallet);
    GameManager::Instance().LevelNumber = c.level;
    SetPref(c.key, c.before);
    ASSERT_TRUE(Press("TakeItemsToInventary.TakeInventoryBtn"));
    ASSERT_TRUE(Press("TakeItemsToInventary.BadProfitBtn"));
    Wait(3.1);
    EXPECT_EQ(Pref(c.key), c.after);
    EXPECT_EQ(Pref(keys::TotalAmount), c.walletAfter);
    EXPECT_EQ(Pref(keys::TotalCards), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeToInventoryUnlock,
                         ::testing::Values(UnlockCase{0, "LockAuction1", 0, 1, 1000, 1034},
                                           UnlockCase{3, "LockAuction4", 2, 2, -50, -16},
                                           UnlockCase{14, "LockAuction15", 0, 1, INT32_MAX - 10, INT32_MAX},
                                           UnlockCase{15, "LockAuction16", 0, 0, 0, 34}));

struct EndingCase {
    std::vector<int> ticks;
    int32_t paid;
    std::vector<CardData> kept;
    const char* scene;
};

std::ostream& operator<<(std::ostream& out, const EndingCase& c) {
    return out << c.ticks.size() << " ticked, to " << c.scene;
}

class TakeToInventoryEnding : public TakeToInventory, public ::testing::WithParamInterface<EndingCase> {};

// Auction 1's lot: Video Camera 220, Oil Lamp 95, Microphone 95, Headphones 110.
TEST_P(TakeToInventoryEnding, PlainPayoutInRealTimeThenTheKeptCardsAndTheNextScene) {
    const EndingCase& c = GetParam();
    WinAndContinue("GamePlay1", 1000);
    const int32_t wallet = Pref(keys::TotalAmount);
    for (int i : c.ticks) ASSERT_TRUE(Tick(i));
    Run("press TakeItemsToInventary.TakeInventoryBtn\npress TakeItemsToInventary.BadProfitBtn");
    // The settings cannot take the player away from a lot that is being paid for.
    EXPECT_FALSE(Press("SettingPopup.settingPanelOpen"));
    // Paused, the payout still lands after two seconds of real time.
    engine->timeScale = 0;
    Run("wait 1.95");
    EXPECT_EQ(Pref(keys::TotalAmount), wallet);
    Run("wait 0.1");
    EXPECT_EQ(Pref(keys::TotalAmount), wallet + c.paid);
    EXPECT_EQ(Text("GameController.TotalAmountValue"), "$" + std::to_string(wallet + c.paid));
    Run("wait 1");
    int completed = 0;
    for (const Json& e : WrittenEvents(dataDir)) {
        const Json p = e.value("parameters", Json::object());
        completed += p.value("Number", "") == "Auction_0" && p.value("Status", "") == "Completed";
    }
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Pref(keys::TotalCards), static_cast<int32_t>(c.kept.size()));
    EXPECT_EQ(Pref("LockAuction1"), 1);
    const auto saved = SavedCards();
    ASSERT_EQ(saved.size(), c.kept.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i].spriteName, c.kept[i].spriteName);
        EXPECT_EQ(saved[i].amount, c.kept[i].amount);
    }
    EXPECT_EQ(std::filesystem::exists(dataDir / "cardsData.json"), !c.kept.empty());
    // Still paused when the car leaves: the game goes on all the same.
    Run("wait 2.1");
    EXPECT_EQ(Json::parse(Run("scene")), scenes::LoadingScene);
    EXPECT_EQ(Json::parse(Run("timescale")), 1);
    Run("wait 6.2");
    ASSERT_EQ(Json::parse(Run("scene")), c.scene);
    if (std::string(c.scene) == scenes::Inventory) {
        auto* inventory = engine->FindObjectOfType<InventoryData>(true);
        ASSERT_NE(inventory, nullptr);
        GameObject* list = inventory->parentObject;
        ASSERT_EQ(list->childCount(), static_cast<int>(c.kept.size()));
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(ObjectView(list->GetChild(static_cast<int>(i))->GetChild(1))["text"],
                      "$" + std::to_string(c.kept[i].amount));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeToInventoryEnding,
                         ::testing::Values(EndingCase{{2, 0}, 205 + 41, {{"44", 95}, {"64", 220}}, scenes::Inventory},
                                           EndingCase{{}, 520 + 104, {}, scenes::SelectionScene}));

}  // namespace
}  // namespace sb::test
