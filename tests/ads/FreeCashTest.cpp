// The free-cash offer on the real selection screen: a watched video pays 100 once the game runs
// again; declining, no video and no network close the offer, pay nothing and leave it on offer.
#include "ads/AdsFixture.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "platform/engine/ReflectionJson.h"

namespace sb::test {
namespace {

// Runs the free-cash offer from question to outcome as a table of cases, with a fresh game for
// each. A case writes its ad settings and a balance of 40, opens the question, sets the network
// and presses one answer. The amount paid also picks the path: above zero an ad must come up and
// be closed, at zero no ad may show. Every case ends on the same checks of the balance, its label
// and the offer button.
class FreeCashTest : public AdsFixture {
protected:
    bool Shown(const std::string& popup) { return Get("RewardedVideoScript." + popup)["active"].get<bool>(); }
};

TEST_F(FreeCashTest, EachAnswerToTheOfferEndsAsThePlayerExpects) {
    const struct {
        const char* what;
        Json sandbox;
        const char* net;
        const char* answer;  // the question's button
        const char* popup;   // what shows instead of the question; "" for none
        int32_t paid;
    } cases[] = {
        {"watched", Json::object(), "lan", "YesPlayRewardSelectionScene", "", 100},
        {"declined", Json::object(), "lan", "NoPressed", "", 0},
        {"no video",
         {{"fillRewarded", false}, {"fillRewardedInterstitial", false}, {"fillFallback", false}},
         "lan",
         "YesPlayRewardSelectionScene",
         "RewardedVideoNotAvailablePopUp",
         0},
        {"no network", Json::object(), "none", "YesPlayRewardSelectionScene", "NoInternetPopUpReward", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written on each pass, even when empty: the "{}" of the last case replaces the three
        // false fill flags of the case before it.
        SandboxFile(c.sandbox);
        MakeEngine();
        SetPref(keys::GameFirstTimePlay, 1);
        SetPref(keys::TotalAmount, 40);
        StartOnline(scenes::SelectionScene);
        Wait(2);
        ASSERT_TRUE(Press("RewardedVideoScript.VideoAdForSelectionScene"));
        ASSERT_TRUE(Shown("videoAdPopUp"));
        // Changed only once the question is open, so the last case loses its network between the
        // offer and the answer.
        Run(std::string("net ") + c.net);
        ASSERT_TRUE(Press(std::string("RewardedVideoScript.") + c.answer));
        if (c.paid) {
            Wait(3.1);
            EXPECT_EQ(Showing(), "Rewarded");
            Close();
            // The two frames in Close() count too, so this still falls short of 1.5 s; the 0.1 s
            // that follows passes it and the balance becomes 140.
            Wait(1.45);
            EXPECT_EQ(Pref(keys::TotalAmount), 40) << "1.5 s after the game resumes";
            Wait(0.1);
        } else {
            Wait(2);
            EXPECT_EQ(Showing(), "");
        }
        EXPECT_FALSE(Shown("videoAdPopUp"));
        if (*c.popup) {
            EXPECT_TRUE(Shown(c.popup));
            ASSERT_TRUE(Press("RewardedVideoScript.OKBtnForSelectionPopups"));
            EXPECT_FALSE(Shown(c.popup));
        }
        EXPECT_EQ(Pref(keys::TotalAmount), 40 + c.paid);
        EXPECT_EQ(Get("SelectionScene.TotalAmountValue.text"), "$" + std::to_string(40 + c.paid));
        EXPECT_TRUE(Press("RewardedVideoScript.VideoAdForSelectionScene")) << "the offer stays";
        for (const char* own : {"Reward offers", "RewardedVideoScript", "Rewarded video requested"})
            EXPECT_EQ(LoggedAt(LogLevel::Error).find(own), std::string::npos) << LoggedAt(LogLevel::Error);
        console.reset();
        engine.reset();
        ResetGameStatics();
        // The error check above reads the log, so one case's lines must not reach the next.
        Log::Clear();
    }
}

}  // namespace
}  // namespace sb::test
