// What the game needs of its primary ad network: initialisation, consent information and the
// consent form, ad requests, banner views and the full-screen formats (interstitial, rewarded,
// rewarded interstitial, app-open) with their event callbacks.
//
// Every callback is delivered on the main thread, inside a frame, never from within the call that
// asked for it. An ad handle is single use: once shown it can no longer be shown. A handle may be
// destroyed from inside one of its own callbacks; nothing is delivered for it afterwards.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sb::services {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ToString(ConsentStatus s);

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* ToString(AdPosition p);

enum class BannerSize { Standard, Smart, MediumRectangle };

// An error text, or nothing on success.
using AdError = std::optional<std::string>;

struct AdRequest {
    std::vector<std::string> keywords;
};

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// The events every full-screen ad raises. Handlers left empty are not called.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
    // The network's description of the response that served this ad.
    virtual std::string ResponseInfo() const = 0;

    std::string adUnitId;

    std::function<void(int64_t valueMicros, const std::string& currencyCode)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const std::string& error)> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

// Rewarded formats: `onUserEarnedReward` runs when the player has watched long enough, before
// the ad is closed; an ad closed earlier earns nothing.
class RewardedAd : public FullScreenAd {
public:
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

// A banner view: created hidden-until-loaded; once loaded it is on screen unless hidden.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Takes the view off the screen for good; later calls on it do nothing.
    virtual void Destroy() = 0;

    std::string adUnitId;
    bool visible = false;  // on screen now, as the network keeps it
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const std::string& error)> OnBannerAdLoadFailed;
};

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form; `onDismissed` runs once when the player has answered (or it failed).
    virtual void Show(std::function<void(AdError)> onDismissed) = 0;
};

class ConsentInformation {
public:
    virtual ~ConsentInformation() = default;
    virtual ConsentStatus Status() const = 0;
    // Whether ads may be requested now (consent obtained or not required).
    virtual bool CanRequestAds() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void Update(const ConsentRequestParameters& parameters, std::function<void(AdError)> onUpdated) = 0;
    virtual void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, AdError)> onLoaded) = 0;
};

template <class Ad>
using AdLoaded = std::function<void(std::shared_ptr<Ad>, AdError)>;

class PrimaryAdNetwork {
public:
    virtual ~PrimaryAdNetwork() = default;
    virtual void SetRaiseAdEventsOnMainThread(bool value) = 0;
    // `onComplete` receives the adapters' status text.
    virtual void Initialize(std::function<void(const std::string& status)> onComplete) = 0;
    virtual bool IsInitialized() const = 0;
    // Runs `action` on the main thread in the next frame.
    virtual void RunOnMainThread(std::function<void()> action) = 0;
    virtual ConsentInformation& Consent() = 0;

    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, BannerSize size,
                                                         AdPosition position) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  AdLoaded<InterstitialAd> onLoaded) = 0;
    virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request, AdLoaded<RewardedAd> onLoaded) = 0;
    virtual void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                          AdLoaded<RewardedInterstitialAd> onLoaded) = 0;
    virtual void LoadAppOpen(const std::string& adUnitId, const AdRequest& request, AdLoaded<AppOpenAd> onLoaded) = 0;
};

}  // namespace sb::services
