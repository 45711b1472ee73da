// The loading scene's timeline: six seconds of linear fill, the interstitial request at two,
// the panels by reachability, then the target.
#include "menus/LoadingScene.h"
#include "platform/ui/Image.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

class LoadingSceneTest : public GameFixture {
protected:
    float Fill() { return Get("LoadingScene.fillingBar")["fill"].get<float>(); }
};

TEST_F(LoadingSceneTest, FillsLinearlyForSixSecondsThenLoadsTheTarget) {
    Start("MainMenu");
    GoToScene("PawnShop");
    Frames(1);  // a load requested between frames happens at the end of the next one
    ASSERT_EQ(SceneName(), "LoadingScene");
    EXPECT_FLOAT_EQ(Fill(), 0.f);  // the bar's starting fill in the scene's content
    // From the first frame of the scene on, the bar rises by 1/360 a frame.
    long stepped = 0;
    for (long target : {1L, 60L, 150L, 240L, 330L, 359L}) {
        Frames(target - stepped);
        stepped = target;
        EXPECT_NEAR(Fill(), static_cast<float>(target) / 360.f, 1e-4) << "after " << target << " frames";
        EXPECT_EQ(SceneName(), "LoadingScene");
    }
    Frames(1);
    EXPECT_EQ(SceneName(), "PawnShop");
    EXPECT_EQ(LoadingScene::SceneName, "PawnShop");
}

TEST_F(LoadingSceneTest, ConsoleScriptReachesTheTargetAfterSixSeconds) {
    Start("MainMenu");
    EXPECT_EQ(Run("goto PawnShop\nwait 5.9\nscene\nwait 0.3\nscene\n"), "\"LoadingScene\"\n\"PawnShop\"\n");
}

// The interstitial is asked for two seconds in, under the loading scene's own name (the location
// the ad's analytics event carries), whatever the target.
TEST_F(LoadingSceneTest, AsksForTheInterstitialAsLoadingSceneAfterTwoSeconds) {
    Start("MainMenu");
    Run("goto PawnShop\nwait 1.9");
    EXPECT_EQ(Get("MobAdsNetwork.interstitialAdLocation"), "");
    EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], false);
    Run("wait 0.2");
    EXPECT_EQ(Get("MobAdsNetwork.interstitialAdLocation"), "LoadingScene");
    EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], true);
}

TEST_F(LoadingSceneTest, PanelsFollowReachabilityAndLoadingGoesOnOffline) {
    struct Case {
        const char* net;
        bool adPanel;
    };
    for (const Case c : {Case{"none", false}, Case{"carrier", true}, Case{"lan", true}}) {
        SCOPED_TRACE(c.net);
        MakeEngine();
        Start("MainMenu");
        Run(std::string("net ") + c.net + "\ngoto Inventory\nframes 2\n");
        EXPECT_EQ(Get("LoadingScene.loadingAd")["active"], c.adPanel);
        EXPECT_EQ(Get("LoadingScene.loading")["active"], !c.adPanel);
        Wait(6.1);
        EXPECT_EQ(SceneName(), "Inventory");
    }
}

TEST_F(LoadingSceneTest, FrozenTimeHoldsTheBar) {
    Start("MainMenu");
    GoToScene("SelectionScene");
    Frames(2);
    engine->timeScale = 0;
    const float held = Fill();
    Wait(10);
    EXPECT_FLOAT_EQ(Fill(), held);
    EXPECT_EQ(SceneName(), "LoadingScene");
    engine->timeScale = 1;
    Wait(6.1);
    EXPECT_EQ(SceneName(), "SelectionScene");
}

}  // namespace
}  // namespace sb::test
