// The stand-alone loading-screen count-down panel.
#include "ads/AdsFixture.h"
#include "ads/LoadingShowingAd.h"
#include "platform/ui/Text.h"

namespace sb::test {
namespace {

// Builds the count-down panel by hand in the loading scene and checks its text and visibility
// against the clock. SetUp hands the panel and its text to the component before the first frame
// runs; the tests then call ShowAds and wait.
class CountDownPanel : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        StartOnline("LoadingScene");
        Scene& scene = *engine->activeScene();
        panel = scene.CreateRoot("AdsPanalShow");
        ad = scene.CreateRoot("LoadingShowingAd")->AddComponent<LoadingShowingAd>();
        ad->AdsPanalShow = panel;
        ad->TimerText = panel->CreateChild("TimerText")->AddComponent<Text>();
        Frames(1);
    }
    GameObject* panel = nullptr;
    LoadingShowingAd* ad = nullptr;
};

TEST_F(CountDownPanel, CountsThreeToZeroFromTwoSecondsAndHidesAtSix) {
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(LoadingShowingAd::instance, ad);
    ad->ShowAds();
    struct Moment {
        double at;
        bool shown;
        const char* text;
    };
    // Times count from ShowAds, and "" leaves the text unchecked. The loop waits only the
    // difference between rows: 2.05 - 1.9 = 0.15 s for the second.
    const Moment moments[] = {{1.9, false, ""},  {2.05, true, "3"}, {3.05, true, "2"}, {4.05, true, "1"},
                              {5.05, true, "0"}, {5.95, true, "0"}, {6.05, false, "0"}};
    double now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        Wait(m.at - now);
        now = m.at;
        EXPECT_EQ(panel->activeSelf(), m.shown);
        if (*m.text) {
            EXPECT_EQ(ad->TimerText->text, std::string("Showing Ad After : ") + m.text);
        }
    }
}

TEST_F(CountDownPanel, NothingWithoutNetworkAndASecondCallCountsTheSameCounter) {
    Run("net none");
    ad->ShowAds();
    Wait(3);
    EXPECT_FALSE(panel->activeSelf());

    Run("net lan");
    ad->ShowAds();
    Wait(2.5);
    ad->ShowAds();  // resets the count to 3; both routines now count it down
    // The checks fall 2.5 + 3.1 = 5.6 s after the first call, when a single count-down would still
    // have its panel up, as that goes at 6 s.
    Wait(3.1);
    EXPECT_EQ(ad->counter, 0);
    EXPECT_FALSE(panel->activeSelf()) << "hidden by the first routine to find the count at 0";
}

}  // namespace
}  // namespace sb::test
