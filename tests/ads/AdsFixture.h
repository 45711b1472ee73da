// A game with the sandbox ad networks, online by default, started past the splash (consent given)
// or at the splash; helpers to read the ad manager and the sandbox's screen.
#pragma once
#include <string>

#include "ads/MobAdsNetwork.h"
#include "analytics/RemoteAdSwitches.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/services/AdsSandbox.h"
#include "platform/storage/Files.h"
#include "support/GameFixture.h"

namespace sb::test {

class AdsFixture : public GameFixture {
protected:
    // Settings written to the sandbox's file before the engine starts.
    void SandboxFile(const Json& settings) {
        files::WriteText(dataDir / services::AdsSandbox::kSettingsFile, settings.dump());
    }
    void StartOnline(const std::string& scene,
                     NetworkReachability net = NetworkReachability::ReachableViaLocalAreaNetwork) {
        MakeEngine();
        // An empty stage for tests that bring their own stand-in controllers.
        engine->RegisterScene("Stage", [](Scene&) {});
        engine->device.SetReachability(net);
        Start(scene);
    }
    // Past the splash, with every format loaded (initialisation 0.5 s, loads 1 s).
    void StartLoaded(const std::string& scene = "MainMenu") {
        StartOnline(scene);
        Wait(2);
    }
    MobAdsNetwork& Ads() { return *MobAdsNetwork::instance; }
    services::AdsSandbox& Sandbox() { return services::AdsSandbox::Get(); }
    std::string Showing() { return Get("AdsSandbox.showing").get<std::string>(); }
    void Close() {
        ASSERT_TRUE(Press("AdsSandbox.CloseAd"));
        Frames(2);
    }
    void Set(const std::string& key, const std::string& value) { Run("ads " + key + " " + value); }
};

}  // namespace sb::test
