// The out-of-funds offer on a real auction scene: a refused bid, the offer in the out-of-funds
// hint, a watched video, and 1.5 s after the reward the money, the bid button and the same
// call-out again.
#include "ads/AdsFixture.h"
#include "core/PrefKeys.h"
#include "platform/engine/ReflectionJson.h"

namespace sb::test {
namespace {

class OutOfFundsTest : public AdsFixture {
protected:
    void RefusedFirstBid(const Json& sandbox, bool watch = true) {
        SandboxFile(sandbox);
        MakeEngine(7);
        SetPref(keys::GameFirstTimePlay, 1);
        SetPref(keys::TutorialIndication, 1);
        SetPref(keys::TotalAmount, 40);  // below the first amount of the ladder
        Start("GamePlay1", 7);
        Wait(8.6);  // the count-down and the opening: the bid button invites
        ASSERT_TRUE(Press("GameController.BidBtnPress"));
        Wait(0.5);
        ASSERT_EQ(Pref(keys::TotalAmount), 40);
        askedBefore = Get("GameController.BidAmountIncrease").get<int>();
        ASSERT_TRUE(Press("RewardedVideoScript.VideoAdForReward"));
        if (watch) {
            ASSERT_TRUE(Press("RewardedVideoScript.YesPlayAd"));
        }
    }
    bool Shown(const std::string& popup) { return Get("RewardedVideoScript." + popup)["active"].get<bool>(); }
    int askedBefore = -1;
};

TEST_F(OutOfFundsTest, AWatchedVideoPaysAHundredAndTheSameAmountIsCalledAgain) {
    RefusedFirstBid(Json::object());
    Wait(3.2);  // the reward is earned while the video plays
    Wait(2);    // and the player watches on: the auction stands still under it
    EXPECT_EQ(Pref(keys::TotalAmount), 40);
    EXPECT_EQ(Get("GameController.BidAmountIncrease"), askedBefore);
    Close();
    Wait(1.4);
    EXPECT_EQ(Pref(keys::TotalAmount), 40);
    Wait(0.1);
    EXPECT_EQ(Pref(keys::TotalAmount), 140);
    EXPECT_EQ(Get("GameController.TotalAmountValue.text"), "$140");
    Wait(2.5);
    EXPECT_TRUE(Get("GameController.bidButton")["active"].get<bool>());
    EXPECT_EQ(Get("GameController.BidAmountIncrease"), askedBefore);
    // The call-out asks for the amount that was refused, and the player can now pay it.
    const std::string callout = Get("GameController.SideBidingBigPopupText.text").get<std::string>();
    const int amount = Get("GameController.BidingAmount[" + std::to_string(askedBefore) + "]").get<int>();
    EXPECT_NE(callout.find("$" + std::to_string(amount)), std::string::npos) << callout;
    EXPECT_EQ(LoggedAt(LogLevel::Error), "");
}

TEST_F(OutOfFundsTest, NoVideoToShowBringsTheNotAvailablePopupAndPaysNothing) {
    RefusedFirstBid(Json{{"fillRewarded", false}, {"fillRewardedInterstitial", false}, {"fillFallback", false}});
    Wait(6);
    EXPECT_EQ(Pref(keys::TotalAmount), 40);
    EXPECT_TRUE(Get("RewardedVideoScript.RewardedVideoNotAvailablePopUp")["active"].get<bool>());
}

// Every way of not watching (declining, no video to show, no network) closes the offer, pays
// nothing, leaves the bid button hidden and points the player at the pass button.
TEST_F(OutOfFundsTest, NotWatchingLeavesTheBidButtonHiddenAndPointsAtPass) {
    const struct {
        const char* what;
        Json sandbox;
        const char* net;
        const char* popup;  // shown instead of the question; "" when declined
    } cases[] = {
        {"declined", Json::object(), "lan", ""},
        {"no video",
         {{"fillRewarded", false}, {"fillRewardedInterstitial", false}, {"fillFallback", false}},
         "lan",
         "RewardedVideoNotAvailablePopUp"},
        {"no network", Json::object(), "none", "NoInternetPopUpReward"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RefusedFirstBid(c.sandbox, false);
        ASSERT_TRUE(Shown("videoAdPopUp"));
        Run(std::string("net ") + c.net);
        if (*c.popup) {
            ASSERT_TRUE(Press("RewardedVideoScript.YesPlayAd"));
            Wait(2);
            EXPECT_FALSE(Shown("videoAdPopUp"));
            EXPECT_TRUE(Shown(c.popup));
            ASSERT_TRUE(Press("RewardedVideoScript.OKBtnForRewardedPopups"));
            EXPECT_FALSE(Shown(c.popup));
        } else {
            ASSERT_TRUE(Press("RewardedVideoScript.NoPressed"));
        }
        EXPECT_FALSE(Shown("videoAdPopUp"));
        EXPECT_EQ(Showing(), "");
        Wait(4);
        EXPECT_EQ(Pref(keys::TotalAmount), 40);
        EXPECT_EQ(Get("GameController.BidAmountIncrease"), askedBefore) << "the auction waits";
        EXPECT_FALSE(Get("GameController.bidButton")["active"].get<bool>());
        const Json pass = Get("GameController.passButton");
        EXPECT_EQ(pass["clip"], "BidBtnAnim");
        EXPECT_TRUE(pass["playing"].get<bool>());
        for (const char* own : {"Reward offers", "RewardedVideoScript", "Rewarded video requested"})
            EXPECT_EQ(LoggedAt(LogLevel::Error).find(own), std::string::npos) << LoggedAt(LogLevel::Error);
        console.reset();
        engine.reset();
        ResetGameStatics();
        Log::Clear();
    }
}

}  // namespace
}  // namespace sb::test
