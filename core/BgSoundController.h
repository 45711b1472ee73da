// Keeps the one background-music object ("BgSound") alive for the whole run. A scene's own
// music object finds the survivor already there and destroys itself, so the music never
// restarts on a scene change.
#pragma once
#include "platform/engine/Component.h"

namespace sb {

class BgSoundController final : public Component {
    SB_COMPONENT(BgSoundController)
public:
    static thread_local BgSoundController* instance;
    static BgSoundController* Instance() { return instance; }
    static constexpr const char* kMusicObject = "BgSound";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace sb
