// The full-screen formats: the interstitial with its count-down panel and the fallback network's
// interstitial placement, the app-open ad on a return to the foreground, and the rewarded ad, the
// rewarded interstitial and the fallback rewarded placement, tried in that order.
#include <exception>

#include <fmt/format.h>

#include "ads/MobAdsNetwork.h"
#include "analytics/GameAnalytics.h"
#include "analytics/RemoteAdSwitches.h"
#include "core/SceneNames.h"
#include "menus/LoadingScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/Log.h"
#include "platform/services/AdServices.h"
#include "platform/ui/Text.h"

namespace sb {
namespace {
// Calls Destroy on the held ad and then empties the handle; dropping the pointer alone would leave
// that call out. An empty handle is skipped, so the load methods can call this before their first
// ad and again when an answer arrives.
template <class Ad>
void DestroyHandle(AdHandle<Ad>& handle) {
    if (!handle) return;
    handle->Destroy();
    handle.ad.reset();
}

std::string Why(const services::AdError& error) { return error ? *error : std::string("no ad"); }
}  // namespace

// Hiding as well as showing takes a new attempt number, even when there is no panel object. That
// is how an older AdPanalWatch learns that it is out of date: if showing makes the number 5 and
// the close handler's hide makes it 6, the watch started with 5 ends without touching the panel.
void MobAdsNetwork::SetAdPanal(bool shown) {
    ++adPanalAttempt;
    if (AdPanal) AdPanal->SetActive(shown);
}

// Takes down a panel that no ad event has dealt with. DelayFOrAd starts it right after Show with
// the number current at that moment, so it can act on that showing alone.
Routine MobAdsNetwork::AdPanalWatch(uint64_t attempt) {
    // Real time passes only while the game runs: an ad on screen holds this wait until it
    // closes, and its close handler has hidden the panel by then.
    co_await WaitForSecondsRealtime{kAdOpenSeconds};
    if (attempt != adPanalAttempt || !AdPanal || !AdPanal->activeSelf()) co_return;
    Log::Warning("The interstitial never came on screen; its count-down panel was taken down");
    SetAdPanal(false);
    isAdLoad = false;
}

// ---- interstitial -----------------------------------------------------------------------------

void MobAdsNetwork::RequestInterstitial1() {
    DestroyHandle(interstitial1);
    services::PrimaryAds().LoadInterstitial(
        Admob_Interstitial1, CreateAdRequest(),
        life.Guard("Interstitial load", [this](std::shared_ptr<services::InterstitialAd> ad, services::AdError error) {
            if (ad && !error) {
                // Two loads in flight may both answer: the older ad is released properly.
                DestroyHandle(interstitial1);
                interstitial1.ad = ad;
                isAdLoad = true;
                RegisterInterstitialHandlers(*ad);
                return;
            }
            isAdRunning = false;
            Log::Error("Interstitial ad failed to load: " + Why(error));
            isAdLoad = false;
        }));
}

// Gives an ad handlers that do nothing but log. The Register methods call this first and then
// assign their own failure and close handlers; in the other order the log-only failure handler
// would replace the one that resets the flags and reloads. The kind is captured by value because
// the handlers run after this call has returned.
void MobAdsNetwork::LogAdEvents(services::FullScreenAd& ad, const std::string& kind) {
    ad.OnAdPaid = life.Guard(kind + " paid", [kind](int64_t value, const std::string& currency) {
        Log::Info(fmt::format("{0} ad paid {1} {2}", kind, value, currency));
    });
    ad.OnAdImpressionRecorded =
        life.Guard(kind + " impression", [kind] { Log::Info(kind + " ad recorded an impression"); });
    ad.OnAdClicked = life.Guard(kind + " click", [kind] { Log::Info(kind + " ad was clicked"); });
    ad.OnAdFullScreenContentOpened =
        life.Guard(kind + " opened", [kind] { Log::Info(kind + " ad full screen content opened"); });
    ad.OnAdFullScreenContentFailed = life.Guard(kind + " failure", [kind](const std::string& error) {
        Log::Error(kind + " ad failed to open full screen content: " + error);
    });
}

void MobAdsNetwork::RegisterInterstitialHandlers(services::InterstitialAd& ad) {
    LogAdEvents(ad, "Interstitial");
    // An ad that fails to show never leaves its count-down panel over the scene: the failure
    // ends the ad as a close would, without the close's event.
    ad.OnAdFullScreenContentFailed = life.Guard("Interstitial failure", [this](const std::string& error) {
        Log::Error("Interstitial ad failed to open full screen content: " + error);
        SetAdPanal(false);
        isAdLoad = false;
        isAdRunning = false;
        RequestInterstitial1();
    });
    // The next ad is requested at once, so that it has the time until the next showing to load.
    // isAdClosed makes OnApplicationPause let one return to the foreground pass without an
    // app-open ad, and the event carries the location that ShowInterstitial stored.
    ad.OnAdFullScreenContentClosed = life.Guard("Interstitial closed", [this] {
        Log::Info("Interstitial ad full screen content closed");
        RequestInterstitial1();
        SetAdPanal(false);
        isAdLoad = false;
        isAdRunning = false;
        isAdClosed = true;
        SendAdEvent("Interstitial", interstitialAdLocation, "0", "Admob");
    });
}

void MobAdsNetwork::LoadFallbackInterstitial() {
    listening = true;
    services::FallbackAds().Load(InterstitialPlacementId, this);
}

// Decides whether a count-down starts; the ad itself is shown by DelayFOrAd. The remote switch and
// a network connection are needed before either network's ad is considered, and a missing
// RemoteAdSwitches counts as switched off. When the previous scene was the main menu, no panel or
// ad is shown, whatever is loaded.
void MobAdsNetwork::ShowInterstitial(std::string adLocation) {
    interstitialAdLocation = adLocation;
    auto* switches = RemoteAdSwitches::instance;
    const bool online = Engine::Get().device.internetReachability() != NetworkReachability::NotReachable;
    if (switches && switches->ReturnInterstitialState() && online) {
        if ((interstitial1 && interstitial1->CanShowAd()) || FallbackReady()) {
            // From 3, DelayFOrAd shows 3, 2, 1 and 0 with a second after each, so the ad is asked
            // for about four seconds after the panel appears.
            counter = 3;
            isAdLoad = true;
        }
    } else {
        isAdLoad = false;
    }
    if (LoadingScene::PreviousSceneName != scenes::MainMenu) {
        if (isAdLoad) {
            SetAdPanal(true);
            StartCoroutine(DelayFOrAd());
        } else {
            SetAdPanal(false);
        }
    } else {
        SetAdPanal(false);
        isAdLoad = false;
    }
}

// Counts down, then looks at both networks again, since an ad that was ready when the panel opened
// may no longer be so at the end. The primary ad is preferred, then the fallback's; with neither,
// the panel goes and both are loaded for a later call. The count ends at -1, so counter must be
// set again before the next count-down.
Routine MobAdsNetwork::DelayFOrAd() {
    while (counter >= 0) {
        if (TimeCounter) TimeCounter->text = fmt::format("Showing Ad After : {0}", counter);
        --counter;
        co_await WaitForSeconds{1.f};
    }
    RunGuardedOr(
        [&] {
            if (interstitial1 && interstitial1->CanShowAd()) {
                // The panel stays until the ad's close or failure handler hides it, or the
                // watch finds that no ad ever came.
                interstitial1->Show();
                // Should the failure handler run inside Show, it has already hidden the panel and
                // raised the number; the watch then gets the newer number and ends because the
                // panel is inactive.
                StartCoroutine(AdPanalWatch(adPanalAttempt));
            } else if (FallbackReady()) {
                // Set before Show, so that the return to the foreground after the fallback ad
                // brings no app-open ad. The flag outlasts a resume during that ad, because
                // OnApplicationPause tests isAdRunning before it consumes isAdClosed.
                isAdClosed = true;
                listening = true;
                services::FallbackAds().Show(InterstitialPlacementId, this);
                StartCoroutine(AdPanalWatch(adPanalAttempt));
                RequestInterstitial1();
            } else {
                SetAdPanal(false);
                isAdLoad = false;
                LoadFallbackInterstitial();
                RequestInterstitial1();
            }
        },
        [&](const char* error) {
            // A network that throws shows nothing: the panel goes with the attempt.
            Log::Error(std::string("Showing the interstitial: ") + error);
            SetAdPanal(false);
            isAdLoad = false;
            isAdRunning = false;
        });
}

// ---- app-open ---------------------------------------------------------------------------------

void MobAdsNetwork::LoadAppOpenAd() {
    DestroyHandle(appOpenAd);
    services::PrimaryAds().LoadAppOpen(
        AdmobAppOpen, services::AdRequest{},
        life.Guard("App open load", [this](std::shared_ptr<services::AppOpenAd> ad, services::AdError error) {
            if (!ad || error) {
                // A failure leaves the handle empty and starts no retry here; the next
                // ShowAppOpenAd finds no ad and begins another load.
                Log::Error("App open ad failed to load: " + Why(error));
                return;
            }
            Log::Info("App open ad loaded");
            DestroyHandle(appOpenAd);
            appOpenAd.ad = ad;
            RegisterAppOpenHandlers(*ad);
        }));
}

// The opened and failure handlers set by LogAdEvents are both replaced, so that isAppOpenRunning
// is true from opening until close or failure. While it is true, OnApplicationPause does not ask
// for another app-open ad.
void MobAdsNetwork::RegisterAppOpenHandlers(services::AppOpenAd& ad) {
    LogAdEvents(ad, "App open");
    ad.OnAdFullScreenContentOpened = life.Guard("App open opened", [this] {
        Log::Info("App open ad full screen content opened");
        isAppOpenRunning = true;
    });
    ad.OnAdFullScreenContentFailed = life.Guard("App open failure", [this](const std::string& error) {
        Log::Error("App open ad failed to open full screen content: " + error);
        isAppOpenRunning = false;
        LoadAppOpenAd();
    });
    ad.OnAdFullScreenContentClosed = life.Guard("App open closed", [this] {
        Log::Info("App open ad full screen content closed");
        isAppOpenRunning = false;
        LoadAppOpenAd();
        if (auto* analytics = GameAnalytics::instance) analytics->AdmobOpenAppShown();
    });
}

// Shows an ad only if one is already loaded. Otherwise it starts a load and shows nothing this
// time, so the ad can serve a later return rather than appear late over the game.
void MobAdsNetwork::ShowAppOpenAd() {
    auto* switches = RemoteAdSwitches::instance;
    if (!switches || !switches->ReturnAppOpenState()) return;
    if (appOpenAd && appOpenAd->CanShowAd())
        appOpenAd->Show();
    else
        LoadAppOpenAd();
}

void MobAdsNetwork::OnApplicationPause(bool paused) {
    if (paused) return;
    if (!AppOpenRequiredOnPauseApp || isAdRunning) return;
    // The flag covers one resume: the first after an ad closes clears it and shows nothing, and
    // the second may show an app-open ad.
    if (isAdClosed) {
        isAdClosed = false;
        return;
    }
    if (!isAppOpenRunning) ShowAppOpenAd();
}

// ---- rewarded ---------------------------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    // As with the interstitial, the handle is empty from here until the load answers.
    // isRewardedAdLoaded is not cleared, which is why ShowRewardedAd also asks the ad itself with
    // CanShowAd.
    DestroyHandle(rewardedAd);
    services::PrimaryAds().LoadRewarded(
        Admob_Rewarded, CreateAdRequest(),
        life.Guard("Rewarded load", [this](std::shared_ptr<services::RewardedAd> ad, services::AdError error) {
            if (ad && !error) {
                DestroyHandle(rewardedAd);
                rewardedAd.ad = ad;
                isRewardedAdLoaded = true;
                RegisterRewardedHandlers(*ad);
                return;
            }
            Log::Error("Rewarded ad failed to load: " + Why(error));
            isRewardedAdLoaded = false;
            isAdRunning = false;
        }));
}

void MobAdsNetwork::CreateAndLoadRewardedInterstitialAd() {
    DestroyHandle(rewardedInterstitialAd);
    services::PrimaryAds().LoadRewardedInterstitial(
        Admob_RewardedInterstitial, CreateAdRequest(),
        life.Guard("Rewarded interstitial load",
                   [this](std::shared_ptr<services::RewardedInterstitialAd> ad, services::AdError error) {
                       if (ad && !error) {
                           DestroyHandle(rewardedInterstitialAd);
                           rewardedInterstitialAd.ad = ad;
                           isRewardedInterstitialAdLoaded = true;
                           RegisterRewardedInterstitialHandlers(*ad);
                           return;
                       }
                       Log::Error("Rewarded interstitial ad failed to load: " + Why(error));
                       isRewardedInterstitialAdLoaded = false;
                   }));
}

// A failure to show tells the caller through failAction before the next ad is requested. A close
// runs neither action: the reward comes through the callback that ShowRewardedAd gives to Show.
void MobAdsNetwork::RegisterRewardedHandlers(services::RewardedAd& ad) {
    LogAdEvents(ad, "Rewarded");
    ad.OnAdFullScreenContentFailed = life.Guard("Rewarded failure", [this](const std::string& error) {
        Log::Error("Rewarded ad failed to open full screen content: " + error);
        isAdRunning = false;
        failAction.Run("rewarded failure");
        CreateAndLoadRewardedAd();
    });
    ad.OnAdFullScreenContentClosed = life.Guard("Rewarded closed", [this] {
        Log::Info("Rewarded ad full screen content closed");
        CreateAndLoadRewardedAd();
        isAdRunning = false;
        isAdClosed = true;
        SendAdEvent("Reward", rewardedAdLocation, "Rewarded", "Admob");
    });
}

void MobAdsNetwork::RegisterRewardedInterstitialHandlers(services::RewardedInterstitialAd& ad) {
    LogAdEvents(ad, "Rewarded interstitial");
    ad.OnAdFullScreenContentFailed = life.Guard("Rewarded interstitial failure", [this](const std::string& error) {
        Log::Error("Rewarded interstitial ad failed to open full screen content: " + error);
        isAdRunning = false;
        failAction.Run("rewarded interstitial failure");
        CreateAndLoadRewardedInterstitialAd();
    });
    // Its close counts as an ad just closed, as with every other format: the resume notice that
    // follows shows no app-open ad on top of it.
    ad.OnAdFullScreenContentClosed = life.Guard("Rewarded interstitial closed", [this] {
        Log::Info("Rewarded interstitial ad full screen content closed");
        isAdRunning = false;
        isAdClosed = true;
        CreateAndLoadRewardedInterstitialAd();
        SendAdEvent("Reward", rewardedAdLocation, "RewardedInterstitial", "Admob");
    });
}

void MobAdsNetwork::LoadFallbackRewarded() {
    listening = true;
    services::FallbackAds().Load(RewardedPlacementId, this);
}

// The location and both actions are stored before anything is tried, because the reward, failure
// and close handlers run later and read them from the members. One set is held, so a new request
// replaces the actions of an earlier one.
void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail, std::string adLocation) {
    rewardedAdLocation = adLocation;
    successAction = Success;
    failAction = Fail;
    RunGuarded("Showing a rewarded ad", [&] {
        // Example: the flag is true, CanShowAd is false and RewardedInterstitialUsed is false.
        // Neither return is taken, control falls to the fallback network, and if that has nothing
        // the fail action runs and a new rewarded ad is requested. With RewardedInterstitialUsed
        // true the request passes to ShowRewardedInterstitialAd, which makes its own fallback and
        // failure choices.
        if (isRewardedAdLoaded) {
            if (rewardedAd && rewardedAd->CanShowAd()) {
                rewardedAd->Show(
                    life.Guard("Reward", [this](const services::Reward&) { successAction.Run("reward"); }));
                return;
            }
            if (RewardedInterstitialUsed) {
                ShowRewardedInterstitialAd(successAction.fn, failAction.fn, rewardedAdLocation);
                return;
            }
        } else if (RewardedInterstitialUsed) {
            ShowRewardedInterstitialAd(Success, Fail, adLocation);
            return;
        }
        if (FallbackReady()) {
            isAdClosed = true;
            listening = true;
            services::FallbackAds().Show(RewardedPlacementId, this);
            return;
        }
        failAction.Run("no rewarded ad");
        CreateAndLoadRewardedAd();
    });
}

void MobAdsNetwork::ShowRewardedInterstitialAd(std::function<void()> Success, std::function<void()> Fail,
                                               std::string adLocation) {
    rewardedAdLocation = adLocation;
    successAction = Success;
    failAction = Fail;
    RunGuarded("Showing a rewarded interstitial ad", [&] {
        // The flag alone is not enough, since showing the ad does not clear it.
        if (isRewardedInterstitialAdLoaded && rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd()) {
            rewardedInterstitialAd->Show(
                life.Guard("Reward", [this](const services::Reward&) { successAction.Run("reward"); }));
            return;
        }
        if (FallbackReady()) {
            isAdClosed = true;
            listening = true;
            services::FallbackAds().Show(RewardedPlacementId, this);
            return;
        }
        failAction.Run("no rewarded interstitial");
        CreateAndLoadRewardedInterstitialAd();
    });
}

// ---- the fallback network's results -------------------------------------------------------------

void MobAdsNetwork::OnInitializationComplete() {
    Log::Info("Fallback ad network initialised");
    LoadFallbackInterstitial();
    LoadFallbackRewarded();
}

void MobAdsNetwork::OnInitializationFailed(const std::string& error, const std::string& message) {
    Log::Error("Fallback ad network failed to initialise: " + error + " - " + message);
}

void MobAdsNetwork::OnAdLoaded(const std::string& placementId) { Log::Info("Fallback ad loaded: " + placementId); }

void MobAdsNetwork::OnFailedToLoad(const std::string& placementId, const std::string& error,
                                   const std::string& message) {
    Log::Error("Fallback ad " + placementId + " failed to load: " + error + " - " + message);
    SetAdPanal(false);
    isAdLoad = false;
}

void MobAdsNetwork::OnShowStart(const std::string& placementId) {
    Log::Info("Fallback ad show started: " + placementId);
    if (placementId == InterstitialPlacementId || placementId == RewardedPlacementId) isAdRunning = true;
}

void MobAdsNetwork::OnShowClick(const std::string& placementId) { Log::Info("Fallback ad clicked: " + placementId); }

// Both networks are loaded again after a fallback showing, because the fallback is used when the
// primary network had nothing ready. The flags at the end are set for either placement, after the
// reward has been run and the next loads requested.
void MobAdsNetwork::OnShowComplete(const std::string& placementId, services::ShowCompletionState state) {
    Log::Info("Fallback ad show complete: " + placementId + " (" + services::ToString(state) + ")");
    if (placementId == InterstitialPlacementId) {
        RequestInterstitial1();
        LoadFallbackInterstitial();
        SetAdPanal(false);
        isAdLoad = false;
        SendAdEvent("Interstitial", interstitialAdLocation, "0", services::kFallbackProvider);
    }
    if (placementId == RewardedPlacementId) {
        // Any completion pays, a skipped video included.
        successAction.Run("fallback reward");
        CreateAndLoadRewardedAd();
        CreateAndLoadRewardedInterstitialAd();
        LoadFallbackRewarded();
        SendAdEvent("Reward", rewardedAdLocation, "0", services::kFallbackProvider);
    }
    isAdRunning = false;
    isAdClosed = true;
}

// Reloads as OnShowComplete does, but pays no reward and sends no event: the rewarded placement
// runs failAction, and the interstitial one takes the panel down without waiting for the watch.
void MobAdsNetwork::OnShowFailure(const std::string& placementId, const std::string& error,
                                  const std::string& message) {
    Log::Error("Fallback ad " + placementId + " failed to show: " + error + " - " + message);
    if (placementId == InterstitialPlacementId) {
        isAdRunning = false;
        SetAdPanal(false);
        isAdLoad = false;
        RequestInterstitial1();
        LoadFallbackInterstitial();
    }
    if (placementId == RewardedPlacementId) {
        isAdRunning = false;
        failAction.Run("fallback failure");
        CreateAndLoadRewardedAd();
        CreateAndLoadRewardedInterstitialAd();
        LoadFallbackRewarded();
    }
}

}  // namespace sb
