/*
 * Takes the ad manager from start-up to loaded ads: Start gathers consent, its result leads to
 * InitializeAds or straight to the main menu, and InitComplete queues the first round of ad
 * requests. A coroutine watches the connection beside this and starts the networks again if they
 * were not initialised when it returns. InitializeAds can therefore run more than once, and its
 * steps have to allow for that. The life token guards the callbacks given to the primary network
 * and the consent flow, while the fallback network holds the manager itself as listener and has to
 * be told to forget it.
 */
#include "ads/MobAdsNetwork.h"

#include <fmt/format.h>

#include "ads/ConsentController.h"
#include "analytics/GameAnalytics.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/services/AdServices.h"
#include "platform/ui/Text.h"

namespace sb {

thread_local MobAdsNetwork* MobAdsNetwork::instance = nullptr;

const char* ToString(AdSizes s) { return s == AdSizes::Banner ? "Banner" : "SmartBanner"; }
const char* ToString(BannerStatus s) { return s == BannerStatus::Show ? "Show" : "Hide"; }

void AdAction::Run(const char* what) const {
    if (!fn) {
        Log::Warning(std::string("MobAdsNetwork: ") + what + " with no callback stored; nothing to call");
        return;
    }
    // If the callback stores a new one, it overwrites fn; running the copy keeps the callable and
    // its captures alive until the call returns.
    auto copy = fn;
    copy();
}

void MobAdsNetwork::Awake() { ClaimSingleInstance(instance, this); }

void MobAdsNetwork::OnDestroy() {
    life.Revoke();
    // The life token does not cover the fallback network, which was given a plain pointer to this
    // object, so the pointer is withdrawn here. That is needed only if InitializeAds registered
    // it.
    if (listening)
        if (auto* fallback = services::ExistingFallbackAds()) fallback->Forget(this);
    ReleaseSingleInstance(instance, this);
}

void MobAdsNetwork::Start() {
    auto& consent = services::PrimaryAds().Consent();
    // Where ads may already be requested, the networks start at once instead of waiting for the
    // consent round, which still runs afterwards.
    if (consent.CanRequestAds()) InitializeAds();
    InitializeAdsConsent();
    // Recorded before the watch starts, so its first pass compares against the real state and not
    // the NotReachable default.
    lastReachability = Engine::Get().device.internetReachability();
    StartCoroutine(NetworkWatch());
}

void MobAdsNetwork::InitializeAdsConsent() {
    auto done = life.Guard("Consent result", [this](services::AdError error) { OnConsentGathered(std::move(error)); });
    if (!_consentController) {
        Log::Error("MobAdsNetwork: no consent controller");
        // The missing controller is reported through the same callback as any other failure, so
        // start-up still goes on to ads or to the main menu.
        done(services::AdError("no consent controller"));
        return;
    }
    _consentController->GatherConsent(done);
}

void MobAdsNetwork::OnConsentGathered(services::AdError error) {
    if (error) {
        Log::Error("Consent error: " + *error);
        Engine::Get().prefs.SetInt(keys::Consent, 0);
    } else {
        Log::Info("Consent has been updated");
    }
    // The error does not decide this: a failed refresh still leads to InitializeAds when the
    // consent information allows requests.
    if (services::PrimaryAds().Consent().CanRequestAds())
        InitializeAds();
    else
        StartCoroutine(LoadSceneWithoutAds());
}

void MobAdsNetwork::InitializeAds() {
    auto& primary = services::PrimaryAds();
    primary.SetRaiseAdEventsOnMainThread(true);
    primary.Initialize(
        life.Guard("Ad network initialisation", [this](const std::string& status) { InitComplete(status); }));
    _gameId = FallbackGameIdAndroid;
    auto& fallback = services::FallbackAds();
    // A repeated run skips a fallback network that is already initialised; an unsupported one is
    // never given this listener, and listening then stays as it was.
    if (!fallback.IsInitialized() && fallback.IsSupported()) {
        listening = true;
        fallback.Initialize(_gameId, TestMode, this);
    }
    // The scene check limits the hand-off to the splash, so a later run, for example after the
    // connection returns in the main menu, does not load the menu again.
    if (handOffToMainMenu && Engine::Get().ActiveSceneName() == scenes::SplashScene) StartCoroutine(LoadMainMenu());
}

void MobAdsNetwork::InitComplete(std::string initstatus) {
    Log::Info("Primary ad network initialised: " + initstatus);
    // The requests are posted to the main thread, so initialized may still be false when
    // InitComplete returns. Until the posted step has run, a returning connection calls
    // InitializeAds again.
    services::PrimaryAds().RunOnMainThread(life.Guard("Ad loading after initialisation", [this] {
        initialized = true;
        RequestBannerB1();
        if (DualBannerUsed) RequestBannerB2();
        RequestCustomBanner();
        RequestInterstitial1();
        CreateAndLoadRewardedAd();
        CreateAndLoadRewardedInterstitialAd();
        LoadAppOpenAd();
    }));
}

Routine MobAdsNetwork::LoadMainMenu() {
    co_await WaitForSecondsRealtime{kHandOffSeconds};
    Engine::Get().LoadScene(scenes::MainMenu);
}

// Gives the player the same two-second wait before the main menu when consent has ended without
// permission to request ads.
Routine MobAdsNetwork::LoadSceneWithoutAds() {
    co_await WaitForSecondsRealtime{kHandOffSeconds};
    Engine::Get().LoadScene(scenes::MainMenu);
}

// Compares the connection every 5 seconds, starting at once. A change is noticed up to 5 seconds
// late, and a loss at second 1 that is repaired by second 4 falls between two checks and goes
// unseen. A switch between two connected kinds counts as a change too.
Routine MobAdsNetwork::NetworkWatch() {
    // Owned by the manager for its whole life; ends when the manager is switched off.
    while (isActiveAndEnabled()) {
        const NetworkReachability now = Engine::Get().device.internetReachability();
        if (now != lastReachability) {
            const NetworkReachability before = lastReachability;
            // Stored before OnNetworkChange runs, so the same change is handled once.
            lastReachability = now;
            OnNetworkChange(now);
            Log::Info(fmt::format("Network reachability changed from {0} to {1}", ToString(before), ToString(now)));
        }
        co_await WaitForSeconds{kNetworkWatchSeconds};
    }
}

void MobAdsNetwork::OnNetworkChange(NetworkReachability reachability) {
    if (reachability == NetworkReachability::NotReachable) {
        Log::Info("Network connection lost");
        isAdInitializedWithInternetCheck = false;
        return;
    }
    // The flag lets one return through per outage: after it is set, further changes between
    // connected kinds stop here until a loss clears it. The networks are started only if the first
    // initialisation never completed.
    if (isAdInitializedWithInternetCheck) return;
    Log::Info("Network connection is back");
    if (!initialized) InitializeAds();
    isAdInitializedWithInternetCheck = true;
}

bool MobAdsNetwork::RateUs() {
    // Analytics is optional here; the store page is opened with or without it, and the result
    // depends on OpenURL alone.
    if (auto* analytics = GameAnalytics::instance) analytics->RateUs();
    return Engine::Get().device.OpenURL("market://details?id=" + PackageName);
}

void MobAdsNetwork::SendAdEvent(const char* type, const std::string& location, const std::string& adId,
                                const std::string& provider) {
    Log::Info(fmt::format("Ad event: {0} at {1} ({2}, {3})", type, location, adId, provider));
    auto* analytics = GameAnalytics::instance;
    if (!analytics) return;
    const bool fallback = provider == services::kFallbackProvider;
    // The conversion to std::string compares the text; comparing the two char pointers would test
    // addresses. Every type other than "Interstitial" is counted as rewarded, so a new type needs
    // its own branch. For instance, "Interstitial" with the fallback provider reaches
    // FallbackIntersititalShown, and adId is passed on only for a rewarded ad of the primary
    // network.
    if (std::string(type) == "Interstitial") {
        if (fallback)
            analytics->FallbackIntersititalShown(location);
        else
            analytics->AdmobIntersititalShown(location);
    } else {
        if (fallback)
            analytics->FallbackRewardedShown(location);
        else
            analytics->AdmobRewardedShown(location, adId);
    }
}

// Tells only that the network is initialised, not that an ad is loaded for a placement.
bool MobAdsNetwork::FallbackReady() const { return services::FallbackAds().IsInitialized(); }

// Each name is a literal separate from its member, so renaming a member does not change the name
// it is registered under.
void MobAdsNetwork::Reflect(Reflector& r) {
    r.Field("interstitial1", interstitial1);
    r.Field("bannerViewB1", bannerViewB1);
    r.Field("bannerViewB2", bannerViewB2);
    r.Field("customBannerView", customBannerView);
    r.Field("rewardedAd", rewardedAd);
    r.Field("rewardedInterstitialAd", rewardedInterstitialAd);
    r.Field("appOpenAd", appOpenAd);
    r.Field("_consentController", _consentController);
    r.Field("PackageName", PackageName);
    r.Field("initialized", initialized);
    r.Field("DualBannerUsed", DualBannerUsed);
    r.Field("bannerTypeB1", bannerTypeB1);
    r.Field("bannerTypeB2", bannerTypeB2);
    r.Field("bannerPositionB1", bannerPositionB1);
    r.Field("bannerPositionB2", bannerPositionB2);
    r.Field("statusBannerB1", statusBannerB1);
    r.Field("statusBannerB2", statusBannerB2);
    r.Field("Admob_BannerB1", Admob_BannerB1);
    r.Field("Admob_BannerB2", Admob_BannerB2);
    r.Field("customBannerPosition", customBannerPosition);
    r.Field("statusCustomBanner", statusCustomBanner);
    r.Field("Admob_CustomBanner", Admob_CustomBanner);
    r.Field("Admob_Interstitial1", Admob_Interstitial1);
    r.Field("Admob_Rewarded", Admob_Rewarded);
    r.Field("RewardedInterstitialUsed", RewardedInterstitialUsed);
    r.Field("Admob_RewardedInterstitial", Admob_RewardedInterstitial);
    r.Field("AppOpenRequiredOnPauseApp", AppOpenRequiredOnPauseApp);
    r.Field("AdmobAppOpen", AdmobAppOpen);
    r.Field("TestMode", TestMode);
    r.Field("FallbackGameIdAndroid", FallbackGameIdAndroid);
    r.Field("_gameId", _gameId);
    r.Field("InterstitialPlacementId", InterstitialPlacementId);
    r.Field("RewardedPlacementId", RewardedPlacementId);
    r.Field("interstitialAdLocation", interstitialAdLocation);
    r.Field("rewardedAdLocation", rewardedAdLocation);
    r.Field("isAdRunning", isAdRunning);
    r.Field("isAdClosed", isAdClosed);
    r.Field("isAppOpenRunning", isAppOpenRunning);
    r.Field("isAdLoad", isAdLoad);
    r.Field("AdPanal", AdPanal);
    r.Field("counter", counter);
    r.Field("TimeCounter", TimeCounter);
    r.Field("lastReachability", lastReachability);
    r.Field("isAdInitializedWithInternetCheck", isAdInitializedWithInternetCheck);
    r.Field("isRewardedAdLoaded", isRewardedAdLoaded);
    r.Field("isRewardedInterstitialAdLoaded", isRewardedInterstitialAdLoaded);
    r.Field("successAction", successAction);
    r.Field("failAction", failAction);
    r.Field("handOffToMainMenu", handOffToMainMenu);
    r.Field("life", life);
    r.Field("listening", listening);
    // The rewarded show methods, which take callbacks, are not among these operations; the load
    // methods for both rewarded formats are.
    r.Operation("InitializeAds", this, &MobAdsNetwork::InitializeAds);
    r.Operation("InitComplete", this, &MobAdsNetwork::InitComplete);
    r.Operation("RateUs", this, &MobAdsNetwork::RateUs);
    r.Operation("ShowBanner", this, &MobAdsNetwork::ShowBanner);
    r.Operation("HideBanner", this, &MobAdsNetwork::HideBanner);
    r.Operation("RemoveBanner", this, &MobAdsNetwork::RemoveBanner);
    r.Operation("ShowBannerB2", this, &MobAdsNetwork::ShowBannerB2);
    r.Operation("HideBannerB2", this, &MobAdsNetwork::HideBannerB2);
    r.Operation("RemoveBannerB2", this, &MobAdsNetwork::RemoveBannerB2);
    r.Operation("ShowCustomBanner", this, &MobAdsNetwork::ShowCustomBanner);
    r.Operation("HideCustomBanner", this, &MobAdsNetwork::HideCustomBanner);
    r.Operation("RequestCustomBanner", this, &MobAdsNetwork::RequestCustomBanner);
    r.Operation("ShowInterstitial", this, &MobAdsNetwork::ShowInterstitial);
    r.Operation("RequestInterstitial1", this, &MobAdsNetwork::RequestInterstitial1);
    r.Operation("LoadFallbackInterstitial", this, &MobAdsNetwork::LoadFallbackInterstitial);
    r.Operation("LoadAppOpenAd", this, &MobAdsNetwork::LoadAppOpenAd);
    r.Operation("ShowAppOpenAd", this, &MobAdsNetwork::ShowAppOpenAd);
    r.Operation("CreateAndLoadRewardedAd", this, &MobAdsNetwork::CreateAndLoadRewardedAd);
    r.Operation("CreateAndLoadRewardedInterstitialAd", this, &MobAdsNetwork::CreateAndLoadRewardedInterstitialAd);
    r.Operation("LoadFallbackRewarded", this, &MobAdsNetwork::LoadFallbackRewarded);
}

}  // namespace sb
