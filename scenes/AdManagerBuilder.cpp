/*
 * Creates the ad objects of a scene and fills them from ads.json. The functions that read settings
 * open their own SceneKit on that file, make a root object, attach the component and copy the
 * values onto it. For the manager, Configure does the copying: a key that is absent keeps the
 * component's default, and a flag, position or status that does not parse is reported under its
 * dotted path and leaves the field alone. None of them asks the kit for its verdict, so an object
 * is made even when a setting was reported.
 */
#include "scenes/AdManagerBuilder.h"

#include "ads/AppOpenAdController.h"
#include "ads/ConsentController.h"
#include "ads/GDPRScript.h"
#include "ads/MobAdsNetwork.h"
#include "analytics/RemoteAdSwitches.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/services/AdServices.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"

namespace sb {
namespace {
// Compares the name with the text of each enum value from 0 to Center. Center must therefore stay
// the last position and the values must have no gaps; one added after it would not be found. On
// failure `out` keeps its old value.
bool ParsePosition(const std::string& name, AdPosition& out) {
    for (int i = 0; i <= static_cast<int>(AdPosition::Center); ++i)
        if (name == services::ToString(static_cast<AdPosition>(i))) return out = static_cast<AdPosition>(i), true;
    return false;
}

// One lambda per kind of setting. The JSON keys equal the field names, so renaming a field here
// means changing the settings file as well.
void Configure(SceneKit& kit, MobAdsNetwork& ads) {
    const Json& m = kit.Member("manager");
    auto text = [&](const char* name, std::string& field) {
        if (m.contains(name)) field = kit.String(m, name, std::string("manager.") + name);
    };
    auto flag = [&](const char* name, bool& field) {
        if (!m.contains(name)) return;
        if (m[name].is_boolean())
            field = m[name].get<bool>();
        else
            kit.Error(std::string("manager.") + name, "must be true or false");
    };
    auto position = [&](const char* name, AdPosition& field) {
        if (m.contains(name) && !ParsePosition(kit.String(m, name, std::string("manager.") + name), field))
            kit.Error(std::string("manager.") + name, "must name an ad position (Top, Bottom, TopLeft, ...)");
    };
    auto status = [&](const char* name, BannerStatus& field) {
        if (!m.contains(name)) return;
        const std::string v = kit.String(m, name, std::string("manager.") + name);
        if (v == "Show")
            field = BannerStatus::Show;
        else if (v == "Hide")
            field = BannerStatus::Hide;
        else
            kit.Error(std::string("manager.") + name, "must be Show or Hide");
    };
    // The file holds the enum's own number, so reordering AdSizes would change what existing
    // settings mean.
    auto size = [&](const char* name, AdSizes& field) {
        if (m.contains(name)) field = static_cast<AdSizes>(kit.Int(m, name, std::string("manager.") + name));
    };
    text("PackageName", ads.PackageName);
    flag("DualBannerUsed", ads.DualBannerUsed);
    size("bannerTypeB1", ads.bannerTypeB1);
    size("bannerTypeB2", ads.bannerTypeB2);
    position("bannerPositionB1", ads.bannerPositionB1);
    position("bannerPositionB2", ads.bannerPositionB2);
    status("statusBannerB1", ads.statusBannerB1);
    status("statusBannerB2", ads.statusBannerB2);
    text("Admob_BannerB1", ads.Admob_BannerB1);
    text("Admob_BannerB2", ads.Admob_BannerB2);
    position("customBannerPosition", ads.customBannerPosition);
    status("statusCustomBanner", ads.statusCustomBanner);
    text("Admob_CustomBanner", ads.Admob_CustomBanner);
    text("Admob_Interstitial1", ads.Admob_Interstitial1);
    text("Admob_Rewarded", ads.Admob_Rewarded);
    flag("RewardedInterstitialUsed", ads.RewardedInterstitialUsed);
    text("Admob_RewardedInterstitial", ads.Admob_RewardedInterstitial);
    flag("AppOpenRequiredOnPauseApp", ads.AppOpenRequiredOnPauseApp);
    text("AdmobAppOpen", ads.AdmobAppOpen);
    flag("TestMode", ads.TestMode);
    text("FallbackGameIdAndroid", ads.FallbackGameIdAndroid);
    text("InterstitialPlacementId", ads.InterstitialPlacementId);
    text("RewardedPlacementId", ads.RewardedPlacementId);
}
}  // namespace

MobAdsNetwork* AddAdManager(Scene& scene, bool pastSplash) {
    SceneKit kit(scene, "ads.json");
    GameObject* root = scene.CreateRoot("MobAdsNetwork");
    auto* ads = root->AddComponent<MobAdsNetwork>();
    ads->_consentController = root->AddComponent<ConsentController>();
    Configure(kit, *ads);
    // The panel is a child of the manager, so that it survives with it into the loading scene.
    ads->AdPanal = kit.BuildLayout(kit.Member("panel"), root);
    // Found by its path from the root, so this must follow the building of the panel, and the
    // layout has to keep the names AdPanal and TimeCounter.
    ads->TimeCounter = kit.Get<Text>("MobAdsNetwork/AdPanal/TimeCounter");
    // The two startup cases differ here alone: a run from the splash hands off to the main menu
    // and leaves consent to be settled, a later start does neither.
    ads->handOffToMainMenu = !pastSplash;
    if (pastSplash) services::AssumeConsentGivenBefore();
    return ads;
}

void AddRemoteAdSwitches(Scene& scene) { scene.CreateRoot("RemoteAdSwitches")->AddComponent<RemoteAdSwitches>(); }

void AddGDPRScript(Scene& scene) {
    SceneKit kit(scene, "ads.json");
    auto* gdpr = scene.CreateRoot("GDPRScript")->AddComponent<GDPRScript>();
    gdpr->testDeviceHashedId = kit.String(kit.Member("gdpr"), "testDeviceHashedId", "gdpr.testDeviceHashedId");
}

void AddAppOpenAdController(Scene& scene) {
    SceneKit kit(scene, "ads.json");
    auto* controller = scene.CreateRoot("AppOpenAdController")->AddComponent<AppOpenAdController>();
    // The ad unit is optional and keeps the controller's default when absent, whereas
    // AddGDPRScript reads its device id without such a test.
    const Json& settings = kit.Member("appOpenController");
    if (settings.contains("_adUnitId"))
        controller->_adUnitId = kit.String(settings, "_adUnitId", "appOpenController._adUnitId");
}

}  // namespace sb
