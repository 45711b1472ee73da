// The game's single reporter to the analytics service: turns game moments (play pressed, an auction
// started, selected or completed, an ad shown) into the service's events. Reached through
// `instance`; it lives from the splash scene to the end of the game.
#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace sb {

class AnalyticsService;

enum class GameType { Game2D = 0, Game3D = 1 };
const char* ToString(GameType type);

class GameAnalytics final : public Component {
    SB_COMPONENT(GameAnalytics)
public:
    static thread_local GameAnalytics* instance;
    // The provider label of ad events shown by the fallback network.
    static constexpr const char* kFallbackProvider = "SandboxFallback";

    GameType gameType = GameType::Game2D;  // set by the scene; chooses eventName
    std::string eventName;                 // "Auction" for Game2D, "Level" for Game3D

    // Every operation sends its events at once, in the order listed for it; a progression event
    // always goes before the custom event of the same moment. Parameter values are text.
    void PlayBtnPress();
    void RateUs();
    void RateUs(const std::string& sceneName);
    void ApplicationQuit(const std::string& sceneName);
    void ExtraCustomEvent(const std::string& eventName);
    void LevelStarted(const std::string& levelNumber);
    void LevelStarted(const std::string& modeName, const std::string& levelNumber);
    void LevelSelection(const std::string& LevelSelectionNumber);
    void LevelCompleted(const std::string& levelNumber);
    void LevelCompleted(const std::string& modeName, const std::string& levelNumber);
    void LevelFailed(const std::string& levelNumber);
    void LevelFailed(const std::string& modeName, const std::string& levelNumber);
    void LevelRestarted(const std::string& levelNumber);
    void LevelRestarted(const std::string& modeName, const std::string& levelNumber);
    void AdmobOpenAppShown();
    void ApplovinOpenApShown();
    void AdmobIntersititalShown(const std::string& adLocation);
    void AdmobIntersititalShown(const std::string& adLocation, const std::string& unitId);
    void FallbackIntersititalShown(const std::string& adLocation);
    void ApplovinIntersititalShown(const std::string& adLocation);
    void AdmobRewardedShown(const std::string& adLocation);
    void AdmobRewardedShown(const std::string& adLocation, const std::string& type);
    void FallbackRewardedShown(const std::string& adLocation);
    void ApplovinRewardedShown(const std::string& adLocation);
    void IAPTrackingEvent();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

private:
    void SetEventName();
    void LevelEvent(const char* status, const std::string& levelNumber);
    void ModeLevelEvent(const char* status, const std::string& modeName, const std::string& levelNumber);
};

}  // namespace sb
