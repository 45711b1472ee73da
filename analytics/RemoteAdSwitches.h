// The remote on/off switches of five ad placements, read from the analytics service's remote
// configuration. Until that service is built every switch is on.
#pragma once
#include "platform/engine/Component.h"

namespace sb {

class RemoteAdSwitches final : public Component {
    SB_COMPONENT(RemoteAdSwitches)
public:
    static RemoteAdSwitches* instance;

    bool ReturnBannerState() const { return true; }
    bool ReturnBannerB2State() const { return true; }
    bool ReturnCustomBannerState() const { return true; }
    bool ReturnInterstitialState() const { return true; }
    bool ReturnAppOpenState() const { return true; }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sb
