// The game's one ad manager, reached through `instance`: consent and start-up of the two ad
// networks, the hand-off from the splash to the main menu, the network watch, the three banners,
// the interstitial with its count-down panel, the app-open ad and the rewarded formats. It owns
// every ad handle it stores and destroys a handle before replacing it. It is also the fallback
// network's listener.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ads/LifeToken.h"
#include "platform/device/Device.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/services/FallbackAdNetwork.h"
#include "platform/services/PrimaryAdNetwork.h"

namespace sb {

class ConsentController;
class Text;

enum class AdSizes : int32_t { Banner = 0, SmartBanner = 1 };
const char* ToString(AdSizes s);
enum class BannerStatus : int32_t { Show = 0, Hide = 1 };
const char* ToString(BannerStatus s);
using AdPosition = services::AdPosition;

// An ad handle as the manager holds it; its view shows the ad unit (empty when there is none).
template <class Ad>
struct AdHandle {
    std::shared_ptr<Ad> ad;
    Ad* operator->() const { return ad.get(); }
    explicit operator bool() const { return static_cast<bool>(ad); }
    void Reflect(Reflector& r) {
        if (!ad) return;
        if constexpr (requires { ad->adUnitId; }) r.Field("adUnitId", ad->adUnitId);
        if constexpr (requires { ad->visible; }) r.Field("visible", ad->visible);
    }
};

// A stored callback without arguments; its view says whether one is set.
struct AdAction {
    std::function<void()> fn;
    bool set = false;
    AdAction& operator=(std::function<void()> f) {
        fn = std::move(f);
        set = static_cast<bool>(fn);
        return *this;
    }
    // Runs a copy (the callback may store a new one); with none stored, logs and does nothing.
    void Run(const char* what) const;
    void Reflect(Reflector& r) { r.Field("set", set); }
};

class MobAdsNetwork final : public Component, public services::FallbackAdListener {
    SB_COMPONENT(MobAdsNetwork)
public:
    static thread_local MobAdsNetwork* instance;

    AdHandle<services::InterstitialAd> interstitial1;
    AdHandle<services::BannerView> bannerViewB1;
    AdHandle<services::BannerView> bannerViewB2;
    AdHandle<services::BannerView> customBannerView;
    AdHandle<services::RewardedAd> rewardedAd;
    AdHandle<services::RewardedInterstitialAd> rewardedInterstitialAd;
    AdHandle<services::AppOpenAd> appOpenAd;
    ConsentController* _consentController = nullptr;
    std::string PackageName;
    bool initialized = false;
    bool DualBannerUsed = false;
    AdSizes bannerTypeB1 = AdSizes::Banner;
    AdSizes bannerTypeB2 = AdSizes::Banner;
    AdPosition bannerPositionB1 = AdPosition::Top;
    AdPosition bannerPositionB2 = AdPosition::Top;
    BannerStatus statusBannerB1 = BannerStatus::Show;
    BannerStatus statusBannerB2 = BannerStatus::Show;
    std::string Admob_BannerB1 = "ca-app-pub-3940256099942544/6300978111";
    std::string Admob_BannerB2 = "ca-app-pub-3940256099942544/6300978111";
    AdPosition customBannerPosition = AdPosition::Top;
    BannerStatus statusCustomBanner = BannerStatus::Show;
    std::string Admob_CustomBanner = "ca-app-pub-3940256099942544/6300978111";
    std::string Admob_Interstitial1 = "ca-app-pub-3940256099942544/1033173712";
    std::string Admob_Rewarded = "ca-app-pub-3940256099942544/5224354917";
    bool RewardedInterstitialUsed = false;
    std::string Admob_RewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
    bool AppOpenRequiredOnPauseApp = false;
    std::string AdmobAppOpen = "ca-app-pub-3940256099942544/3419835294";
    bool TestMode = false;
    std::string FallbackGameIdAndroid;
    std::string _gameId;
    std::string InterstitialPlacementId = "Interstitial_Android";
    std::string RewardedPlacementId = "Rewarded_Android";
    std::string interstitialAdLocation;
    std::string rewardedAdLocation;
    bool isAdRunning = false;
    bool isAdClosed = false;
    bool isAppOpenRunning = false;
    bool isAdLoad = false;
    GameObject* AdPanal = nullptr;
    int32_t counter = 0;
    Text* TimeCounter = nullptr;
    NetworkReachability lastReachability = NetworkReachability::NotReachable;
    bool isAdInitializedWithInternetCheck = false;
    bool isRewardedAdLoaded = false;
    bool isRewardedInterstitialAdLoaded = false;
    AdAction successAction;
    AdAction failAction;

    // Start-up and the network watch.
    void InitializeAds();
    void InitComplete(std::string initstatus);
    // True when the store page opened.
    bool RateUs();
    services::AdRequest CreateAdRequest() const { return {}; }

    // Banners.
    void ShowBanner();
    void HideBanner();
    void RemoveBanner();
    void ShowBannerB2();
    void HideBannerB2();
    void RemoveBannerB2();
    void ShowCustomBanner();
    void HideCustomBanner();
    void RequestCustomBanner();

    // Interstitial and app-open ads.
    void ShowInterstitial(std::string adLocation);
    void RequestInterstitial1();
    void LoadFallbackInterstitial();
    void LoadAppOpenAd();
    void ShowAppOpenAd();

    // Rewarded ads: exactly one of the callbacks of the latest request runs in the normal paths.
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail, std::string adLocation);
    void ShowRewardedInterstitialAd(std::function<void()> Success, std::function<void()> Fail, std::string adLocation);
    void CreateAndLoadRewardedAd();
    void CreateAndLoadRewardedInterstitialAd();
    void LoadFallbackRewarded();

    // Set by the builder for a run that starts past the splash: no hand-off to the main menu.
    bool handOffToMainMenu = true;

    void Awake() override;
    void Start() override;
    // Takes down the banners whose switch is off once the remote values have arrived.
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void Reflect(Reflector& r) override;

    // The fallback network's results.
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnFailedToLoad(const std::string& placementId, const std::string& error, const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, services::ShowCompletionState state) override;
    void OnShowFailure(const std::string& placementId, const std::string& error, const std::string& message) override;

    static constexpr float kHandOffSeconds = 2.f;
    static constexpr float kNetworkWatchSeconds = 5.f;

private:
    void InitializeAdsConsent();
    void OnConsentGathered(services::AdError error);
    Routine LoadMainMenu();
    Routine LoadSceneWithoutAds();
    Routine NetworkWatch();
    void OnNetworkChange(NetworkReachability reachability);

    void RequestBannerB1();
    void RequestBannerB2();
    void BannerAdLoaded();
    void BannerAdLoaded2();
    void CustomBannerAdLoaded();
    void HideSwitchedOffBanners();

    Routine DelayFOrAd();
    // Hides the count-down panel when the interstitial asked for never came on screen (a network
    // that answers neither opened nor failed): `attempt` is the panel's showing it watches.
    Routine AdPanalWatch(uint64_t attempt);
    uint64_t adPanalAttempt = 0;
    static constexpr float kAdOpenSeconds = 5.f;
    void SetAdPanal(bool shown);
    // The handlers every full-screen format only logs: paid, impression, click, opened, failed.
    void LogAdEvents(services::FullScreenAd& ad, const std::string& kind);
    void RegisterInterstitialHandlers(services::InterstitialAd& ad);
    void RegisterAppOpenHandlers(services::AppOpenAd& ad);
    void RegisterRewardedHandlers(services::RewardedAd& ad);
    void RegisterRewardedInterstitialHandlers(services::RewardedInterstitialAd& ad);
    void SendAdEvent(const char* type, const std::string& location, const std::string& adId,
                     const std::string& provider);
    bool FallbackReady() const;

    LifeToken life;
    bool listening = false;         // registered with the fallback network as its listener
    bool switchesHonoured = false;  // the banners have been matched to the remote values
};

}  // namespace sb
