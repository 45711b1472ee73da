// Keeps a front end's playing sounds in step with the audio sources, once a frame: each source's
// main clip (playing, its play serial, paused, volume) on a channel of its own and every one-shot
// on a new one; the sources of a scene that was left, or that were switched off or destroyed,
// fall silent, while the surviving objects' sources (the music) play on across scene loads. The
// window's mixer and the browser's Web Audio are the outputs.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/media/Audio.h"

namespace sb {

// Channels of a front end's sound, by the handles Play gives.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the clip on a channel of its own at a volume (0-1); its handle, or -1 when it
    // cannot play (no sound for the clip, no channel free).
    virtual int Play(const AudioClip& clip, bool loop, float volume) = 0;
    // Whether the channel still holds its clip (playing or paused).
    virtual bool Live(int channel) = 0;
    virtual void Halt(int channel) = 0;
    virtual void Pause(int channel) = 0;
    // Goes on where a paused channel stopped (nothing when it is not paused).
    virtual void Resume(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
};

class SoundFollower {
public:
    explicit SoundFollower(SoundOutput& output) : out(output) {}
    // Brings the output's channels to the sources' state now (after a frame).
    void Sync(Engine& engine);

private:
    struct Shot {
        int channel;
        unsigned serial;
    };
    struct Tracked {
        unsigned serial = 0;
        const AudioClip* clip = nullptr;
        int main = -1;
        bool started = false;
        int lastShot = 0;
        std::vector<Shot> shots;
        bool survivor = false;
        uint64_t seen = 0;
    };
    void Follow(const AudioSource& s, Tracked& t);
    void Silence(Tracked& t);

    SoundOutput& out;
    std::unordered_map<const AudioSource*, Tracked> sources;
    uint64_t frame = 0;
    uint64_t sceneLoads = 0;
};

}  // namespace sb
