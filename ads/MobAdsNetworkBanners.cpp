// Banners B1, B2 and the custom banner. Each keeps a wanted state, so that a banner that finishes
// loading after a hide request stays hidden; show requests pass through the remote switches (a
// missing switch instance counts as off), hide requests always work, and a switch that is off
// keeps its banner down whether the banner loads before or after the remote values arrive.
#include <exception>

#include "ads/MobAdsNetwork.h"
#include "analytics/RemoteAdSwitches.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/Log.h"
#include "platform/services/AdServices.h"

namespace sb {
namespace {
services::BannerSize SizeOf(AdSizes type) {
    return type == AdSizes::Banner ? services::BannerSize::Standard : services::BannerSize::Smart;
}

void DestroyView(AdHandle<services::BannerView>& view) {
    if (!view) return;
    view->Destroy();
    view.ad.reset();
}

void RemoveView(AdHandle<services::BannerView>& view, const char* which) {
    if (!view) return;
    RunGuarded(std::string("Removing ") + which, [&] { view->Destroy(); });
}
}  // namespace

void MobAdsNetwork::RequestBannerB1() {
    DestroyView(bannerViewB1);
    bannerViewB1.ad = services::PrimaryAds().CreateBannerView(Admob_BannerB1, SizeOf(bannerTypeB1), bannerPositionB1);
    if (!bannerViewB1) return;
    bannerViewB1->OnBannerAdLoaded = life.Guard("Banner B1 loaded", [this] { BannerAdLoaded(); });
    bannerViewB1->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::RequestBannerB2() {
    DestroyView(bannerViewB2);
    bannerViewB2.ad = services::PrimaryAds().CreateBannerView(Admob_BannerB2, SizeOf(bannerTypeB2), bannerPositionB2);
    if (!bannerViewB2) return;
    bannerViewB2->OnBannerAdLoaded = life.Guard("Banner B2 loaded", [this] { BannerAdLoaded2(); });
    bannerViewB2->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::RequestCustomBanner() {
    DestroyView(customBannerView);
    customBannerView.ad = services::PrimaryAds().CreateBannerView(
        Admob_CustomBanner, services::BannerSize::MediumRectangle, customBannerPosition);
    if (!customBannerView) return;
    customBannerView->OnBannerAdLoaded = life.Guard("Custom banner loaded", [this] { CustomBannerAdLoaded(); });
    customBannerView->LoadAd(CreateAdRequest());
}

// A loaded banner shows itself, as the network's views do; the load handler takes it down again
// when it is not wanted or its switch is off (the wanted state stays as it is).
void MobAdsNetwork::BannerAdLoaded() {
    auto* switches = RemoteAdSwitches::instance;
    if (statusBannerB1 == BannerStatus::Hide || !switches || !switches->ReturnBannerState()) {
        if (bannerViewB1) bannerViewB1->Hide();
    } else {
        ShowBanner();
    }
}

void MobAdsNetwork::BannerAdLoaded2() {
    auto* switches = RemoteAdSwitches::instance;
    if (statusBannerB2 == BannerStatus::Hide || !switches || !switches->ReturnBannerB2State()) {
        if (bannerViewB2) bannerViewB2->Hide();
    } else {
        ShowBannerB2();
    }
}

void MobAdsNetwork::CustomBannerAdLoaded() {
    auto* switches = RemoteAdSwitches::instance;
    if (statusCustomBanner == BannerStatus::Hide || !switches || !switches->ReturnCustomBannerState()) {
        if (customBannerView) customBannerView->Hide();
    } else {
        ShowCustomBanner();
    }
}

void MobAdsNetwork::Update() {
    auto* switches = RemoteAdSwitches::instance;
    if (switchesHonoured || !switches || !switches->connectionBuild) return;
    switchesHonoured = true;
    HideSwitchedOffBanners();
}

void MobAdsNetwork::HideSwitchedOffBanners() {
    auto* switches = RemoteAdSwitches::instance;
    if (!switches) return;
    if (bannerViewB1 && !switches->ReturnBannerState()) bannerViewB1->Hide();
    if (bannerViewB2 && !switches->ReturnBannerB2State()) bannerViewB2->Hide();
    if (customBannerView && !switches->ReturnCustomBannerState()) customBannerView->Hide();
}

void MobAdsNetwork::ShowBanner() {
    auto* switches = RemoteAdSwitches::instance;
    if (!switches || !switches->ReturnBannerState()) return;
    statusBannerB1 = BannerStatus::Show;
    if (bannerViewB1)
        bannerViewB1->Show();
    else
        RequestBannerB1();
}

void MobAdsNetwork::ShowBannerB2() {
    auto* switches = RemoteAdSwitches::instance;
    if (!switches || !switches->ReturnBannerB2State()) return;
    statusBannerB2 = BannerStatus::Show;
    if (bannerViewB2)
        bannerViewB2->Show();
    else
        RequestBannerB2();
}

void MobAdsNetwork::ShowCustomBanner() {
    auto* switches = RemoteAdSwitches::instance;
    if (!switches || !switches->ReturnCustomBannerState()) return;
    statusCustomBanner = BannerStatus::Show;
    if (customBannerView)
        customBannerView->Show();
    else
        RequestCustomBanner();
}

void MobAdsNetwork::HideBanner() {
    statusBannerB1 = BannerStatus::Hide;
    if (bannerViewB1) bannerViewB1->Hide();
}

void MobAdsNetwork::HideBannerB2() {
    statusBannerB2 = BannerStatus::Hide;
    if (bannerViewB2) bannerViewB2->Hide();
}

void MobAdsNetwork::HideCustomBanner() {
    statusCustomBanner = BannerStatus::Hide;
    if (customBannerView) customBannerView->Hide();
}

void MobAdsNetwork::RemoveBanner() { RemoveView(bannerViewB1, "banner B1"); }
void MobAdsNetwork::RemoveBannerB2() { RemoveView(bannerViewB2, "banner B2"); }

}  // namespace sb
