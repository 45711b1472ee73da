// The consent script and the app-open controller that scenes may carry on their own.
#include "ads/AdsFixture.h"
#include "ads/AppOpenAdController.h"
#include "ads/GDPRScript.h"
#include "platform/engine/ReflectionJson.h"
#include "scenes/AdManagerBuilder.h"

namespace sb::test {
namespace {

class StandaloneAds : public AdsFixture {};

TEST_F(StandaloneAds, TheConsentScriptShowsTheFormWhileConsentIsRequired) {
    StartOnline("MainMenu");
    Wait(1);  // the ad manager has gathered consent (given before) and initialised
    // Set only after the ad manager has finished with the consent given before, so the form that
    // opens below comes from the script added next and not from the manager's own round.
    Set("consent", "Required");
    AddGDPRScript(*engine->activeScene());
    Wait(1);
    EXPECT_EQ(Get("GDPRScript.testDeviceHashedId").get<std::string>().size(), 32u);
    EXPECT_TRUE(Get("GDPRScript._consentForm.loaded").get<bool>());
    ASSERT_EQ(Get("AdsSandbox.consentForm")["active"], true);
    ASSERT_TRUE(Press("AdsSandbox.Consent"));
    Wait(1);
    EXPECT_EQ(Get("AdsSandbox.consentForm")["active"], false) << "obtained now: the reloaded form is not shown";
    EXPECT_FALSE(LogHas("Consent form failed"));
}

TEST_F(StandaloneAds, TheAppOpenControllerLoadsAfterInitialisingAndReloadsOnClose) {
    StartOnline("MainMenu");
    AddAppOpenAdController(*engine->activeScene());
    auto* controller = engine->FindObjectOfType<AppOpenAdController>();
    ASSERT_NE(controller, nullptr);
    // One frame starts the controller but leaves it no time to finish loading, so this first
    // request to show must end in the log message alone. The two seconds further down give the
    // load its time.
    Frames(1);
    controller->ShowAppOpenAd();
    EXPECT_TRUE(LogHas("The app open ad is not ready yet"));
    Wait(2);
    ASSERT_TRUE(controller->IsAdAvailable());
    EXPECT_EQ(controller->appOpenAd->adUnitId, "ca-app-pub-3940256099942544/9257395921");
    controller->ShowAppOpenAd();
    EXPECT_EQ(Showing(), "App open");
    Close();
    // An app open ad can be shown once. Being showable again 1.1 seconds after the close therefore
    // means that a new ad was loaded without another call from the test.
    Wait(1.1);
    EXPECT_TRUE(controller->appOpenAd->CanShowAd());
}

}  // namespace
}  // namespace sb::test
