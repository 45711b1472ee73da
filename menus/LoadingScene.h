// The loading scene's controller: fills the bar in six seconds of game time, offers the ad
// manager an interstitial two seconds in, switches the banners, then loads `SceneName`.
#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class LoadingScene final : public Component {
    SB_COMPONENT(LoadingScene)
public:
    GameObject* fillingBar = nullptr;  // carries the Image whose fill rises
    GameObject* loadingAd = nullptr;   // shown with a network connection
    GameObject* loading = nullptr;     // shown without one
    static thread_local std::string SceneName;
    static thread_local std::string PreviousSceneName;

    static constexpr float kFillSeconds = 6.f;
    static constexpr float kAdAfterSeconds = 2.f;

    void Start() override;
    void Reflect(Reflector& r) override;

    // Writes the target and loads the loading scene: how every ordinary scene change is made.
    static void GoTo(const std::string& target);

private:
    Routine AdsShow();
    void BarFull();
};

}  // namespace sb
