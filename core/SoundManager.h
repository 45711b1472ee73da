// The sound service of one scene: its audio sources and the clips the game plays through them.
// Every scene has its own; the newest one is `instance` (set when its object is made, before any
// controller starts) and all callers reach the service through it.
#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/media/Audio.h"

namespace sb {

class SoundManager final : public Component {
    SB_COMPONENT(SoundManager)
public:
    static thread_local SoundManager* instance;

    AudioSource* effectSource = nullptr;
    AudioSource* loopSource = nullptr;
    AudioSource* playOtherEffectSource = nullptr;
    std::vector<AudioSource*> MaleVoiceEffect;
    AudioSource* FemaleEffectSource = nullptr;  // may be absent
    AudioSource* HosteEffectSource = nullptr;   // may be absent

    const AudioClip* PlayBtnClickSound = nullptr;
    const AudioClip* LevelsBtnSound = nullptr;
    const AudioClip* NormalBtnSound = nullptr;
    const AudioClip* HintTextSound = nullptr;
    const AudioClip* LockCutterSound = nullptr;
    const AudioClip* ShopShutterOpenSound = nullptr;
    const AudioClip* ItemAmountPopupSound = nullptr;
    const AudioClip* TimerBeepSound = nullptr;
    const AudioClip* CustomerDialogPopupSound = nullptr;
    const AudioClip* BidButtonSound = nullptr;
    const AudioClip* CoinsSound = nullptr;
    const AudioClip* SelectedItemTickSound = nullptr;
    const AudioClip* CarMoveSound = nullptr;
    std::vector<const AudioClip*> MaleVoicesAmountAvailable;
    std::vector<const AudioClip*> FamaleVoicesAmountAvailable;
    std::vector<const AudioClip*> MaleVoicesAmountNotAvailable;
    std::vector<const AudioClip*> FamaleVoicesAmountNotAvailable;
    std::vector<const AudioClip*> HosteBidVoices;
    const AudioClip* Text1Voice = nullptr;
    const AudioClip* Text2Voice = nullptr;
    const AudioClip* Text3Voice = nullptr;
    const AudioClip* Text4Voice = nullptr;
    const AudioClip* ConfettiSound = nullptr;
    std::vector<const AudioClip*> DragUpDown;
    const AudioClip* hitPSEffect = nullptr;
    std::vector<const AudioClip*> arrayOfCheerUps;

    void PlayEffect(const AudioClip* x);
    void PlayOtherEffect(const AudioClip* x);
    void PlayFemaleAmountAvailableEffect(const AudioClip* x);
    // Starts the voice slot only when it is not already playing; an index outside the slots is
    // logged and ignored.
    void PlayMaleVoiceAmountAvailableEffect(const AudioClip* x, int32_t VoiceNumber);
    void PlayHosteEffect(const AudioClip* x);
    void PlayTextVoicesEffect(const AudioClip* x);
    void StopTextVoiceEffect();
    void PlayLoop(const AudioClip* x);
    void StopLoop();
    void PlayDragUpDown();
    void PlayCherUp();

    // Every source of this service that exists (the sound switch applies to these).
    std::vector<AudioSource*> AllSources() const;

    void Awake() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

private:
    void PlayRandomThenHit(const std::vector<const AudioClip*>& clips, const char* what);
};

}  // namespace sb
