/*
 * Runs an app-open ad as a cycle: network start-up leads to a load, a finished load stores the ad
 * and attaches its handlers, and closing the ad starts the next load. The callbacks pass through
 * the life token, so none of them touches the controller after OnDestroy.
 */
#include "ads/AppOpenAdController.h"

#include "platform/engine/Log.h"
#include "platform/services/AdServices.h"

namespace sb {

void AppOpenAdController::Start() {
    services::PrimaryAds().Initialize(
        life.Guard("App open initialisation", [this](const std::string&) { LoadAppOpenAd(); }));
}

void AppOpenAdController::OnDestroy() {
    // Revoking comes first, so a callback that arrives during or after Destroy is dropped with a
    // warning and cannot start a new load.
    life.Revoke();
    if (appOpenAd) appOpenAd->Destroy();
}

void AppOpenAdController::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.ad.reset();
    }
    Log::Info("Loading the app open ad");
    services::PrimaryAds().LoadAppOpen(
        _adUnitId, services::AdRequest{},
        life.Guard("App open load", [this](std::shared_ptr<services::AppOpenAd> ad, services::AdError error) {
            // A failed load ends the cycle here; nothing retries until LoadAppOpenAd is called
            // again.
            if (!ad || error) {
                Log::Error("App open ad failed to load: " + (error ? *error : std::string("no ad")));
                return;
            }
            // Two loads can overlap: both begin with an empty handle, and the second result to
            // arrive then finds the first one's ad stored and must destroy it before taking its
            // place.
            if (appOpenAd) appOpenAd->Destroy();
            appOpenAd.ad = ad;
            ad->OnAdFullScreenContentClosed = life.Guard("App open closed", [this] {
                Log::Info("App open ad closed");
                LoadAppOpenAd();
            });
            ad->OnAdPaid =
                life.Guard("App open paid", [](int64_t, const std::string&) { Log::Info("App open ad paid"); });
            ad->OnAdImpressionRecorded = life.Guard("App open impression", [] { Log::Info("App open ad impression"); });
            ad->OnAdClicked = life.Guard("App open click", [] { Log::Info("App open ad clicked"); });
            ad->OnAdFullScreenContentOpened = life.Guard("App open opened", [] { Log::Info("App open ad opened"); });
            ad->OnAdFullScreenContentFailed = life.Guard(
                "App open failure", [](const std::string& e) { Log::Error("App open ad failed to open: " + e); });
        }));
}

void AppOpenAdController::ShowAppOpenAd() {
    // An ad can be held and still refuse to show, so both are checked; a refusal is only logged
    // and requests no load.
    if (appOpenAd && appOpenAd->CanShowAd()) {
        Log::Info("Showing the app open ad");
        appOpenAd->Show();
        return;
    }
    Log::Error("The app open ad is not ready yet");
}

void AppOpenAdController::Reflect(Reflector& r) {
    r.Field("_adUnitId", _adUnitId);
    r.Field("appOpenAd", appOpenAd);
    r.Field("life", life);
    r.Operation("LoadAppOpenAd", this, &AppOpenAdController::LoadAppOpenAd);
    r.Operation("ShowAppOpenAd", this, &AppOpenAdController::ShowAppOpenAd);
}

}  // namespace sb
