// Sound orders for the page's Web Audio, kept in step with the audio sources as the window's
// mixer is (SoundFollower): each source's main clip on a channel of its own, and every one-shot
// on a new channel. Orders: 1 play ch clip loop volume, 2 stop ch, 3 pause ch, 4 resume ch,
// 5 volume ch v; 0 ends them. The page makes each clip's samples once, from the module (ClipSamples).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontends/common/SoundFollower.h"
#include "frontends/common/SoundRecipes.h"
#include "frontends/common/OrderList.h"
#include "platform/engine/Engine.h"

namespace sb::web {

class WebSound : SoundOutput {
public:
    // The orders that bring the page's channels to the sources' state now (after a frame).
    void Sync(Engine& engine);
    const OrderList& Orders() const { return orders; }
    // The page's sound: mono at this many samples a second.
    static constexpr int kRate = 22050;
    // The samples of a clip of the content, made by its recipe at kRate, -1..1 (empty when the
    // content has no such clip).
    static ClipSamples Samples(Library& library, const std::string& clip);

private:
    int Play(const AudioClip& clip, bool loop, float volume) override;
    bool Live(int channel) override { return open.contains(channel); }
    void Halt(int channel) override;
    void Pause(int channel) override;
    void Resume(int channel) override;
    void SetVolume(int channel, float volume) override;
    void Order(int what, int channel);

    struct Channel {
        float volume = 1;
        bool paused = false;
    };
    OrderList orders;
    SoundFollower follower{*this};
    // The channels started and not stopped: a one-shot that ran to its end stays until its
    // source lets it go.
    std::unordered_map<int, Channel> open;
    int channels = 0;
};

}  // namespace sb::web
