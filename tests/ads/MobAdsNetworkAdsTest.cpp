// Banners, the interstitial with its count-down panel, and the app-open ad.
#include "ads/AdsFixture.h"
#include "menus/LoadingScene.h"
#include "platform/engine/ReflectionJson.h"

namespace sb::test {
namespace {

// Drives the ad manager through direct calls, console commands and scene changes, and reads the
// outcome back from its fields and the sandbox's screen. Most waits are sums of the sandbox's
// delays, 0.5 s to initialise and 1 s to load, and of the 4 s count-down before an interstitial.
// Tests that take the remote switches away do it by setting their static instance to null, and put
// the pointer back before going on. Tests that start several games reset the console, the engine
// and the statics between them.
class Banners : public AdsFixture {
protected:
    bool Visible(const char* view) { return Get(std::string("MobAdsNetwork.") + view + ".visible").get<bool>(); }
};

TEST_F(Banners, AHideBeforeTheLoadKeepsTheBannerHidden) {
    StartOnline("MainMenu");
    Frames(1);
    // Falls between initialisation at 0.5 s and the end of the load at about 1.5 s. The view
    // exists by then, so the hide has something to act on, and the load that finishes later must
    // not undo it.
    Wait(0.6);  // initialised, banners requested, not yet loaded
    ASSERT_TRUE(static_cast<bool>(Ads().bannerViewB2));
    Ads().HideBannerB2();
    Ads().HideCustomBanner();
    Wait(2);
    EXPECT_FALSE(Visible("bannerViewB2"));
    EXPECT_FALSE(Visible("customBannerView"));
    // B1 was not hidden, so it shows that the loads did finish during the wait.
    EXPECT_TRUE(Visible("bannerViewB1"));
    EXPECT_EQ(Get("MobAdsNetwork.statusBannerB2"), "Hide");
}

TEST_F(Banners, ShowAndHideFollowTheWantedStateAndTheSwitch) {
    StartLoaded();
    struct Step {
        const char* what;
        void (MobAdsNetwork::*op)();
        bool switchPresent;
        const char* view;
        bool visible;
        const char* status;
    };
    // The steps share one game, and each starts from the state the one before left. A hide works
    // without the switches, a show without them changes nothing: a hidden banner stays hidden and,
    // in the last step, a visible one stays visible.
    const Step steps[] = {
        {"hide B1", &MobAdsNetwork::HideBanner, true, "bannerViewB1", false, "Hide"},
        {"show B1 without switches", &MobAdsNetwork::ShowBanner, false, "bannerViewB1", false, "Hide"},
        {"show B1", &MobAdsNetwork::ShowBanner, true, "bannerViewB1", true, "Show"},
        {"hide custom without switches", &MobAdsNetwork::HideCustomBanner, false, "customBannerView", false, "Hide"},
        {"show custom without switches", &MobAdsNetwork::ShowCustomBanner, false, "customBannerView", false, "Hide"},
        {"show custom", &MobAdsNetwork::ShowCustomBanner, true, "customBannerView", true, "Show"},
        {"show custom again without switches", &MobAdsNetwork::ShowCustomBanner, false, "customBannerView", true,
         "Show"},
    };
    RemoteAdSwitches* switches = RemoteAdSwitches::instance;
    ASSERT_NE(switches, nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        RemoteAdSwitches::instance = s.switchPresent ? switches : nullptr;
        (Ads().*s.op)();
        EXPECT_EQ(Visible(s.view), s.visible);
        // Knows two views only: a step for any view other than bannerViewB1 is compared with the
        // custom banner's status.
        const std::string status = std::string(s.view) == "bannerViewB1" ? "statusBannerB1" : "statusCustomBanner";
        EXPECT_EQ(Get("MobAdsNetwork." + status), s.status);
    }
    RemoteAdSwitches::instance = switches;
}

TEST_F(Banners, SwitchedOffBannersStayDownInEverySceneWhicheverArrivesFirst) {
    // The remote values arrive about 3 s in. The network is ready 0.5 s in (or 4 s), and a
    // banner loads 1 s after its request (or 4 s).
    const struct {
        const char* what;
        double initSeconds, loadSeconds;
        // What B1 shows at 2.5 s. The first case has loaded by 0.5 + 1 = 1.5 s, the second not
        // before 0.5 + 4 = 4.5 s. The third is true although the network is ready only at 4 s,
        // because the menu's own request is already served.
        bool shownBeforeTheValues;
    } cases[] = {
        {"the banners load before the remote values", 0.5, 1, true},
        {"the banners are requested before and load after the values", 0.5, 4, false},
        {"the network is ready after the values (the menu asked for B1 before)", 4, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files::WriteText(dataDir / "remote-config.json", R"({"bannerDisplay": "false", "bannerDisplayB2": "false"})");
        SandboxFile({{"initSeconds", c.initSeconds}, {"loadSeconds", c.loadSeconds}});
        StartOnline("MainMenu");
        // Set before the network is ready, so that start-up has B2 to request as well; with false
        // it leaves B2 out.
        Ads().DualBannerUsed = true;
        Wait(2.5);
        ASSERT_EQ(Get("RemoteAdSwitches.connectionBuild"), false);
        EXPECT_EQ(Visible("bannerViewB1"), c.shownBeforeTheValues) << "loaded while every switch is still on";
        // Reaches 6.5 s, past the remote values at about 3 s and past the latest load, 4 + 1 = 5 s
        // in the third case.
        Wait(4);
        ASSERT_EQ(Get("RemoteAdSwitches.connectionBuild"), true);
        ASSERT_TRUE(Ads().initialized);
        for (const char* scene : {"MainMenu", "SelectionScene", "GamePlay1", "Inventory", "PawnShop"}) {
            SCOPED_TRACE(scene);
            if (SceneName() != scene) {
                Run(std::string("goto ") + scene);
                Wait(1);  // the loading scene shows B1 itself
                EXPECT_FALSE(Visible("bannerViewB1"));
                EXPECT_FALSE(Visible("bannerViewB2"));
                // Together with the second above this outlasts the loading scene's 6 s or so; an
                // interstitial may come up at its end and is closed before the next scene is
                // tried.
                Wait(5.5);
                CloseAnyAd();
            }
            ASSERT_EQ(SceneName(), scene);
            Frames(1);
            EXPECT_FALSE(Visible("bannerViewB1"));
            EXPECT_FALSE(Visible("bannerViewB2"));
        }
        console.reset();
        engine.reset();
        ResetGameStatics();
    }
}

TEST_F(Banners, AShowWithoutAViewRequestsOneAndAnyTypeButZeroIsTheSmartSize) {
    // The empty stage has no controller that asks for banners, so B2 can only come from start-up
    // or from the call below.
    StartOnline("Stage");
    Ads().DualBannerUsed = false;
    Ads().bannerTypeB2 = static_cast<AdSizes>(7);
    Wait(2);
    EXPECT_FALSE(static_cast<bool>(Ads().bannerViewB2)) << "B2 is not requested at start-up";
    Ads().ShowBannerB2();
    Wait(1.1);
    EXPECT_TRUE(Visible("bannerViewB2"));
    GameObject* banners = engine->FindObject("AdsSandbox/Banners");
    ASSERT_NE(banners, nullptr);
    // The last child is taken as the view just requested, so nothing else may ask for a banner in
    // between.
    GameObject* last = banners->GetChild(banners->childCount() - 1);
    EXPECT_EQ(last->transform.size.x, 1280) << "the smart size spans the screen";
}

TEST_F(Banners, TheLoadingSceneShowsB1AndTheCustomBannerThenB2) {
    StartLoaded();
    Run("goto SelectionScene");
    Frames(2);
    ASSERT_EQ(SceneName(), "LoadingScene");
    EXPECT_TRUE(Visible("bannerViewB1"));
    EXPECT_FALSE(Visible("bannerViewB2"));
    EXPECT_TRUE(Visible("customBannerView"));
    Run("ads end failed");  // keep the interstitial off the screen
    Wait(6.1);
    ASSERT_EQ(SceneName(), "SelectionScene");
    EXPECT_TRUE(Visible("bannerViewB2"));
    EXPECT_FALSE(Visible("customBannerView"));
}

// The helper below belongs right after Close(): the two frames run there are what let the resume
// notice clear isAdClosed before it is checked.
class Interstitials : public AdsFixture {
protected:
    // The ad's close sets isAdClosed before the device's resume notice, which clears it instead
    // of showing an app-open ad; the player's next return to the game shows one.
    void ExpectTheResumeAfterTheCloseShowsNoAppOpenButTheNextDoes() {
        EXPECT_FALSE(Ads().isAdClosed);
        Frames(2);
        EXPECT_EQ(Showing(), "");
        Run("pause\nresume");
        Frames(2);
        EXPECT_EQ(Showing(), "App open");
    }
};

// The panel is up 2 s into the loading scene and the ad follows 4 s later. The checks stand on
// both sides of that moment, at 2 + 3.9 = 5.9 s and at 6.1 s. Offline the scene changes just the
// same, only without panel and ad.
TEST_F(Interstitials, TheLoadingSceneCountsDownWhenOnlineAndShowsNoPanelOffline) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        StartLoaded();
        Run(online ? "net lan" : "net none");
        Run("goto SelectionScene");
        Frames(2);  // the loading scene has started
        Wait(2);
        EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], online);
        if (online) {
            EXPECT_EQ(Get("MobAdsNetwork.TimeCounter.text"), "Showing Ad After : 3");
        }
        Wait(3.9);
        EXPECT_EQ(Showing(), "");
        Wait(0.2);
        EXPECT_EQ(Showing(), online ? "Interstitial" : "");
        EXPECT_EQ(SceneName(), "SelectionScene");
        console.reset();
        engine.reset();
        ResetGameStatics();
    }
}

TEST_F(Interstitials, ThePanelCountsDownAndTheAdFollowsFourSecondsAfterTheRequest) {
    StartLoaded();
    Ads().ShowInterstitial("LoadingScene");
    EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], true);
    // Each text is checked before the wait, so "3" is due at once and "0" after 3 s; the fourth
    // wait ends at 4 s, when the ad is up.
    for (const char* text :
         {"Showing Ad After : 3", "Showing Ad After : 2", "Showing Ad After : 1", "Showing Ad After : 0"}) {
        EXPECT_EQ(Get("MobAdsNetwork.TimeCounter.text"), text);
        EXPECT_EQ(Showing(), "");
        Wait(1);
    }
    EXPECT_EQ(Showing(), "Interstitial");
    EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], true) << "the panel stays until the ad closes";
    Close();
    EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], false);
    EXPECT_FALSE(Ads().isAdLoad);
    EXPECT_TRUE(LogHas("Ad event: Interstitial at LoadingScene (0, Admob)"));
    ExpectTheResumeAfterTheCloseShowsNoAppOpenButTheNextDoes();
}

TEST_F(Interstitials, NoPanelWithoutNetworkSwitchOrFromTheMainMenu) {
    StartLoaded();
    RemoteAdSwitches* switches = RemoteAdSwitches::instance;
    Run("net none");
    Ads().ShowInterstitial("LoadingScene");
    EXPECT_FALSE(Ads().isAdLoad);
    Run("net lan");
    RemoteAdSwitches::instance = nullptr;
    Ads().ShowInterstitial("LoadingScene");
    EXPECT_FALSE(Ads().isAdLoad);
    // Each condition is put back before the next is taken away, so every refusal has a single
    // cause.
    RemoteAdSwitches::instance = switches;
    LoadingScene::PreviousSceneName = "MainMenu";
    Ads().ShowInterstitial("LoadingScene");
    EXPECT_FALSE(Ads().isAdLoad);
    EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], false);
    // Longer than the 4 s count-down, so an ad scheduled by any of the three calls would have
    // shown.
    Wait(5);
    EXPECT_EQ(Showing(), "");
}

TEST_F(Interstitials, WithNothingReadyTheKeptCounterRunsAndThePanelIsHidden) {
    // Without the fallback, dropping the primary ad below leaves nothing to show.
    SandboxFile({{"fallbackSupported", false}});
    StartLoaded();
    Ads().ShowInterstitial("LoadingScene");
    Wait(4.1);
    Close();  // the interstitial; counter is now -1
    ASSERT_EQ(Ads().counter, -1);
    // Has to follow Close(), as the first round needs this ad. The counter stays at -1, so the
    // next call makes its attempt without a wait, and the checks after it run no frame.
    Ads().interstitial1.ad.reset();
    Ads().isAdLoad = true;  // from an earlier load
    Ads().ShowInterstitial("LoadingScene");
    EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], false) << "counter -1: the attempt comes at once";
    EXPECT_FALSE(Ads().isAdLoad);
    Wait(1.1);
    EXPECT_TRUE(static_cast<bool>(Ads().interstitial1)) << "a new load was requested";
}

TEST_F(Interstitials, TheFallbackServesWhenThePrimaryHasNoFill) {
    SandboxFile({{"fillInterstitial", false}});
    StartLoaded();
    Ads().ShowInterstitial("LoadingScene");
    Wait(4.1);
    EXPECT_EQ(Showing(), "Fallback");
    // The flag stands for a fallback ad on screen; while it is set, a resume brings no app-open
    // ad.
    EXPECT_TRUE(Ads().isAdRunning);
    Close();
    EXPECT_FALSE(Ads().isAdRunning);
    EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], false);
    EXPECT_TRUE(LogHas("Ad event: Interstitial at LoadingScene (0, Fallback)"));
    ExpectTheResumeAfterTheCloseShowsNoAppOpenButTheNextDoes();
}

// A network that takes the request and never answers: no opened, closed or failed.
class SilentInterstitial final : public services::InterstitialAd {
public:
    // Claims to be ready so that the manager goes as far as Show(), whose empty body then reports
    // nothing back.
    bool CanShowAd() const override { return true; }
    void Destroy() override {}
    std::string ResponseInfo() const override { return "silent"; }
    void Show() override {}
};

// However a full-screen ad fails to come on screen, its count-down panel goes and the scene
// under it takes taps again; nothing waits for good.
TEST_F(Interstitials, AnAdThatFailsToShowNeverLeavesItsPanelOverTheScene) {
    struct Case {
        const char* what;
        Json settings;
        bool silent;
    };
    const Case cases[] = {
        {"the primary ad fails to show", {{"end", "failed"}}, false},
        {"the fallback fails to show", {{"end", "failed"}, {"fillInterstitial", false}}, false},
        {"the network never answers", Json::object(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Done at the start of a pass, so the last game is left to the fixture; on the first pass
        // there is no game yet to end.
        console.reset();
        engine.reset();
        ResetGameStatics();
        SandboxFile(c.settings);
        StartLoaded("SelectionScene");
        // Swapped in after the loads are done, so that no finishing load puts a real ad in its
        // place.
        if (c.silent) Ads().interstitial1.ad = std::make_shared<SilentInterstitial>();
        Run("goto Inventory");
        Wait(2.5);
        ASSERT_EQ(Get("MobAdsNetwork.AdPanal")["active"], true);
        // The ad is due about 6 s after the goto. A failure is checked at 2.5 + 5 = 7.5 s, silence
        // at 12.5 s, which leaves the manager some 6.5 s to give the ad up.
        Wait(c.silent ? 10 : 5);
        EXPECT_EQ(Showing(), "");
        EXPECT_EQ(SceneName(), "Inventory");
        EXPECT_EQ(Get("MobAdsNetwork.AdPanal")["active"], false);
        // A failure asks for a fresh ad at once (which may be ready by now); an ad that never
        // answered is given up.
        if (c.silent) {
            EXPECT_FALSE(Ads().isAdLoad);
        }
    }
}

class AppOpen : public AdsFixture {};

TEST_F(AppOpen, ResumeRules) {
    StartLoaded();
    ASSERT_TRUE(Ads().AppOpenRequiredOnPauseApp);

    // A closed interstitial suppresses exactly one app-open ad.
    Ads().isAdClosed = true;
    Run("resume");
    // Read before any frame runs: the resume itself uses the flag up, so the next resume is free
    // to show an ad.
    EXPECT_FALSE(Ads().isAdClosed);
    Frames(2);
    EXPECT_EQ(Showing(), "");

    // A fallback ad on screen: nothing.
    Ads().isAdRunning = true;
    Run("resume");
    Frames(2);
    EXPECT_EQ(Showing(), "");
    // Set by hand with no ad behind it, so no close will clear it; left on, it would also block
    // the resume below.
    Ads().isAdRunning = false;

    // Otherwise the app-open ad shows; its close does not set isAdClosed, and it reloads.
    Run("pause\nresume");
    Frames(2);
    EXPECT_EQ(Showing(), "App open");
    EXPECT_TRUE(Ads().isAppOpenRunning);
    Run("resume");  // while it runs: no second one
    Close();
    EXPECT_FALSE(Ads().isAppOpenRunning);
    EXPECT_FALSE(Ads().isAdClosed);
    Wait(1.1);
    EXPECT_TRUE(Ads().appOpenAd->CanShowAd());
}

TEST_F(AppOpen, NotShownWithoutSwitchesOrWhenNotWanted) {
    StartLoaded();
    RemoteAdSwitches* switches = RemoteAdSwitches::instance;
    RemoteAdSwitches::instance = nullptr;
    Run("resume");
    // The instance stays null through these frames too, since an app-open ad comes up some frames
    // after the resume.
    Frames(2);
    EXPECT_EQ(Showing(), "");
    RemoteAdSwitches::instance = switches;
    Ads().AppOpenRequiredOnPauseApp = false;
    Run("resume");
    Frames(2);
    EXPECT_EQ(Showing(), "");
}

}  // namespace
}  // namespace sb::test
