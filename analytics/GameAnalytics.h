// The analytics reporter, reached by the game through `instance`. Until the analytics service
// is built these events go nowhere; callers rely on nothing they return.
#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace sb {

class GameAnalytics final : public Component {
    SB_COMPONENT(GameAnalytics)
public:
    static GameAnalytics* instance;

    void PlayBtnPress() {}
    void RateUs() {}
    void RateUs(const std::string& /*sceneName*/) {}
    void ApplicationQuit(const std::string& /*sceneName*/) {}
    void ExtraCustomEvent(const std::string& /*eventName*/) {}
    void LevelStarted(const std::string& /*levelNumber*/) {}
    void LevelSelection(const std::string& /*LevelSelectionNumber*/) {}
    void LevelCompleted(const std::string& /*levelNumber*/) {}
    void LevelFailed(const std::string& /*levelNumber*/) {}
    void AdmobOpenAppShown() {}
    void AdmobIntersititalShown(const std::string& /*adLocation*/) {}
    void FallbackIntersititalShown(const std::string& /*adLocation*/) {}
    void AdmobRewardedShown(const std::string& /*adLocation*/, const std::string& /*type*/) {}
    void FallbackRewardedShown(const std::string& /*adLocation*/) {}

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sb
