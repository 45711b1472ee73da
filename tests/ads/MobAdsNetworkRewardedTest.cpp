// Rewarded requests: the order primary rewarded, rewarded interstitial, fallback, and which of the
// caller's callbacks runs.
#include "ads/AdsFixture.h"
#include "platform/engine/ReflectionJson.h"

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
        // What the resume that follows the close shows: every format's close counts as an ad
        // just closed (isAdClosed), so no app-open ad follows it.
        const char* after;
    };
    const Json none = {{"fillRewarded", false}};
    const Case cases[] = {
        {"primary rewarded", Json::object(), true, false, "Rewarded", 1, 0, "(Rewarded, Admob)", ""},
        {"rewarded interstitial", none, true, false, "Rewarded interstitial", 1, 0, "(RewardedInterstitial, Admob)",
         ""},
        {"interstitial tried when the loaded flag is off", Json::object(), true, true, "Rewarded interstitial", 1, 0,
         "(RewardedInterstitial, Admob)", ""},
        {"fallback after both primaries",
         {{"fillRewarded", false}, {"fillRewardedInterstitial", false}},
         true,
         false,
         "Fallback",
         1,
         0,
         "(0, Fallback)",
         ""},
        {"fallback when the interstitial is not used", none, false, false, "Fallback", 1, 0, "(0, Fallback)", ""},
        {"nothing at all", {{"fillRewarded", false}, {"fallbackSupported", false}}, false, false, "", 0, 1, "", ""},
        {"nothing, through the rewarded interstitial",
         {{"fillRewarded", false}, {"fillRewardedInterstitial", false}, {"fallbackSupported", false}},
         true,
         false,
         "",
         0,
         1,
         "",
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
        EXPECT_EQ(Showing(), c.after);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(failures, c.failures);
        if (*c.event) {
            EXPECT_TRUE(LogHas(std::string("Ad event: Reward at GamePlay1 ") + c.event));
        }
    }
}

TEST_F(Rewarded, HowTheVideoEndsDecidesTheCallback) {
    enum class Format { Primary, Interstitial, Fallback };
    struct Case {
        const char* end;
        Format format;
        int successes, failures;
    };
    const Case cases[] = {
        {"skipped", Format::Fallback, 1, 0},      // a skipped fallback video still pays
        {"closedEarly", Format::Fallback, 1, 0},  // so does any other completion state
        {"failed", Format::Fallback, 0, 1},       // a fallback that cannot show reports failure
        {"skipped", Format::Primary, 0, 0},       // a primary video closed before the reward pays nothing
        // A primary format that cannot open reports failure too, so that no offer waits for good.
        {"failed", Format::Primary, 0, 1},
        {"failed", Format::Interstitial, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + " " + std::to_string(static_cast<int>(c.format)));
        Json settings = {{"end", c.end}};
        if (c.format != Format::Primary) settings["fillRewarded"] = false;
        if (c.format == Format::Fallback) settings["fillRewardedInterstitial"] = false;
        Restart(settings);
        Ads().RewardedInterstitialUsed = c.format == Format::Interstitial;
        successes = failures = 0;
        Request();
        Wait(6);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(failures, c.failures);
        EXPECT_FALSE(Ads().isAdRunning);
        EXPECT_EQ(Showing(), "");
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
    const auto count = [](LogLevel level, const char* fragment) {
        int n = 0;
        for (const auto& l : Log::Lines()) n += l.level == level && l.text.find(fragment) != std::string::npos;
        return n;
    };
    const auto warnings = [&] { return count(LogLevel::Warning, "with no callback stored"); };
    Ads().ShowRewardedAd(nullptr, nullptr, "GamePlay1");
    EXPECT_EQ(warnings(), 1) << "the failure with nothing to call";
    // Fallback results that arrive with nothing waiting: each is logged, and the manager still
    // settles its state and reloads.
    Ads().isAdRunning = true;
    Ads().OnShowComplete(Ads().RewardedPlacementId, services::ShowCompletionState::Completed);
    EXPECT_EQ(warnings(), 2);
    EXPECT_FALSE(Ads().isAdRunning);
    EXPECT_TRUE(Ads().isAdClosed);
    Ads().isAdRunning = true;
    Ads().OnShowFailure(Ads().RewardedPlacementId, "x", "y");
    EXPECT_EQ(warnings(), 3);
    EXPECT_FALSE(Ads().isAdRunning);
    const int failedLoads = count(LogLevel::Error, "Rewarded ad failed to load");
    Wait(1.1);
    EXPECT_EQ(count(LogLevel::Error, "Rewarded ad failed to load"), failedLoads + 3)
        << "the request and both results each asked for a new rewarded ad";
}

}  // namespace
}  // namespace sb::test
