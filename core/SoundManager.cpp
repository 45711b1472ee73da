/*
 * Routes clips to the scene's audio sources. Effects go out as one-shots, while voices and the
 * loop are assigned as a source's clip and then played. The text voice shares its source with the
 * other effects, and there is a single loop source, so one loop is set at a time. Missing sources
 * are tolerated throughout, so a scene may leave some unassigned.
 */
#include "core/SoundManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace sb {

thread_local SoundManager* SoundManager::instance = nullptr;

void SoundManager::Awake() { instance = this; }

void SoundManager::OnDestroy() {
    // Clears the pointer only if it is still this object. When the next scene's service has woken
    // before this one is destroyed, the pointer already names the newer one and must stay.
    if (instance == this) instance = nullptr;
}

void SoundManager::PlayEffect(const AudioClip* x) {
    if (effectSource) effectSource->PlayOneShot(x);
}

void SoundManager::PlayOtherEffect(const AudioClip* x) {
    if (playOtherEffectSource) playOtherEffectSource->PlayOneShot(x);
}

void SoundManager::PlayFemaleAmountAvailableEffect(const AudioClip* x) {
    if (FemaleEffectSource) FemaleEffectSource->PlayOneShot(x);
}

void SoundManager::PlayMaleVoiceAmountAvailableEffect(const AudioClip* x, int32_t VoiceNumber) {
    // The range is tested before the slot is read, and a slot inside the range may still be null.
    // With three slots, 3 and -1 are both logged and dropped.
    if (VoiceNumber < 0 || static_cast<size_t>(VoiceNumber) >= MaleVoiceEffect.size() ||
        !MaleVoiceEffect[static_cast<size_t>(VoiceNumber)]) {
        Log::Error("SoundManager: no male voice source " + std::to_string(VoiceNumber));
        return;
    }
    AudioSource* source = MaleVoiceEffect[static_cast<size_t>(VoiceNumber)];
    source->clip = x;
    if (!source->isPlaying()) source->Play();
}

void SoundManager::PlayHosteEffect(const AudioClip* x) {
    if (!HosteEffectSource) return;
    HosteEffectSource->clip = x;
    // A call during playback does not start the source again, so quick repeated calls do not cut
    // the voice back to its beginning.
    if (!HosteEffectSource->isPlaying()) HosteEffectSource->Play();
}

// Unlike the bidding voices, this calls Play even when the source is already playing, because a
// new hint's line replaces the previous one.
void SoundManager::PlayTextVoicesEffect(const AudioClip* x) {
    if (!playOtherEffectSource) return;
    playOtherEffectSource->clip = x;
    playOtherEffectSource->Play();
}

void SoundManager::StopTextVoiceEffect() {
    if (!playOtherEffectSource) return;
    playOtherEffectSource->Stop();
    // Drops the clip as well, so the source no longer refers to the finished line.
    playOtherEffectSource->clip = nullptr;
}

// Replaces whatever loop was set before. Callers pair it with StopLoop, which takes no clip and so
// ends the current loop whoever started it.
void SoundManager::PlayLoop(const AudioClip* x) {
    if (!loopSource) return;
    loopSource->clip = x;
    loopSource->Play();
}

void SoundManager::StopLoop() {
    if (!loopSource) return;
    loopSource->Stop();
    loopSource->clip = nullptr;
}

// Plays one clip picked at random and the hit sound right after it on the same source, without
// waiting for the first to end. An empty list is logged under the name in `what` and plays
// nothing, not even the hit sound; returning early also keeps the index below from reading an
// empty vector.
void SoundManager::PlayRandomThenHit(const std::vector<const AudioClip*>& clips, const char* what) {
    if (clips.empty()) {
        Log::Warning(std::string("SoundManager: ") + what + " has no clips");
        return;
    }
    const int32_t i = Random::Range(0, static_cast<int32_t>(clips.size()));
    PlayEffect(clips[static_cast<size_t>(i)]);
    PlayEffect(hitPSEffect);
}

void SoundManager::PlayDragUpDown() { PlayRandomThenHit(DragUpDown, "DragUpDown"); }
void SoundManager::PlayCherUp() { PlayRandomThenHit(arrayOfCheerUps, "arrayOfCheerUps"); }

// Leaves out null sources, including empty voice slots, so callers can use each pointer unchecked.
// A source assigned to two fields is listed twice. A new source field has to be added here too, or
// the sound switch will miss it.
std::vector<AudioSource*> SoundManager::AllSources() const {
    std::vector<AudioSource*> out;
    for (AudioSource* s : {effectSource, playOtherEffectSource, loopSource, FemaleEffectSource})
        if (s) out.push_back(s);
    for (AudioSource* s : MaleVoiceEffect)
        if (s) out.push_back(s);
    if (HosteEffectSource) out.push_back(HosteEffectSource);
    return out;
}

void SoundManager::Reflect(Reflector& r) {
    r.Field("effectSource", effectSource);
    r.Field("loopSource", loopSource);
    r.Field("playOtherEffectSource", playOtherEffectSource);
    r.Field("MaleVoiceEffect", MaleVoiceEffect);
    r.Field("FemaleEffectSource", FemaleEffectSource);
    r.Field("HosteEffectSource", HosteEffectSource);
    r.Field("PlayBtnClickSound", PlayBtnClickSound);
    r.Field("LevelsBtnSound", LevelsBtnSound);
    r.Field("NormalBtnSound", NormalBtnSound);
    r.Field("HintTextSound", HintTextSound);
    r.Field("LockCutterSound", LockCutterSound);
    r.Field("ShopShutterOpenSound", ShopShutterOpenSound);
    r.Field("ItemAmountPopupSound", ItemAmountPopupSound);
    r.Field("TimerBeepSound", TimerBeepSound);
    r.Field("CustomerDialogPopupSound", CustomerDialogPopupSound);
    r.Field("BidButtonSound", BidButtonSound);
    r.Field("CoinsSound", CoinsSound);
    r.Field("SelectedItemTickSound", SelectedItemTickSound);
    r.Field("CarMoveSound", CarMoveSound);
    r.Field("MaleVoicesAmountAvailable", MaleVoicesAmountAvailable);
    r.Field("FamaleVoicesAmountAvailable", FamaleVoicesAmountAvailable);
    r.Field("MaleVoicesAmountNotAvailable", MaleVoicesAmountNotAvailable);
    r.Field("FamaleVoicesAmountNotAvailable", FamaleVoicesAmountNotAvailable);
    r.Field("HosteBidVoices", HosteBidVoices);
    r.Field("Text1Voice", Text1Voice);
    r.Field("Text2Voice", Text2Voice);
    r.Field("Text3Voice", Text3Voice);
    r.Field("Text4Voice", Text4Voice);
    r.Field("ConfettiSound", ConfettiSound);
    r.Field("DragUpDown", DragUpDown);
    r.Field("hitPSEffect", hitPSEffect);
    r.Field("arrayOfCheerUps", arrayOfCheerUps);
    r.Operation("StopTextVoiceEffect", this, &SoundManager::StopTextVoiceEffect);
    r.Operation("StopLoop", this, &SoundManager::StopLoop);
    r.Operation("PlayDragUpDown", this, &SoundManager::PlayDragUpDown);
    r.Operation("PlayCherUp", this, &SoundManager::PlayCherUp);
}

}  // namespace sb
