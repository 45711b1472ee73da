#include "frontends/web/WebSound.h"

#include <algorithm>

namespace sb::web {

void WebSound::Sync(Engine& engine) {
    orders.Clear();
    follower.Sync(engine);
    orders.Begin(DrawOp::End);
}

ClipSamples WebSound::Samples(Library& library, const std::string& name) {
    const AudioClip* clip = library.Clip(name);
    if (!clip || !(clip->length > 0)) return {};
    ClipSamples s = MakeClip(name, clip->length, kRate);
    for (float& v : s) v = std::clamp(v, -1.f, 1.f);
    return s;
}

void WebSound::Order(int what, int channel) {
    orders.Add(static_cast<float>(what));
    orders.Add(static_cast<float>(channel));
}

int WebSound::Play(const AudioClip& clip, bool loop, float volume) {
    const int channel = ++channels;
    Order(1, channel);
    orders.AddText(clip.name);
    orders.Add(loop ? 1.f : 0.f);
    orders.Add(volume);
    open[channel] = {volume, false};
    return channel;
}

void WebSound::Halt(int channel) {
    if (open.erase(channel)) Order(2, channel);
}

void WebSound::Pause(int channel) {
    auto it = open.find(channel);
    if (it == open.end() || it->second.paused) return;
    it->second.paused = true;
    Order(3, channel);
}

void WebSound::Resume(int channel) {
    auto it = open.find(channel);
    if (it == open.end() || !it->second.paused) return;
    it->second.paused = false;
    Order(4, channel);
}

void WebSound::SetVolume(int channel, float volume) {
    auto it = open.find(channel);
    if (it == open.end() || it->second.volume == volume) return;
    it->second.volume = volume;
    Order(5, channel);
    orders.Add(volume);
}

}  // namespace sb::web
