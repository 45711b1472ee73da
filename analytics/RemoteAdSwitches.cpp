#include "analytics/RemoteAdSwitches.h"

#include "platform/engine/Engine.h"

namespace sb {

RemoteAdSwitches* RemoteAdSwitches::instance = nullptr;

void RemoteAdSwitches::Awake() {
    if (instance && instance != this) {
        Engine::Get().Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Get().DontDestroyOnLoad(gameObject());
}

void RemoteAdSwitches::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace sb
