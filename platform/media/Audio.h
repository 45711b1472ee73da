// Audio sources as state: the clip, volume, pause and whether it plays, advanced in real time
// (sound goes on while the game is frozen). The window plays what this state says.
#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/media/Library.h"

namespace sb {

class AudioSource final : public Component {
    SB_COMPONENT(AudioSource)
public:
    const AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClip* shot, float volumeScale = 1);
    // The main clip is playing (not paused, not past its end unless looping).
    bool isPlaying() const;
    bool paused() const { return isPaused; }
    float time() const { return static_cast<float>(position); }

    // What the window mixes: one-shots still sounding.
    struct Shot {
        const AudioClip* clip;
        float remaining;
        float volumeScale;
        unsigned serial;
    };
    const std::vector<Shot>& Shots() const { return shots; }
    const AudioClip* lastOneShot = nullptr;
    int oneShotCount = 0;
    // Bumps whenever the main clip starts from its beginning.
    unsigned playSerial = 0;

    void Awake() override;
    void Update() override;
    void Reflect(Reflector& r) override;
    void ViewProperties(Json& view) const override;

private:
    bool playing = false;
    bool isPaused = false;
    double position = 0;  // seconds into the clip, a sum of frame steps kept in double
    std::vector<Shot> shots;
};

}  // namespace sb
