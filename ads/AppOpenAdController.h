// A stand-alone app-open ad: initialises the primary network when its scene starts, keeps one
// app-open ad loaded and shows it on request. No remote switch, no analytics.
#pragma once
#include <string>

#include "ads/LifeToken.h"
#include "ads/MobAdsNetwork.h"
#include "platform/engine/Component.h"

namespace sb {

class AppOpenAdController final : public Component {
    SB_COMPONENT(AppOpenAdController)
public:
    std::string _adUnitId = "ca-app-pub-3940256099942544/9257395921";
    AdHandle<services::AppOpenAd> appOpenAd;

    bool IsAdAvailable() const { return static_cast<bool>(appOpenAd); }
    void LoadAppOpenAd();
    void ShowAppOpenAd();

    void Start() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

private:
    LifeToken life;
};

}  // namespace sb
