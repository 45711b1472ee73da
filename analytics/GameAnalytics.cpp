#include "analytics/GameAnalytics.h"

#include "platform/engine/Engine.h"

namespace sb {

GameAnalytics* GameAnalytics::instance = nullptr;

void GameAnalytics::Awake() {
    if (instance && instance != this) {
        Engine::Get().Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Get().DontDestroyOnLoad(gameObject());
}

void GameAnalytics::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace sb
