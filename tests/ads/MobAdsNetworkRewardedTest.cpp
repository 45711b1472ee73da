// Rewarded requests: the order primary rewarded, rewarded interstitial, fallback, and which of the
// caller's callbacks runs.
#include "ads/AdsFixture.h"

namespace sb::test {
namespace {

class Rewarded : public AdsFixture {
protected:
    void Restart(const Json& settings) {
        console.reset();
        engine.reset();
        ResetGameStatics();
        Log::Clear();
        SandboxFile(settings);
        StartLoaded("GamePlay1");
    }
    void Request() {
        Ads().ShowRewardedAd([this] { ++successes; }, [this] { ++failures; }, "GamePlay1");
    }
    int successes = 0;
    int failures = 0;
};

TEST_F(Rewarded, TheFormatsAreTriedInOrder) {
    struct Case {
        const char* what;
        Json settings;
        bool rewardedInterstitialUsed;
        bool forgetRewardedLoad;  // isRewardedAdLoaded false although an ad is ready
        const char* shown;        // "" for none
        int successes, failures;
        const char* event;  // the ad event sent on close, or ""
    };
    const Json none = {{"fillRewarded", false}};
    const Case cases[] = {
        {"primary rewarded", Json::object(), true, false, "Rewarded", 1, 0, "(Rewarded, Admob)"},
        {"rewarded interstitial", none, true, false, "Rewarded interstitial", 1, 0, "(RewardedInterstitial, Admob)"},
        {"interstitial tried when the loaded flag is off", Json::object(), true, true, "Rewarded interstitial", 1, 0,
         "(RewardedInterstitial, Admob)"},
        {"fallback after both primaries",
         {{"fillRewarded", false}, {"fillRewardedInterstitial", false}},
         true,
         false,
         "Fallback",
         1,
         0,
         "(0, Fallback)"},
        {"fallback when the interstitial is not used", none, false, false, "Fallback", 1, 0, "(0, Fallback)"},
        {"nothing at all", {{"fillRewarded", false}, {"fallbackSupported", false}}, false, false, "", 0, 1, ""},
        {"nothing, through the rewarded interstitial",
         {{"fillRewarded", false}, {"fillRewardedInterstitial", false}, {"fallbackSupported", false}},
         true,
         false,
         "",
         0,
         1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json settings = c.settings;
        settings["end"] = "completed";
        Restart(settings);
        successes = failures = 0;
        Ads().RewardedInterstitialUsed = c.rewardedInterstitialUsed;
        if (c.forgetRewardedLoad) Ads().isRewardedAdLoaded = false;
        Request();
        Frames(1);
        EXPECT_EQ(Showing(), c.shown);
        Wait(6);
        EXPECT_EQ(Showing(), "");
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(failures, c.failures);
        if (*c.event) {
            EXPECT_TRUE(LogHas(std::string("Ad event: Reward at GamePlay1 ") + c.event));
        }
    }
}

TEST_F(Rewarded, HowTheVideoEndsDecidesTheCallback) {
    struct Case {
        const char* end;
        bool fallback;
        int successes, failures;
    };
    const Case cases[] = {
        {"skipped", true, 1, 0},      // a skipped fallback video still pays
        {"closedEarly", true, 1, 0},  // so does any other completion state
        {"failed", true, 0, 1},       // a fallback that cannot show reports failure
        {"skipped", false, 0, 0},     // a primary video closed before the reward pays nothing
        {"failed", false, 0, 0},      // nor does one that cannot open: only logged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + (c.fallback ? " fallback" : " primary"));
        Json settings = {{"end", c.end}};
        if (c.fallback) settings["fillRewarded"] = false;
        Restart(settings);
        Ads().RewardedInterstitialUsed = false;
        successes = failures = 0;
        Request();
        Wait(6);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(failures, c.failures);
        EXPECT_FALSE(Ads().isAdRunning);
    }
}

TEST_F(Rewarded, ALateResultCallsTheLatestRequestsCallbacks) {
    Restart({{"fillRewarded", false}, {"end", "completed"}});
    Ads().RewardedInterstitialUsed = false;
    int first = 0;
    Ads().ShowRewardedAd([&] { ++first; }, [&] { ++first; }, "GamePlay1");
    Request();  // the fallback is on screen: this one cannot show and fails
    Wait(6);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 1);
}

TEST_F(Rewarded, MissingCallbacksAreLoggedNotCalled) {
    Restart({{"fillRewarded", false}, {"fallbackSupported", false}});
    Ads().RewardedInterstitialUsed = false;
    Ads().ShowRewardedAd(nullptr, nullptr, "GamePlay1");
    EXPECT_TRUE(LogHas("no callback stored"));
    // A fallback result that arrives with nothing waiting.
    Ads().OnShowComplete(Ads().RewardedPlacementId, services::ShowCompletionState::Completed);
    Ads().OnShowFailure(Ads().RewardedPlacementId, "x", "y");
    SUCCEED();
}

}  // namespace
}  // namespace sb::test
