/*
 * Turns calls about game moments into events for the engine's analytics service. The methods build
 * names and parameters and hand them to Custom, Progression or Ad, while the purchase event goes
 * to the service directly. The service is looked up anew on each call, and an event sent while
 * there is none is dropped, not queued. Level events are named by eventName, which SetEventName
 * derives from gameType, so that name must be set before the first level is reported. Starts,
 * completions and failures send two events each; restarts and selections send only a custom one.
 */
#include "analytics/GameAnalytics.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "platform/services/AnalyticsService.h"

namespace sb {

// Each thread has its own copy, so a pointer claimed in Awake on one thread still reads null on
// another that has claimed none.
thread_local GameAnalytics* GameAnalytics::instance = nullptr;

const char* ToString(GameType type) {
    switch (type) {
        case GameType::Game2D:
            return "Game2D";
        case GameType::Game3D:
            return "Game3D";
    }
    // Reached only by a value outside the enumerators, such as 2 cast to GameType, which then gets
    // the same label as Game2D.
    return "Game2D";
}

namespace {
// Null covers both cases, no engine and an engine without an analytics service, so callers need to
// test just this one pointer.
AnalyticsService* Service() { return Engine::Exists() ? Engine::Get().analytics.get() : nullptr; }

void Custom(const std::string& name, const EventParameters& parameters = {}) {
    if (auto* s = Service()) s->CustomEvent(name, parameters);
}
// The slots shift with the form of the call. Level "3" without a mode in a Game2D game sends
// environment "Auction", stage "3" and no value; with mode "Easy" it sends environment "Easy",
// stage "Auction" and value "3". An omitted value stays nullopt, which differs from an empty text.
void Progression(ProgressionStatus status, const std::string& environment, const std::string& stage,
                 std::optional<std::string> value = std::nullopt) {
    if (auto* s = Service()) s->ProgressionEvent(status, environment, stage, value);
}
void Ad(AdType type, const std::string& location, const std::string& adId, const std::string& provider) {
    if (auto* s = Service()) s->AdEvent(type, location, adId, provider);
}
}  // namespace

void GameAnalytics::Awake() {
    // A component whose claim fails stops here and leaves its eventName as it was.
    if (!ClaimSingleInstance(instance, this)) return;
    // Set here as well as in Start: a scene entered directly (a returning player's first scene)
    // may report its level from its own start step, which runs before this one's.
    SetEventName();
}

void GameAnalytics::Start() {
    if (auto* s = Service()) s->Initialize();
    // Derives the name again, so a gameType changed between Awake and this step still takes
    // effect, and any eventName written by hand in between is replaced.
    SetEventName();
}

void GameAnalytics::OnDestroy() { ReleaseSingleInstance(instance, this); }

void GameAnalytics::SetEventName() {
    // A gameType that is neither enumerator matches no branch and keeps the previous eventName.
    if (gameType == GameType::Game3D)
        eventName = "Level";
    else if (gameType == GameType::Game2D)
        eventName = "Auction";
}

void GameAnalytics::PlayBtnPress() { Custom("PlayBtnPressed"); }
void GameAnalytics::RateUs() { Custom("RateUsBtnPressed"); }
// The scene name becomes a prefix, so "Shop" yields "Shop_RateUsBtnPressed" and each scene gets
// its own event name. An empty name is not caught and would leave a leading underscore.
void GameAnalytics::RateUs(const std::string& sceneName) { Custom(sceneName + "_RateUsBtnPressed"); }
void GameAnalytics::ApplicationQuit(const std::string& sceneName) { Custom(sceneName + "_GameQuit"); }
void GameAnalytics::ExtraCustomEvent(const std::string& name) { Custom(name); }

// The status is a parameter and not part of the event name: completing level "3" in a Game2D game
// sends "Auction" with Number "3" and Status "Completed". All statuses of a level therefore gather
// under one event.
void GameAnalytics::LevelEvent(const char* status, const std::string& levelNumber) {
    Custom(eventName, {{"Number", levelNumber}, {"Status", status}});
}
void GameAnalytics::ModeLevelEvent(const char* status, const std::string& modeName, const std::string& levelNumber) {
    Custom(eventName, {{"Mode", modeName}, {"Number", levelNumber}, {"Status", status}});
}

void GameAnalytics::LevelStarted(const std::string& levelNumber) {
    Progression(ProgressionStatus::Started, eventName, levelNumber);
    LevelEvent("Started", levelNumber);
}
void GameAnalytics::LevelStarted(const std::string& modeName, const std::string& levelNumber) {
    Progression(ProgressionStatus::Started, modeName, eventName, levelNumber);
    ModeLevelEvent("Started", modeName, levelNumber);
}
void GameAnalytics::LevelSelection(const std::string& LevelSelectionNumber) {
    // Uses a fixed event name instead of eventName, so selections look the same for both game
    // types.
    Custom("SelectionScene", {{"Number", LevelSelectionNumber}, {"Status", "Selected"}});
}
void GameAnalytics::LevelCompleted(const std::string& levelNumber) {
    Progression(ProgressionStatus::Completed, eventName, levelNumber);
    LevelEvent("Completed", levelNumber);
}
void GameAnalytics::LevelCompleted(const std::string& modeName, const std::string& levelNumber) {
    Progression(ProgressionStatus::Completed, modeName, eventName, levelNumber);
    ModeLevelEvent("Completed", modeName, levelNumber);
}
void GameAnalytics::LevelFailed(const std::string& levelNumber) {
    Progression(ProgressionStatus::Failed, eventName, levelNumber);
    LevelEvent("Failed", levelNumber);
}
void GameAnalytics::LevelFailed(const std::string& modeName, const std::string& levelNumber) {
    Progression(ProgressionStatus::Failed, modeName, eventName, levelNumber);
    ModeLevelEvent("Failed", modeName, levelNumber);
}
// Restarts skip Progression in both forms, so the service's progression data sees only starts,
// completions and failures.
void GameAnalytics::LevelRestarted(const std::string& levelNumber) { LevelEvent("Restarted", levelNumber); }
void GameAnalytics::LevelRestarted(const std::string& modeName, const std::string& levelNumber) {
    ModeLevelEvent("Restarted", modeName, levelNumber);
}

void GameAnalytics::AdmobOpenAppShown() { Custom("Admob_OpenApp_Displayed"); }
void GameAnalytics::ApplovinOpenApShown() { Custom("Applovin_OpenApp_Displayed"); }
void GameAnalytics::AdmobIntersititalShown(const std::string& adLocation) {
    // This form gets no ad id from its caller and fills that slot with the fixed text "0"; the
    // two-argument form passes on the id it is given.
    Ad(AdType::Interstitial, adLocation, "0", "Admob");
}
void GameAnalytics::AdmobIntersititalShown(const std::string& adLocation, const std::string& unitId) {
    Ad(AdType::Interstitial, adLocation, unitId, "Admob");
}
void GameAnalytics::FallbackIntersititalShown(const std::string& adLocation) {
    Ad(AdType::Interstitial, adLocation, "0", kFallbackProvider);
}
void GameAnalytics::ApplovinIntersititalShown(const std::string& adLocation) {
    Ad(AdType::Interstitial, adLocation, "0", "Applovin");
}
void GameAnalytics::AdmobRewardedShown(const std::string& adLocation) { Ad(AdType::Reward, adLocation, "0", "Admob"); }
void GameAnalytics::AdmobRewardedShown(const std::string& adLocation, const std::string& type) {
    // The second argument travels in the ad id slot; the AdType is Reward whatever it holds.
    Ad(AdType::Reward, adLocation, type, "Admob");
}
void GameAnalytics::FallbackRewardedShown(const std::string& adLocation) {
    Ad(AdType::Reward, adLocation, "0", kFallbackProvider);
}
void GameAnalytics::ApplovinRewardedShown(const std::string& adLocation) {
    Ad(AdType::Reward, adLocation, "0", "Applovin");
}
void GameAnalytics::IAPTrackingEvent() {
    // Nothing here depends on the caller, so every call reports the same item, price and currency.
    if (auto* s = Service()) s->PurchaseEvent("Apple App Store", "USD", 5.99f, "currencyPack01", "Currencies");
}

void GameAnalytics::Reflect(Reflector& r) {
    using Self = GameAnalytics;
    using Text = void (Self::*)(const std::string&);
    using Texts = void (Self::*)(const std::string&, const std::string&);
    using None = void (Self::*)();
    // Both fields are exposed by name, but writing gameType this way does not refresh eventName
    // until SetEventName runs again.
    r.Field("gameType", gameType);
    r.Field("eventName", eventName);
    // Where two forms exist, a call by name picks the one that takes as many arguments.
    r.Operation("PlayBtnPress", this, &Self::PlayBtnPress);
    // An overloaded method has no single address, so the cast picks the form; None, Text and Texts
    // stand for zero, one and two text arguments. Adding an overload to a method registered
    // without a cast, such as ApplicationQuit, would stop that line compiling.
    r.Operation("RateUs", this, static_cast<None>(&Self::RateUs));
    r.Operation("RateUs", this, static_cast<Text>(&Self::RateUs));
    r.Operation("ApplicationQuit", this, &Self::ApplicationQuit);
    r.Operation("ExtraCustomEvent", this, &Self::ExtraCustomEvent);
    r.Operation("LevelStarted", this, static_cast<Text>(&Self::LevelStarted));
    r.Operation("LevelStarted", this, static_cast<Texts>(&Self::LevelStarted));
    r.Operation("LevelSelection", this, &Self::LevelSelection);
    r.Operation("LevelCompleted", this, static_cast<Text>(&Self::LevelCompleted));
    r.Operation("LevelCompleted", this, static_cast<Texts>(&Self::LevelCompleted));
    r.Operation("LevelFailed", this, static_cast<Text>(&Self::LevelFailed));
    r.Operation("LevelFailed", this, static_cast<Texts>(&Self::LevelFailed));
    r.Operation("LevelRestarted", this, static_cast<Text>(&Self::LevelRestarted));
    r.Operation("LevelRestarted", this, static_cast<Texts>(&Self::LevelRestarted));
    r.Operation("AdmobOpenAppShown", this, &Self::AdmobOpenAppShown);
    r.Operation("ApplovinOpenApShown", this, &Self::ApplovinOpenApShown);
    r.Operation("AdmobIntersititalShown", this, static_cast<Text>(&Self::AdmobIntersititalShown));
    r.Operation("AdmobIntersititalShown", this, static_cast<Texts>(&Self::AdmobIntersititalShown));
    r.Operation("FallbackIntersititalShown", this, &Self::FallbackIntersititalShown);
    r.Operation("ApplovinIntersititalShown", this, &Self::ApplovinIntersititalShown);
    r.Operation("AdmobRewardedShown", this, static_cast<Text>(&Self::AdmobRewardedShown));
    r.Operation("AdmobRewardedShown", this, static_cast<Texts>(&Self::AdmobRewardedShown));
    r.Operation("FallbackRewardedShown", this, &Self::FallbackRewardedShown);
    r.Operation("ApplovinRewardedShown", this, &Self::ApplovinRewardedShown);
    r.Operation("IAPTrackingEvent", this, &Self::IAPTrackingEvent);
}

}  // namespace sb
