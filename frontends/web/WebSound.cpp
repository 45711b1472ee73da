/*
 * Turns the state of the engine's audio sources into orders the page carries out, by comparing
 * each source with what was noted for it at the last sync. Sync walks the live objects and hands
 * each enabled source to Follow, which starts, pauses, resumes or stops channels through Play,
 * Stop and Order. Channel numbers link later orders to the sound they concern, and 0 means no
 * channel. The list holds one sync's orders, since the next clears it.
 */
#include "frontends/web/WebSound.h"

#include <algorithm>
#include <functional>

namespace sb::web {

void WebSound::Sync(Engine& engine) {
    orders.Clear();
    ++frame;
    // Entries are keyed by the source's address, which a new scene's source may reuse, so those of
    // the old scene go before the walk.
    if (sceneLoads != engine.sceneLoadCount) {
        sceneLoads = engine.sceneLoadCount;
        for (auto it = sources.begin(); it != sources.end();) {
            if (it->second.survivor) {
                ++it;
                continue;
            }
            Silence(it->second);
            it = sources.erase(it);
        }
    }
    auto visit = [&](Scene* scene, bool survivor) {
        if (!scene) return;
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            if (o.IsDestroyed() || !o.activeSelf()) return;
            for (auto& c : o.Components())
                if (auto* s = dynamic_cast<AudioSource*>(c.get()); s && s->enabled) {
                    Tracked& t = sources[s];
                    t.survivor = survivor;
                    t.seen = frame;
                    Follow(*s, t);
                }
            for (auto& child : o.Children()) walk(*child);
        };
        for (auto& r : scene->Roots()) walk(*r);
    };
    visit(engine.activeScene(), false);
    visit(&engine.Survivors(), true);
    for (auto it = sources.begin(); it != sources.end();) {
        if (it->second.seen == frame) {
            ++it;
            continue;
        }
        // The entry holds the only record of its channels, so they are stopped before it is
        // erased; a loop would otherwise play on.
        Silence(it->second);
        it = sources.erase(it);
    }
    orders.Begin(DrawOp::End);
}

void WebSound::Order(int what, int channel) {
    orders.Add(static_cast<float>(what));
    orders.Add(static_cast<float>(channel));
}

int WebSound::Play(const AudioClip* clip, bool loop, float volume) {
    const int channel = ++channels;
    Order(1, channel);
    orders.AddText(clip->name);
    orders.Add(loop ? 1.f : 0.f);
    orders.Add(std::clamp(volume, 0.f, 1.f));
    return channel;
}

void WebSound::Stop(int& channel) {
    if (channel) Order(2, channel);
    channel = 0;
}

void WebSound::Silence(Tracked& t) {
    Stop(t.main);
    for (auto& s : t.shots) Stop(s.channel);
}

void WebSound::Follow(const AudioSource& s, Tracked& t) {
    // A new serial with the same clip also restarts, so a sound played again before it ended is
    // heard from its start.
    const bool restart = !t.started || t.serial != s.playSerial || t.clip != s.clip;
    if (s.isPlaying()) {
        if (restart) {
            Stop(t.main);
            if (s.clip) t.main = Play(s.clip, s.loop, s.volume);
            t.mainPaused = false;
            t.serial = s.playSerial;
            t.clip = s.clip;
            t.started = true;
        } else if (t.main) {
            if (t.mainPaused) Order(4, t.main);
            t.mainPaused = false;
            Order(5, t.main);
            orders.Add(std::clamp(s.volume, 0.f, 1.f));
        }
    } else if (s.paused() && t.main) {
        if (!t.mainPaused) Order(3, t.main);
        t.mainPaused = true;
    } else {
        Stop(t.main);
        t.serial = s.playSerial;
        t.clip = s.clip;
        t.started = true;
    }
    for (const auto& shot : s.Shots()) {
        // Each shot is ordered once: with lastShot at 4 and shots 4 and 5 held, only 5 plays.
        if (static_cast<int>(shot.serial) <= t.lastShot) continue;
        t.lastShot = static_cast<int>(shot.serial);
        if (shot.clip) t.shots.push_back({Play(shot.clip, false, s.volume * shot.volumeScale), shot.serial});
    }
    if (s.Shots().empty() && s.oneShotCount > t.lastShot) t.lastShot = s.oneShotCount;
    // A one-shot the source no longer holds (stopped, or over) falls silent.
    for (auto& p : t.shots)
        if (std::none_of(s.Shots().begin(), s.Shots().end(),
                         [&](const AudioSource::Shot& shot) { return shot.serial == p.serial; }))
            Stop(p.channel);
    // Stop zeroed the channels of ended shots, which marks them for removal here.
    std::erase_if(t.shots, [](const Shot& p) { return p.channel == 0; });
}

}  // namespace sb::web
