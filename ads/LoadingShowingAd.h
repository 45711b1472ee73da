// A stand-alone count-down panel, "Showing Ad After : 3" down to 0, then hidden. It asks for no
// ad itself; a scene may bind ShowAds to an event.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class Text;

class LoadingShowingAd final : public Component {
    SB_COMPONENT(LoadingShowingAd)
public:
    static thread_local LoadingShowingAd* instance;

    GameObject* AdsPanalShow = nullptr;
    Text* TimerText = nullptr;
    int32_t counter = 0;

    // With a network connection, restarts the count at 3 and runs a count-down; a second call
    // while one runs starts another beside it, both counting the same `counter`.
    void ShowAds();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

private:
    Routine DelayForAds();
};

}  // namespace sb
