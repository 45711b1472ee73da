// Sound orders for the page's Web Audio, kept in step with the audio sources as the window's
// mixer is: each source's main clip (playing, its play serial, paused, volume) on a channel of
// its own, and every one-shot on a new channel. Orders: 1 play ch clip loop volume, 2 stop ch,
// 3 pause ch, 4 resume ch, 5 volume ch v.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frontends/common/OrderList.h"
#include "platform/engine/Engine.h"
#include "platform/media/Audio.h"

namespace sb::web {

class WebSound {
public:
    // The orders that bring the page's channels to the sources' state now (after a frame).
    void Sync(Engine& engine);
    const OrderList& Orders() const { return orders; }

private:
    struct Shot {
        int channel;
        unsigned serial;
    };
    struct Tracked {
        int main = 0;  // 0: none
        bool mainPaused = false;
        unsigned serial = 0;
        const AudioClip* clip = nullptr;
        bool started = false;
        int lastShot = -1;
        std::vector<Shot> shots;
        bool survivor = false;
        uint64_t seen = 0;
    };
    void Order(int what, int channel);
    int Play(const AudioClip* clip, bool loop, float volume);
    void Stop(int& channel);
    void Silence(Tracked& t);
    void Follow(const AudioSource& s, Tracked& t);

    OrderList orders;
    std::unordered_map<const AudioSource*, Tracked> sources;
    uint64_t frame = 0;
    uint64_t sceneLoads = 0;
    int channels = 0;
};

}  // namespace sb::web
