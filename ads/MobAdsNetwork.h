// The ad manager, reached by the game through `instance`. Until the advertising layer is built
// these requests do nothing, so the game runs the same without ads.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace sb {

class MobAdsNetwork final : public Component {
    SB_COMPONENT(MobAdsNetwork)
public:
    static MobAdsNetwork* instance;

    void ShowBanner() {}
    void HideBanner() {}
    void RemoveBanner() {}
    void ShowBannerB2() {}
    void HideBannerB2() {}
    void RemoveBannerB2() {}
    void ShowCustomBanner() {}
    void HideCustomBanner() {}
    void RequestCustomBanner() {}
    void ShowInterstitial(const std::string& /*adLocation*/) {}
    void ShowAppOpenAd() {}
    void RateUs() {}
    // Exactly one of the callbacks runs when an ad could be shown or not; with no ad layer,
    // nothing can be shown.
    void ShowRewardedAd(std::function<void()> /*Success*/, std::function<void()> Fail, const std::string& /*adLocation*/) {
        if (Fail) Fail();
    }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sb
