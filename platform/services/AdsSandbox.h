// The sandbox ad networks: a primary network (consent, banners, full-screen formats) and a
// fallback network, both driven by one surviving component that the player sees. Loads finish
// after a delay or fail with no fill; a full-screen ad puts an overlay with its own close button
// on screen and holds the game paused (pause notice on show, resume notice after the close
// callback, as a device sends them); banners are objects that show and hide; the consent form is an overlay whose
// answer is kept in "ads-consent.json". How it behaves is set in "ads-sandbox.json" (data folder) and by the console's
// `ads KEY VALUE`. Every callback is delivered from Update, on real time, in a later frame than the call that asked for
// it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/engine/Component.h"
#include "platform/services/FallbackAdNetwork.h"
#include "platform/services/PrimaryAdNetwork.h"

namespace sb {
class GameObject;
class Text;
}  // namespace sb

namespace sb::services {

struct AdsSandboxSettings {
    // "auto": the stored answer, else by geography; or a forced Unknown, NotRequired, Required,
    // Obtained (until the form is answered in this run).
    std::string consent = "auto";
    std::string geography = "EEA";     // EEA (form required) or NotEEA (not required)
    std::string consentUpdate = "ok";  // ok or error
    float consentSeconds = 0.3f;
    float initSeconds = 0.5f;
    float loadSeconds = 1.0f;
    float rewardSeconds = 3.0f;  // watching time before a rewarded format pays
    float showSeconds = 5.0f;    // running time of an ad that ends by itself ("completed")
    bool fillBanner = true;
    bool fillInterstitial = true;
    bool fillRewarded = true;
    bool fillRewardedInterstitial = true;
    bool fillAppOpen = true;
    bool fillFallback = true;
    bool fallbackSupported = true;
    std::string fallbackInit = "ok";  // ok or error
    // How each following full-screen ad ends: player (stays until its close button),
    // completed, skipped, closedEarly, failed (to show).
    std::string end = "player";

    void Reflect(Reflector& r);
};

class SandboxCore;

class AdsSandbox final : public Component {
    SB_COMPONENT(AdsSandbox)
public:
    static constexpr const char* kObjectName = "AdsSandbox";
    static constexpr const char* kSettingsFile = "ads-sandbox.json";
    static constexpr const char* kConsentFile = "ads-consent.json";

    // The current engine's sandbox, made among the surviving objects on first use.
    static AdsSandbox& Get();
    // The living sandbox, or null (never makes one).
    static AdsSandbox* Find();

    AdsSandbox();
    ~AdsSandbox() override;

    PrimaryAdNetwork& primary();
    FallbackAdNetwork& fallback();
    // Sets one setting from its text; false with the reason for an unknown key or a bad value.
    bool Set(const std::string& key, const std::string& value, std::string& error);
    void AssumeConsentGivenBefore();
    const AdsSandboxSettings& settings() const;

    // Bound to the overlay's close button and the consent form's two buttons.
    void CloseAd();
    void Consent();
    void DoNotConsent();

    // The networks' screens run while the game is paused under a full-screen ad.
    bool RunsWhileApplicationPaused() const override;
    void Update() override;
    void Reflect(Reflector& r) override;

private:
    void Build();
    std::shared_ptr<SandboxCore> core;
};

}  // namespace sb::services
