#include "core/BgSoundController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "platform/media/Audio.h"

namespace sb {

thread_local BgSoundController* BgSoundController::instance = nullptr;

void BgSoundController::Awake() { ClaimSingleInstance(instance, this); }

void BgSoundController::OnDestroy() { ReleaseSingleInstance(instance, this); }

void BgSoundController::Update() {
    // Two scene names of another game mode silence the music; this game has no such scene, so
    // the check never fires here but is kept for scenes that may be added under those names.
    const std::string& scene = Engine::Get().ActiveSceneName();
    if (scene != "3_SimpleGamePlay" && scene != "4_ScaryGamePlay") return;
    if (GameObject* music = Engine::Get().FindObject(kMusicObject)) {
        if (auto* source = music->GetComponent<AudioSource>()) {
            source->volume = 0;
            source->Pause();
        }
    }
}

}  // namespace sb
