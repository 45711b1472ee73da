#include "ads/MobAdsNetwork.h"

#include "platform/engine/Engine.h"

namespace sb {

MobAdsNetwork* MobAdsNetwork::instance = nullptr;

void MobAdsNetwork::Awake() {
    if (instance && instance != this) {
        Engine::Get().Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Get().DontDestroyOnLoad(gameObject());
}

void MobAdsNetwork::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace sb
