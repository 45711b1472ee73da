// A new player's road through the menus, driven through the console from a fresh data folder:
// splash, the welcome and its grant, the selection, and the first auction's entry.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "menus/MainMenu.h"
#include "platform/ui/Button.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

class NewPlayerFlowTest : public GameFixture {
protected:
    Json Answer(const std::string& line) { return Json::parse(Run(line)); }
    // From the first frame of the splash, through the consent form, to the main menu, with the
    // welcome not yet typed.
    void ToMainMenu() {
        Start("");
        EXPECT_EQ(Answer("scene"), scenes::SplashScene);
        AnswerConsentForm();
        Run("wait 1.9");
        EXPECT_EQ(Answer("scene"), scenes::SplashScene);
        Run("wait 0.2");
        ASSERT_EQ(Answer("scene"), scenes::MainMenu);
    }
};

TEST_F(NewPlayerFlowTest, SplashWelcomeSelectionAndTheFirstAuction) {
    ToMainMenu();
    const std::string greeting = Answer("get MainMenu.CharacterText").get<std::string>();
    Run("wait " + std::to_string(0.04 * static_cast<double>(greeting.size()) + 0.2));
    EXPECT_EQ(Answer("get MainMenu.hintText.text"), MainMenu::kWelcomeText);
    EXPECT_EQ(Answer("pref TotalAmount"), 1000);
    EXPECT_EQ(Answer("get MainMenu.TotalAmountValue.text"), "$1000");

    Run("press MainMenu.OkBtnPress\npress MainMenu.PlayBtn\nwait 0.5");
    EXPECT_EQ(Answer("scene"), scenes::LoadingScene);
    Run("wait 6");
    ASSERT_EQ(Answer("scene"), scenes::SelectionScene);
    CloseAnyAd();
    // The main menu's grant stands; only the first auction is open.
    EXPECT_EQ(Answer("pref TotalAmount"), 1000);
    EXPECT_EQ(Answer("get SelectionScene.TotalAmountValue.text"), "$1000");
    EXPECT_EQ(Answer("get SelectionScene.scrollbar.value"), 0.0);
    EXPECT_EQ(Answer("get SelectionScene.InventoryBtn")["active"], false);
    EXPECT_EQ(Answer("get SelectionScene.PawnShopBtn")["active"], false);
    std::vector<Json> tappable;
    std::istringstream lines(Run("buttons"));
    for (std::string line; std::getline(lines, line);) {
        const Json row = Json::parse(line);
        if (row[0].get<std::string>().rfind("SelectionScene.", 0) == 0) tappable.push_back(row);
    }
    EXPECT_EQ(tappable, std::vector<Json>{Json::array({"SelectionScene.LevelBtnPress", 0})});

    const int32_t fee = Answer("get SelectionScene.LevelAmount[0]").get<int32_t>();
    Run("press SelectionScene.LevelBtnPress 0\nwait 1.6");
    EXPECT_EQ(Answer("scene"), scenes::LoadingScene);
    EXPECT_EQ(Answer("pref TotalAmount"), 1000 - fee);
    EXPECT_EQ(Answer("pref ButtonStatesCheck0"), 1);
    Run("wait 6");
    EXPECT_EQ(Answer("scene"), "GamePlay1");
    CloseAnyAd();
    EXPECT_EQ(Answer("get GameManager.LevelNumber"), 0);

    // Back at the selection the fee is not taken again.
    Run("goto SelectionScene\nwait 6.1");
    ASSERT_EQ(Answer("scene"), scenes::SelectionScene);
    CloseAnyAd();
    EXPECT_EQ(Answer("get SelectionScene.CardsTag[0]")["active"], false);
    Run("press SelectionScene.LevelBtnPress 0\nwait 6.6");
    EXPECT_EQ(Answer("scene"), "GamePlay1");
    EXPECT_EQ(Answer("pref TotalAmount"), 1000 - fee);
}

TEST_F(NewPlayerFlowTest, LeavingBeforeTheWelcomeEndsLeavesTheGrantToTheSelection) {
    ToMainMenu();
    Run("wait 1");
    // The greeting covers the Play button for a player; the button is pressed directly, to see
    // what leaving before the welcome ends keeps.
    engine->Click(engine->FindObject("Canvas/PlayButton")->GetComponent<Button>());
    Run("wait 0.5");
    ASSERT_EQ(Answer("scene"), scenes::LoadingScene);
    EXPECT_EQ(Answer("pref GameFirstTimePlay"), 0);
    EXPECT_EQ(Answer("pref TotalAmount"), 0);
    Run("wait 6");
    ASSERT_EQ(Answer("scene"), scenes::SelectionScene);
    EXPECT_EQ(Answer("pref GameFirstTimePlay"), 1);
    EXPECT_EQ(Answer("pref TotalAmount"), Answer("get SelectionScene.TotalAmount"));
}

// Every object, picture and clip the menu builders name is in the content.
TEST_F(NewPlayerFlowTest, MenuScenesBuildWithoutContentComplaints) {
    for (const char* scene : {scenes::MainMenu, scenes::SelectionScene}) {
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        Start(scene);
        Frames(2);
        for (const auto& line : Log::Lines()) EXPECT_EQ(line.level, LogLevel::Plain) << line.text;
    }
}

}  // namespace
}  // namespace sb::test
