#include "frontends/common/SoundFollower.h"

#include <algorithm>
#include <functional>

namespace sb {

void SoundFollower::Silence(Tracked& t) {
    if (t.main >= 0) out.Halt(t.main);
    t.main = -1;
    for (auto& p : t.shots) out.Halt(p.channel);
    t.shots.clear();
}

void SoundFollower::Sync(Engine& engine) {
    ++frame;
    if (sceneLoads != engine.sceneLoadCount) {
        // The scene's sources are gone (their addresses may come back as new ones); the
        // surviving ones play on.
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
    // Sources switched off or destroyed fall silent.
    for (auto it = sources.begin(); it != sources.end();) {
        if (it->second.seen == frame) {
            ++it;
            continue;
        }
        Silence(it->second);
        it = sources.erase(it);
    }
}

void SoundFollower::Follow(const AudioSource& s, Tracked& t) {
    const float volume = std::clamp(s.volume, 0.f, 1.f);
    const bool restart = !t.started || t.serial != s.playSerial || t.clip != s.clip;
    if (s.isPlaying()) {
        if (restart) {
            if (t.main >= 0) out.Halt(t.main);
            // Only a clip that starts is made: one merely set on a source is not.
            t.main = s.clip ? out.Play(*s.clip, s.loop, volume) : -1;
            t.serial = s.playSerial;
            t.clip = s.clip;
            t.started = true;
        }
        if (t.main >= 0 && out.Live(t.main)) {
            out.Resume(t.main);
            out.SetVolume(t.main, volume);
        }
    } else if (s.paused() && t.main >= 0 && out.Live(t.main)) {
        out.Pause(t.main);
    } else {
        if (t.main >= 0) out.Halt(t.main);
        t.main = -1;
        // A clip that ran to its end is not started again until it is played again.
        t.serial = s.playSerial;
        t.clip = s.clip;
        t.started = true;
    }
    for (const auto& shot : s.Shots()) {
        if (static_cast<int>(shot.serial) <= t.lastShot) continue;
        t.lastShot = static_cast<int>(shot.serial);
        if (!shot.clip) continue;
        if (const int channel = out.Play(*shot.clip, false, std::clamp(s.volume * shot.volumeScale, 0.f, 1.f));
            channel >= 0)
            t.shots.push_back({channel, shot.serial});
    }
    if (s.Shots().empty() && s.oneShotCount > t.lastShot) t.lastShot = s.oneShotCount;
    // A one-shot the source no longer holds (stopped, or over) falls silent.
    for (auto& p : t.shots)
        if (std::none_of(s.Shots().begin(), s.Shots().end(),
                         [&](const AudioSource::Shot& shot) { return shot.serial == p.serial; }))
            out.Halt(p.channel);
    std::erase_if(t.shots, [&](const Shot& p) { return !out.Live(p.channel); });
}

}  // namespace sb
