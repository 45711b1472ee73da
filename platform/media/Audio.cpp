#include "platform/media/Audio.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {
// The end of a clip allows for the rounding of a sum of 1/60 s steps, as the routines' waits
// do: a one-second clip stops playing in the 60th frame.
constexpr double kEpsilon = 1e-6;
}  // namespace

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    playing = clip != nullptr;
    isPaused = false;
    position = 0;
    ++playSerial;
}

void AudioSource::Stop() {
    playing = false;
    isPaused = false;
    position = 0;
    shots.clear();
}

void AudioSource::Pause() { isPaused = true; }
void AudioSource::UnPause() { isPaused = false; }

void AudioSource::PlayOneShot(const AudioClip* shot, float volumeScale) {
    if (!shot) return;
    lastOneShot = shot;
    ++oneShotCount;
    shots.push_back({shot, shot->length, volumeScale, static_cast<unsigned>(oneShotCount)});
}

bool AudioSource::isPlaying() const {
    if (!playing || isPaused || !clip) return false;
    return loop || position < clip->length;
}

void AudioSource::Update() {
    // A silent source has nothing to advance (most of a scene's sources, most of the time).
    if (isPaused || (!playing && shots.empty())) return;
    const float dt = Engine::Get().unscaledDeltaTime;
    if (playing && clip) {
        position += dt;
        if (position + kEpsilon >= clip->length) {
            if (loop && clip->length > 0)
                position -= clip->length * static_cast<float>(static_cast<int>(position / clip->length));
            else
                playing = false;
        }
    }
    for (auto& s : shots) s.remaining -= dt;
    shots.erase(std::remove_if(shots.begin(), shots.end(), [](const Shot& s) { return s.remaining <= 0; }),
                shots.end());
}

void AudioSource::Reflect(Reflector& r) {
    r.Field("clip", clip);
    r.Field("volume", volume);
    r.Field("loop", loop);
}

void AudioSource::ViewProperties(Json& view) const {
    view["clip"] = clip ? Json(clip->name) : Json(nullptr);
    view["volume"] = FloatJson(volume);
    view["paused"] = isPaused;
    view["playing"] = isPlaying();
}

}  // namespace sb
