// Start-up of the ad manager: consent, the hand-off to the main menu, the network watch and the
// store link.
#include "ads/AdsFixture.h"
#include "core/PrefKeys.h"
#include "platform/engine/ReflectionJson.h"

namespace sb::test {
namespace {

class AdStartup : public AdsFixture {
protected:
    // A marker object in the active scene: it is gone once any scene load has happened.
    GameObject* Mark() { return engine->CreateObject("LoadMarker"); }
    bool Marked() { return engine->FindObject("LoadMarker") != nullptr; }
};

// Two waits bracket the hand-off delay: 1.95 s after the press the splash is still up, and 0.1 s
// later, at 2.05 s, the main menu is in. Initialisation is checked on both sides of the answer,
// since it must not begin while the form is open.
TEST_F(AdStartup, RequiredConsentShowsTheFormAndHandsOffTwoSecondsAfterTheAnswer) {
    StartOnline("");
    Set("consent", "Required");
    Wait(1);
    EXPECT_EQ(Get("AdsSandbox.consentForm")["active"], true);
    EXPECT_FALSE(Get("MobAdsNetwork.initialized").get<bool>());
    Wait(5);
    EXPECT_EQ(SceneName(), "SplashScene") << "nothing moves on before the player answers";

    ASSERT_TRUE(Press("AdsSandbox.Consent"));
    Wait(1.95);
    EXPECT_EQ(SceneName(), "SplashScene");
    Wait(0.1);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_EQ(Get("AdsSandbox.consentForm")["active"], false);
    Wait(1);
    EXPECT_TRUE(Get("MobAdsNetwork.initialized").get<bool>());
}

TEST_F(AdStartup, TheAnswerIsKeptForTheNextRun) {
    StartOnline("");
    Wait(1);
    // Refusing is an answer too: it leaves the status Obtained for the next run, so the form stays
    // shut there and ads still initialise.
    ASSERT_TRUE(Press("AdsSandbox.DoNotConsent"));
    Frames(2);
    // Console, engine and statics all go, so whatever the second start knows about the answer
    // comes from what was saved, not from memory.
    console.reset();
    engine.reset();
    ResetGameStatics();

    StartOnline("");
    Frames(2);
    EXPECT_EQ(Get("AdsSandbox.consentStatus"), "Obtained");
    EXPECT_TRUE(Get("MobAdsNetwork._gameId").get<std::string>().size() > 0) << "ads initialise at once";
    Wait(1);
    EXPECT_EQ(Get("AdsSandbox.consentForm")["active"], false);
}

// Two loads of the same scene cannot be told apart by name, so a marker is put into the menu after
// each one. The first load is in by 2.05 s, the second wipes the marker within the next 0.4 s, and
// the second marker must then last 3 s.
TEST_F(AdStartup, ObtainedConsentInitialisesAtOnceAndLoadsTheMainMenuTwice) {
    SandboxFile({{"consent", "Obtained"}});
    StartOnline("");
    Frames(1);
    EXPECT_EQ(Get("MobAdsNetwork._gameId"), "5180371") << "InitializeAds ran in the first frame";
    Wait(2.05);
    ASSERT_EQ(SceneName(), "MainMenu");
    Mark();
    Wait(0.4);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_FALSE(Marked()) << "the hand-off of the consent callback loads the main menu a second time";
    Mark();
    Wait(3);
    EXPECT_TRUE(Marked()) << "no third load";
}

TEST_F(AdStartup, ConsentErrorClearsTheConsentKey) {
    struct Case {
        const char* consent;
        bool adsInitialised;
    };
    // After an error the hand-off to the main menu happens either way, but ads initialise only
    // where consent had been obtained before.
    for (const Case c : {Case{"Required", false}, Case{"Obtained", true}}) {
        SCOPED_TRACE(c.consent);
        SandboxFile({{"consent", c.consent}, {"consentUpdate", "error"}});
        // Built step by step instead of through StartOnline, because the preference has to be
        // written after the engine exists and before the game starts. The network must therefore
        // be switched on by hand.
        MakeEngine();
        engine->device.SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        // Starts at 1 so that the 0 read below proves the key was cleared and not merely never
        // set.
        SetPref(keys::Consent, 1);
        Start("");
        Wait(0.5);
        EXPECT_EQ(Pref(keys::Consent), 0);
        EXPECT_TRUE(LogHas("Consent error"));
        Wait(2);
        EXPECT_EQ(SceneName(), "MainMenu");
        EXPECT_EQ(Get("MobAdsNetwork.initialized").get<bool>(), c.adsInitialised);
        console.reset();
        engine.reset();
        ResetGameStatics();
        // Without this the "Consent error" line of the first case would satisfy the check in the
        // second.
        Log::Clear();
    }
}

// No form and no hand-off here: after 3 s, longer than the splash needs to reach the menu, the
// scene is unchanged and both a rewarded ad and an interstitial flag report loaded.
TEST_F(AdStartup, StartingPastTheSplashCountsConsentAsGivenAndStaysInTheScene) {
    StartOnline("SelectionScene");
    Wait(3);
    EXPECT_EQ(SceneName(), "SelectionScene");
    EXPECT_EQ(Get("AdsSandbox.consentStatus"), "Obtained");
    EXPECT_TRUE(Get("MobAdsNetwork.initialized").get<bool>());
    EXPECT_TRUE(Get("MobAdsNetwork.isRewardedAdLoaded").get<bool>());
    EXPECT_TRUE(Get("MobAdsNetwork.isAdLoad").get<bool>());
}

TEST_F(AdStartup, OfflineWithoutConsentHandsOffWithoutAdsAndInitialisesWhenTheNetworkComesBack) {
    StartOnline("", NetworkReachability::NotReachable);
    Wait(2.5);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_FALSE(Get("MobAdsNetwork.initialized").get<bool>());

    Run("net lan");
    // The network watch does not react at once; a change is noticed within about 5 s, so each
    // switch below is followed by a wait of that length.
    Wait(5.1);
    EXPECT_TRUE(LogHas("Network connection is back"));
    EXPECT_TRUE(Get("MobAdsNetwork.isAdInitializedWithInternetCheck").get<bool>());
    Wait(1);
    EXPECT_TRUE(Get("MobAdsNetwork.initialized").get<bool>());
    EXPECT_EQ(SceneName(), "MainMenu") << "a reconnect outside the splash changes no scene";

    // carrier <-> LAN is a change, logged, but nothing new happens.
    Log::Clear();
    // The log was cleared first, as the earlier reconnect had already written the line that must
    // not appear now.
    Run("net carrier");
    Wait(5);
    EXPECT_TRUE(LogHas("changed from ReachableViaLocalAreaNetwork to ReachableViaCarrierDataNetwork"));
    EXPECT_FALSE(LogHas("Network connection is back"));

    Run("net none");
    Wait(5);
    // Losing the network takes the flag back down, although ads were initialised meanwhile.
    EXPECT_FALSE(Get("MobAdsNetwork.isAdInitializedWithInternetCheck").get<bool>());
}

TEST_F(AdStartup, ASecondManagerDestroysItselfAndTheFirstStays) {
    StartLoaded();
    MobAdsNetwork* first = MobAdsNetwork::instance;
    // The splash scene brings a manager of its own, while the first one has survived the load. One
    // frame later the instance must be the old pointer and the only one left.
    engine->LoadSceneNow("SplashScene");
    Frames(1);
    EXPECT_EQ(MobAdsNetwork::instance, first);
    EXPECT_EQ(engine->FindObjectsOfType<MobAdsNetwork>().size(), 1u);
}

TEST_F(AdStartup, RateUsOpensTheStorePage) {
    StartLoaded();
    Ads().RateUs();
    // An empty package name is not refused: the link is opened all the same, with nothing after
    // the id.
    Ads().PackageName.clear();
    Ads().RateUs();
    ASSERT_EQ(engine->device.openedUrls.size(), 2u);
    EXPECT_EQ(engine->device.openedUrls[0], "market://details?id=com.shutterbid.auctions");
    EXPECT_EQ(engine->device.openedUrls[1], "market://details?id=");
}

}  // namespace
}  // namespace sb::test
