// The remote on/off switches of five ad placements, read once per launch from the analytics
// service's remote configuration. Until the values arrive, and for any key the configuration
// lacks, every switch is on; a switch is on exactly when its text is "true".
#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"

namespace sb {

class RemoteAdSwitches final : public Component {
    SB_COMPONENT(RemoteAdSwitches)
public:
    static thread_local RemoteAdSwitches* instance;

    std::string BannerHandler = "true";        // "bannerDisplay"
    std::string BannerHandlerB2 = "true";      // "bannerDisplayB2"
    std::string CustomBannerHandler = "true";  // "customBannerDisplay"
    std::string InterstitialHandler = "true";  // "interstitialDisplay"
    std::string OpenAppHandler = "true";       // "openAppDisplay"
    bool connectionBuild = false;              // the remote values have been read

    bool ReturnBannerState() const { return BannerHandler == "true"; }
    bool ReturnBannerB2State() const { return BannerHandlerB2 == "true"; }
    bool ReturnCustomBannerState() const { return CustomBannerHandler == "true"; }
    bool ReturnInterstitialState() const { return InterstitialHandler == "true"; }
    bool ReturnAppOpenState() const { return OpenAppHandler == "true"; }

    // Asks for the remote configuration 2 s (game time) after it starts and every 17 s after,
    // while the service is initialised and no completion has arrived.
    Routine EstablishRemoteConnection();

    void Awake() override;
    void Start() override;
    // Asks the service to initialise every frame while it is not and the network is reachable.
    void Update() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

private:
    void RemoteConfigCompleted();
    // Completions hold a weak reference to it, so one that arrives after this component is
    // gone does nothing.
    std::shared_ptr<RemoteAdSwitches*> alive = std::make_shared<RemoteAdSwitches*>(this);
};

}  // namespace sb
