// A new player's whole cycle in the window with the mouse alone: every step is a `click` (or a
// `drag`) at the centre of the control as drawn, through SDL's event queue and the window's
// hit testing, so a control that a banner, a hint or a panel covers fails the step. The road
// is the console's end-to-end cycle: splash and consent, the welcome, the selection, the first
// auction won and collected, two items kept, the inventory, one item sold in the pawn shop, and
// back to the selection.
#ifdef SHUTTERBID_HAS_WINDOW
#include <fstream>
#include <functional>

#include <fmt/format.h>

#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "frontends/WindowFixture.h"
#include "menus/MainMenu.h"

namespace sb::test {
namespace {

class WindowPlay : public WindowFixture {
protected:
    // A window command; false (with the reason kept) when it fails.
    bool Try(const std::string& line) {
        lastError.clear();
        return window->Execute(line, lastError);
    }
    // Steps frames until `done` holds, within `seconds`.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (long f = 0; f < std::lround(seconds * 60); ++f) {
            if (done()) return true;
            window->Frames(1);
        }
        return done();
    }
    // Clicks a control as soon as a player could, within `seconds`, closing a full-screen ad
    // that comes over it as a player would (the game under it is paused and takes no taps); the
    // last reason otherwise.
    ::testing::AssertionResult Click(const std::string& binding, double seconds = 3) {
        const auto click = [&] {
            if (Try("click " + binding)) return true;
            Json showing;
            std::string error;
            if (Inspect(*engine, "AdsSandbox.showing", showing, error) && showing != "")
                Try("click AdsSandbox.CloseAd");
            return false;
        };
        if (Until(click, seconds)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "click " << binding << ": " << lastError;
    }
    // Waits for a scene as a player does, closing the interstitials the loading scene shows.
    ::testing::AssertionResult Reach(const std::string& scene) {
        if (Until(
                [&] {
                    Try("click AdsSandbox.CloseAd");
                    return SceneName() == scene;
                },
                15))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "still in " << SceneName() << " instead of " << scene;
    }
    // The bound arguments of the first control bound to `operation` a player can use now.
    std::string ArgsOf(const std::string& operation) {
        windowOut.str("");
        std::string error;
        EXPECT_TRUE(window->Execute("buttons", error)) << error;
        std::istringstream lines(windowOut.str());
        for (std::string line; std::getline(lines, line);) {
            const Json row = Json::parse(line);
            if (row[0] != operation) continue;
            std::string args;
            for (size_t i = 1; i < row.size(); ++i)
                args += " " + (row[i].is_string() ? row[i].get<std::string>() : row[i].dump());
            return args;
        }
        ADD_FAILURE() << operation << " cannot be used now";
        return {};
    }
    // The bound arguments of every control bound to `operation` that a player can use now.
    std::vector<std::string> AllArgsOf(const std::string& operation) {
        windowOut.str("");
        std::string error;
        EXPECT_TRUE(window->Execute("buttons", error)) << error;
        std::istringstream lines(windowOut.str());
        std::vector<std::string> all;
        for (std::string line; std::getline(lines, line);) {
            const Json row = Json::parse(line);
            if (row[0] != operation) continue;
            std::string args;
            for (size_t i = 1; i < row.size(); ++i)
                args += " \"" + (row[i].is_string() ? row[i].get<std::string>() : row[i].dump()) + "\"";
            all.push_back(args);
        }
        return all;
    }
    // Turns the mouse wheel over a list at (x, y), down to its end and back up, until the
    // control can be clicked.
    bool WheelUntilSeen(const std::string& binding, float x, float y) {
        const std::string at = "wheel " + std::to_string(x) + " " + std::to_string(y);
        for (int i = 0; i < 12; ++i) {
            if (Try("see " + binding)) return true;
            Try(at + " -1");
        }
        for (int i = 0; i < 24; ++i) {
            if (Try("see " + binding)) return true;
            Try(at + " 1");
        }
        return Try("see " + binding);
    }
    std::string lastError;
};

TEST_F(WindowPlay, ANewPlayersWholeCycleByMouse) {
    Window& w = Open("", 7);
    ASSERT_TRUE(window);
    ASSERT_EQ(SceneName(), scenes::SplashScene);
    ASSERT_TRUE(Click("AdsSandbox.Consent", 10));
    ASSERT_TRUE(Reach(scenes::MainMenu));

    // The welcome types out; its OK comes when the text is complete.
    ASSERT_TRUE(Click("MainMenu.OkBtnPress", 15));
    EXPECT_EQ(Pref(keys::TotalAmount), 1000);
    ASSERT_TRUE(Click("MainMenu.PlayBtn"));
    ASSERT_TRUE(Reach(scenes::SelectionScene));

    const int32_t fee = Get("SelectionScene.LevelAmount[0]").get<int32_t>();
    ASSERT_TRUE(Click("SelectionScene.LevelBtnPress 0"));
    ASSERT_TRUE(Reach("GamePlay1"));
    EXPECT_EQ(Pref(keys::TotalAmount), 1000 - fee);

    // The tutorial auction: its hint, an item searched, bids until the unit is won.
    ASSERT_TRUE(Click("GameController.OkBtnPress", 30));
    ASSERT_TRUE(Click("GameController.SearchPrice 0", 5));
    const int32_t beforeSale = Pref(keys::TotalAmount);
    std::string bidError;
    const bool won = Until(
        [&] {
            if (!Try("click GameController.BidBtnPress") && lastError.find("covered") != std::string::npos)
                bidError = lastError;
            return Try("click GameController.OkBtn3Press");
        },
        90);
    ASSERT_TRUE(won) << "the unit was not won; the bid button: " << bidError;
    const int32_t price = Get("GameController.LastBidNumber").get<int32_t>();
    EXPECT_EQ(Pref(keys::TotalAmount), beforeSale - price);
    ASSERT_TRUE(Click("GameController.CollectAllItemBtnPress", 5));
    ASSERT_TRUE(Click("GameController.ContinueBtnPress", 20));
    ASSERT_TRUE(Click("GameController.OkBtn2Press", 30));

    // The take-to-inventory panel: the two dearest items kept, the rest sold at once.
    ASSERT_TRUE(Click("TakeItemsToInventary.CollectCards 0"));
    ASSERT_TRUE(Click("TakeItemsToInventary.CollectCards 3"));
    EXPECT_EQ(Get("TakeItemsToInventary.TotalCollectItems.text"), "2/3");
    ASSERT_TRUE(Click("TakeItemsToInventary.TakeInventoryBtn"));
    ASSERT_TRUE(Click("TakeItemsToInventary.BadProfitBtn"));
    ASSERT_TRUE(Reach(scenes::LoadingScene));
    ASSERT_TRUE(Reach(scenes::Inventory));
    EXPECT_EQ(Pref(keys::TotalCards), 2);
    const int32_t afterAuction = Pref(keys::TotalAmount);

    // The inventory, then the pawn shop: a slot, the Video Camera in it, a price dragged on
    // the slider, an offer asked for and accepted.
    ASSERT_TRUE(Click("InventoryData.OkBtnPress", 30));
    ASSERT_TRUE(Click("InventoryData.PawnshopBtnPress"));
    ASSERT_TRUE(Reach(scenes::LoadingScene));
    ASSERT_TRUE(Reach(scenes::PawnShop));
    ASSERT_TRUE(Click("PawnShop.OkBtnPress", 30));
    ASSERT_TRUE(Click("PawnShop.SlotAdd"));
    ASSERT_TRUE(Click("PawnShop.AddOfferBtn 0"));
    ASSERT_TRUE(Click("PawnShop.RemoveFromInventory 64 220 64"));
    ASSERT_TRUE(Click("PawnShop.OkBtn2Press", 30));
    std::string error;
    ASSERT_TRUE(w.Execute("drag PawnShop.OnSliderValueChanged 300" + ArgsOf("PawnShop.OnSliderValueChanged"), error))
        << error;
    ASSERT_TRUE(Click("PawnShop.PriceDoneBtn" + ArgsOf("PawnShop.PriceDoneBtn")));
    ASSERT_TRUE(Click("PawnShop.CheckOrderBtn 0"));
    // The first offer is the asking price: where the mouse left the handle, to the pixel.
    const std::string offerText = Get("PawnShop.OfferPriceTexts[0].text").get<std::string>();
    ASSERT_EQ(offerText.rfind('$', 0), 0u) << offerText;
    const int32_t offer = std::stoi(offerText.substr(1));
    EXPECT_NEAR(offer, 300, 3);
    ASSERT_TRUE(Click("PawnShop.AcceptOffer" + ArgsOf("PawnShop.AcceptOffer")));
    EXPECT_EQ(Pref(keys::TotalAmount), afterAuction + offer);
    ASSERT_TRUE(Click("PawnShop.OkBtn3Press", 30));

    // The settings panel opens and closes with a tap beside it; then back to the selection by
    // the pawn shop's back button, with the second auction open.
    ASSERT_TRUE(Click("SettingPopup.settingPanelOpen"));
    ASSERT_TRUE(Try("tap 60 680")) << lastError;
    EXPECT_FALSE(Get("SettingPopup.SettingPanelPopup")["active"].get<bool>());
    ASSERT_TRUE(Click("BackToSelection.BackBtnPress"));
    ASSERT_TRUE(Reach(scenes::SelectionScene));
    ASSERT_TRUE(Click("SelectionScene.LevelBtnPress 1"));
    EXPECT_EQ(w.stats().drawErrors, 0u) << w.stats().lastError;
    for (const auto& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// Twelve cards and twelve slots: more than the chooser and the slot row show at once. Every card
// and every slot is reached by the mouse, the wheel or a drag bringing it into view first.
TEST_F(WindowPlay, LongListsInThePawnShopScrollToEveryEntry) {
    MakeEngine(7);
    for (const char* key : {keys::GameFirstTimePlay, keys::TutorialIndication, keys::InventoryHint,
                            keys::PawnShopSlotHint, keys::PawnShopSlot2Hint, keys::PawnShopSlot3Hint})
        SetPref(key, 1);
    std::string cards;
    for (int i = 1; i <= 12; ++i)
        cards += (i > 1 ? "," : "") + fmt::format(R"({{"spriteName": "{}", "amount": {}}})", i, 100 + i);
    std::ofstream(engine->config.dataDir / "cardsData.json") << "{\"cards\": [" + cards + "]}";
    Window& w = Open(scenes::PawnShop);
    ASSERT_TRUE(window);
    w.Frames(180);

    // The slot row: the add-slot button moves on past the second row, and the wheel finds it.
    constexpr float kRowX = 640, kRowY = 355;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(WheelUntilSeen("PawnShop.SlotAdd", kRowX, kRowY)) << "slot " << i << ": " << lastError;
        ASSERT_TRUE(Click("PawnShop.SlotAdd"));
    }
    const auto slots = AllArgsOf("PawnShop.AddOfferBtn");
    ASSERT_EQ(slots.size(), 12u) << windowOut.str();
    for (const auto& slot : slots)
        EXPECT_TRUE(WheelUntilSeen("PawnShop.AddOfferBtn" + slot, kRowX, kRowY)) << slot << ": " << lastError;
    // A drag up the row brings back its first slot.
    ASSERT_TRUE(Try("swipe 640 150 640 600")) << lastError;
    ASSERT_TRUE(Try("swipe 640 150 640 600")) << lastError;
    ASSERT_TRUE(Click("PawnShop.AddOfferBtn" + slots.front()));

    // The chooser: every card by the wheel, the last one by a drag, then clicked into the slot.
    constexpr float kCardsX = 640, kCardsY = 370;
    const auto choices = AllArgsOf("PawnShop.RemoveFromInventory");
    ASSERT_EQ(choices.size(), 12u);
    for (const auto& card : choices)
        EXPECT_TRUE(WheelUntilSeen("PawnShop.RemoveFromInventory" + card, kCardsX, kCardsY))
            << card << ": " << lastError;
    for (int i = 0; i < 3 && !Try("see PawnShop.RemoveFromInventory" + choices.back()); ++i)
        ASSERT_TRUE(Try("swipe 640 550 640 150")) << lastError;
    ASSERT_TRUE(Click("PawnShop.RemoveFromInventory" + choices.back()));
    // The card went into the first slot: that slot asks for a price now, the others still
    // take an item.
    EXPECT_EQ(AllArgsOf("PawnShop.AddOfferBtn").size(), 11u);
    EXPECT_EQ(AllArgsOf("PawnShop.RemoveFromInventory").size(), 0u);
    EXPECT_EQ(w.stats().drawErrors, 0u) << w.stats().lastError;
}

// Every control a player can use on arriving at a screen (hints already seen, banners loaded)
// is where the mouse reaches it: nothing drawn over its centre.
struct Arrival {
    const char* name;
    const char* scene;
    double settle;       // seconds until the screen has come to rest
    int slotsAdded = 0;  // pawn shop slots added by mouse first
    friend void PrintTo(const Arrival& a, std::ostream* os) { *os << a.name; }
};
class WindowArrival : public WindowPlay, public ::testing::WithParamInterface<Arrival> {};

TEST_P(WindowArrival, EveryUsableButtonIsUncovered) {
    MakeEngine(7);
    for (const char* key : {keys::GameFirstTimePlay, keys::TutorialIndication, keys::InventoryHint,
                            keys::PawnShopSlotHint, keys::PawnShopSlot2Hint, keys::PawnShopSlot3Hint})
        SetPref(key, 1);
    SetPref(keys::TotalAmount, 5000);
    SetPref(keys::LockAuction(1), 1);
    Window& w = Open(GetParam().scene);
    ASSERT_TRUE(window);
    w.Frames(std::lround(GetParam().settle * 60));
    for (int i = 0; i < GetParam().slotsAdded; ++i) ASSERT_TRUE(Click("PawnShop.SlotAdd"));
    windowOut.str("");
    std::string error;
    ASSERT_TRUE(w.Execute("buttons", error)) << error;
    std::istringstream lines(windowOut.str());
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        const Json row = Json::parse(line);
        std::string binding = row[0].get<std::string>();
        for (size_t i = 1; i < row.size(); ++i)
            binding += " \"" + (row[i].is_string() ? row[i].get<std::string>() : row[i].dump()) + "\"";
        if (Try("see " + binding))
            ++checked;
        else if (lastError.rfind("no button", 0) != 0)
            ADD_FAILURE() << lastError;  // sliders are no buttons
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowArrival,
                         ::testing::Values(Arrival{"MainMenu", "MainMenu", 3},
                                           Arrival{"Selection", "SelectionScene", 3},
                                           Arrival{"AuctionBeforeBidding", "GamePlay2", 3},
                                           Arrival{"AuctionDuringBidding", "GamePlay2", 16},
                                           Arrival{"Inventory", "Inventory", 3}, Arrival{"PawnShop", "PawnShop", 3},
                                           // Two full rows: the last slot the screen has room for.
                                           Arrival{"PawnShopWithNineSlots", "PawnShop", 3, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sb::test
#endif
