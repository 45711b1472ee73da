/*
 * Keeps five ad switches as text and replaces their "true" defaults with remote values once a
 * fetch completes. Update keeps asking for the service to be initialised, while a coroutine
 * started in Start requests the configuration and retries. RemoteConfigCompleted stores the
 * values, and connectionBuild then blocks further requests and reads.
 */
#include "analytics/RemoteAdSwitches.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "platform/services/AnalyticsService.h"

namespace sb {

thread_local RemoteAdSwitches* RemoteAdSwitches::instance = nullptr;

namespace {
AnalyticsService* Service() { return Engine::Exists() ? Engine::Get().analytics.get() : nullptr; }
}  // namespace

void RemoteAdSwitches::Awake() { ClaimSingleInstance(instance, this); }

void RemoteAdSwitches::OnDestroy() {
    ReleaseSingleInstance(instance, this);
    // Drops the only lasting owner, so the weak pointers held by pending completions no longer
    // lock.
    alive.reset();
}

void RemoteAdSwitches::Start() {
    BannerHandler = "true";
    BannerHandlerB2 = "true";
    CustomBannerHandler = "true";
    InterstitialHandler = "true";
    OpenAppHandler = "true";
    StartCoroutine(EstablishRemoteConnection());
}

void RemoteAdSwitches::Update() {
    auto* service = Service();
    // Service() is tested first because a non-null result also proves the engine exists for the
    // call below.
    if (service && !service->IsInitialized() &&
        Engine::Get().device.internetReachability() != NetworkReachability::NotReachable)
        service->Initialize();
}

Routine RemoteAdSwitches::EstablishRemoteConnection() {
    co_await WaitForSeconds{2.f};
    auto* service = Service();
    if (!connectionBuild && service && service->IsInitialized()) {
        // The callback captures this weak pointer and not `this`, as it may run after the
        // component is destroyed.
        std::weak_ptr<RemoteAdSwitches*> self = alive;
        service->UpdateRemoteConfig([self] {
            if (auto s = self.lock()) (*s)->RemoteConfigCompleted();
        });
    }
    // Catches a completion that ran inside the request itself.
    if (connectionBuild) co_return;
    co_await WaitForSeconds{15.f};
    // The new routine begins with its own 2 s wait, so requests fall at 2, 19 and 36 s.
    StartCoroutine(EstablishRemoteConnection());
}

void RemoteAdSwitches::RemoteConfigCompleted() {
    // The values are read once per launch; a later completion changes nothing.
    if (connectionBuild) return;
    connectionBuild = true;
    if (auto* service = Service()) {
        BannerHandler = service->RemoteValue("bannerDisplay", "true");
        BannerHandlerB2 = service->RemoteValue("bannerDisplayB2", "true");
        CustomBannerHandler = service->RemoteValue("customBannerDisplay", "true");
        InterstitialHandler = service->RemoteValue("interstitialDisplay", "true");
        OpenAppHandler = service->RemoteValue("openAppDisplay", "true");
    }
    // Ends the retry still waiting out its delay.
    StopAllCoroutines();
}

void RemoteAdSwitches::Reflect(Reflector& r) {
    r.Field("BannerHandler", BannerHandler);
    r.Field("BannerHandlerB2", BannerHandlerB2);
    r.Field("CustomBannerHandler", CustomBannerHandler);
    r.Field("InterstitialHandler", InterstitialHandler);
    r.Field("OpenAppHandler", OpenAppHandler);
    r.Field("connectionBuild", connectionBuild);
    r.Operation("EstablishRemoteConnection", this, &RemoteAdSwitches::EstablishRemoteConnection);
}

}  // namespace sb
