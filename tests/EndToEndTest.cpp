// One whole play cycle as a new player drives it through the console, from a fresh data folder:
// splash and consent, the welcome grant, the selection, the first auction won and collected, the
// kept items in the inventory, one of them priced and sold in the pawn shop, and the way back to
// a selection screen that now offers the second auction, the inventory and the pawn shop.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "menus/MainMenu.h"
#include "platform/engine/ReflectionJson.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

class EndToEnd : public GameFixture {
protected:
    Json Answer(const std::string& line) { return Json::parse(Run(line)); }
    std::string Scene() { return Answer("scene").get<std::string>(); }
    // The bindings a player can use now, as `buttons` lists them.
    std::vector<Json> Buttons() {
        std::vector<Json> rows;
        std::istringstream lines(Run("buttons"));
        for (std::string line; std::getline(lines, line);) rows.push_back(Json::parse(line));
        return rows;
    }
    std::vector<Json> ButtonsOf(const std::string& prefix) {
        std::vector<Json> out;
        for (const Json& row : Buttons())
            if (row[0].get<std::string>().rfind(prefix, 0) == 0) out.push_back(row);
        return out;
    }
    // The arguments of the first binding of `operation` a player can use now, as console text.
    std::string ArgsOf(const std::string& operation) {
        for (const Json& row : Buttons()) {
            if (row[0] != operation) continue;
            std::string args;
            for (size_t i = 1; i < row.size(); ++i)
                args += " " + (row[i].is_string() ? row[i].get<std::string>() : row[i].dump());
            return args;
        }
        ADD_FAILURE() << operation << " cannot be used now";
        return {};
    }
    // Steps frames until `done` holds, within `seconds`.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (long f = 0; f < std::lround(seconds * 60); ++f) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // A typed hint is over when its OK button can be pressed.
    bool Dismiss(const std::string& ok) {
        return Until([&] { return Press(ok); }, 30);
    }
    bool AdShowing() { return Answer("get AdsSandbox.showing") != ""; }
    // Waits for a scene as a player does: an interstitial the loading scene shows is watched for
    // two seconds, in which the game under it stands still, and then closed. The scene is
    // reached when it has been on screen for a quarter of a second with no ad over it (the
    // loading scene's ad comes up as its target starts).
    bool Reach(const std::string& scene) {
        int clearFrames = 0;
        return Until(
            [&] {
                if (AdShowing()) WatchAndCloseAd();
                clearFrames = SceneName() == scene && !AdShowing() ? clearFrames + 1 : 0;
                return clearFrames >= 15;
            },
            20);
    }
    void WatchAndCloseAd() {
        const double gameTime = engine->time;
        const std::string under = SceneName();
        Wait(2);
        EXPECT_EQ(engine->time, gameTime) << "game time passed under the ad in " << under;
        EXPECT_EQ(SceneName(), under);
        EXPECT_TRUE(Press("AdsSandbox.CloseAd"));
        ++adsWatched;
    }
    int adsWatched = 0;
};

TEST_F(EndToEnd, ANewPlayersFirstCycle) {
    Start("", 7);
    ASSERT_EQ(Scene(), scenes::SplashScene);
    AnswerConsentForm();
    ASSERT_TRUE(Reach(scenes::MainMenu));

    // The welcome types out and grants the starting money.
    const std::string greeting = Answer("get MainMenu.CharacterText").get<std::string>();
    Run("wait " + std::to_string(0.04 * static_cast<double>(greeting.size()) + 0.2));
    EXPECT_EQ(Answer("get MainMenu.hintText.text"), MainMenu::kWelcomeText);
    EXPECT_EQ(Answer("pref TotalAmount"), 1000);
    EXPECT_EQ(Answer("get MainMenu.TotalAmountValue.text"), "$1000");
    Run("press MainMenu.OkBtnPress\npress MainMenu.PlayBtn");
    ASSERT_TRUE(Reach(scenes::SelectionScene));

    // Only the first auction is open; the row starts at it; no inventory or pawn shop yet.
    Frames(1);
    EXPECT_EQ(Answer("get SelectionScene.scrollbar.value"), 0.0);
    EXPECT_EQ(Answer("get SelectionScene.InventoryBtn")["active"], false);
    EXPECT_EQ(Answer("get SelectionScene.PawnShopBtn")["active"], false);
    EXPECT_EQ(ButtonsOf("SelectionScene."), std::vector<Json>{Json::array({"SelectionScene.LevelBtnPress", 0})});
    const int32_t fee = Answer("get SelectionScene.LevelAmount[0]").get<int32_t>();
    Run("press SelectionScene.LevelBtnPress 0");
    ASSERT_TRUE(Reach("GamePlay1"));
    EXPECT_EQ(Pref(keys::TotalAmount), 1000 - fee);
    EXPECT_EQ(Pref(keys::ButtonStatesCheck(0)), 1);

    // The first auction with its tutorial: search an item, keep bidding, collect, continue.
    ASSERT_TRUE(Dismiss("GameController.OkBtnPress"));
    ASSERT_TRUE(Until([&] { return Press("GameController.SearchPrice 0"); }, 5));
    const int32_t beforeSale = Pref(keys::TotalAmount);
    ASSERT_TRUE(Until(
        [&] {
            Press("GameController.BidBtnPress");
            return Press("GameController.OkBtn3Press");
        },
        90));
    const int32_t price = Answer("get GameController.LastBidNumber").get<int32_t>();
    EXPECT_EQ(Pref(keys::TotalAmount), beforeSale - price);
    Run("press GameController.CollectAllItemBtnPress");
    ASSERT_TRUE(Until([&] { return Press("GameController.ContinueBtnPress"); }, 20));
    ASSERT_TRUE(Dismiss("GameController.OkBtn2Press"));

    // Keep the two dearest items of the lot (Video Camera 220, Headphones 110); the Oil Lamp
    // and the Microphone (95 each) are sold at once for the plain profit.
    Run("press TakeItemsToInventary.CollectCards 0\npress TakeItemsToInventary.CollectCards 3");
    EXPECT_EQ(Answer("get TakeItemsToInventary.TotalCollectItems.text"), "2/3");
    Run("press TakeItemsToInventary.TakeInventoryBtn");
    EXPECT_EQ(Pref(keys::TutorialIndication), 1);
    EXPECT_EQ(Answer("get TakeItemsToInventary.AmountForBadProfit.text"), "Profit $228 <color=green>[+20%]</color>");
    Run("press TakeItemsToInventary.BadProfitBtn\nwait 2.05");
    const int32_t afterAuction = beforeSale - price + 228;
    EXPECT_EQ(Pref(keys::TotalAmount), afterAuction);
    ASSERT_TRUE(Reach(scenes::LoadingScene));
    EXPECT_EQ(Pref("LockAuction1"), 1);
    EXPECT_EQ(Pref(keys::TotalCards), 2);

    // The inventory lists the kept items in the order they were ticked.
    ASSERT_TRUE(Reach(scenes::Inventory));
    Frames(1);
    EXPECT_EQ(Answer("get CardManager.cardsList"),
              Json::parse(R"([{"spriteName": "64", "amount": 220}, {"spriteName": "45", "amount": 110}])"));
    EXPECT_EQ(Answer("get InventoryData.TotalAmountValue.text"), "$" + std::to_string(afterAuction));
    ASSERT_TRUE(Dismiss("InventoryData.OkBtnPress"));
    Run("press InventoryData.PawnshopBtnPress");
    ASSERT_TRUE(Reach(scenes::LoadingScene));
    ASSERT_TRUE(Reach(scenes::PawnShop));

    // The pawn shop: a slot, the Video Camera into it, an asking price, an offer accepted.
    ASSERT_TRUE(Dismiss("PawnShop.OkBtnPress"));
    Run("press PawnShop.SlotAdd\npress PawnShop.AddOfferBtn 0");
    Run("press PawnShop.RemoveFromInventory 64 220 64\nframes 1");
    EXPECT_EQ(Answer("get CardManager.cardsList"), Json::parse(R"([{"spriteName": "45", "amount": 110}])"));
    ASSERT_TRUE(Dismiss("PawnShop.OkBtn2Press"));
    Run("slide PawnShop.OnSliderValueChanged 300" + ArgsOf("PawnShop.OnSliderValueChanged"));
    Run("press PawnShop.PriceDoneBtn" + ArgsOf("PawnShop.PriceDoneBtn"));
    Run("press PawnShop.CheckOrderBtn 0");
    // The first offer is the asking price itself.
    EXPECT_EQ(Answer("get PawnShop.OfferPriceTexts[0].text"), "$300");
    const int32_t offer = 300;
    Run("press PawnShop.AcceptOffer" + ArgsOf("PawnShop.AcceptOffer"));
    EXPECT_EQ(Pref(keys::TotalAmount), afterAuction + offer);
    ASSERT_TRUE(Dismiss("PawnShop.OkBtn3Press"));
    EXPECT_EQ(Answer("get PawnShop.TotalAmountValue.text"), "$" + std::to_string(afterAuction + offer));

    // Back to the selection through the settings: the second auction, the inventory and the
    // pawn shop are open now; the first auction's fee is not asked again.
    Run("press SettingPopup.settingPanelOpen\npress SettingPopup.SelectionBtn");
    ASSERT_TRUE(Reach(scenes::LoadingScene));
    ASSERT_TRUE(Reach(scenes::SelectionScene));
    Frames(1);
    EXPECT_EQ(Answer("get SelectionScene.InventoryBtn")["active"], true);
    EXPECT_EQ(Answer("get SelectionScene.PawnShopBtn")["active"], true);
    const auto levels = ButtonsOf("SelectionScene.LevelBtnPress");
    EXPECT_EQ(levels, (std::vector<Json>{Json::array({"SelectionScene.LevelBtnPress", 0}),
                                         Json::array({"SelectionScene.LevelBtnPress", 1})}));
    EXPECT_EQ(Pref(keys::TotalAmount), afterAuction + offer);
    Run("press SelectionScene.LevelBtnPress 0");
    ASSERT_TRUE(Reach(scenes::LoadingScene));
    EXPECT_EQ(Pref(keys::TotalAmount), afterAuction + offer) << "the first auction's fee was paid once";
    EXPECT_EQ(adsWatched, 5) << "an interstitial after each of the five loading screens passed";
    // Every scene on the road was built from its content without a complaint.
    for (const auto& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace sb::test
