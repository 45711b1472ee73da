#include "platform/media/Animation.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {
// Event times and the clip's end allow for the rounding of a sum of 1/60 s steps, as the
// routines' waits do: an event at 2 s fires in the 120th frame.
constexpr double kEpsilon = 1e-6;
}  // namespace

void Animation::SetClip(std::string_view name) {
    if (clipName == name && def) return;
    clipName = std::string(name);
    def = Engine::Get().library.Animation(name);
}

void Animation::Play() {
    if (!def) {
        if (clipName.empty()) return;
        def = Engine::Get().library.Animation(clipName);
    }
    playing = true;
    elapsed = 0;
    nextEvent = 0;
    ++playSerial;
}

void Animation::Update() {
    if (!playing || !def) return;
    elapsed += Engine::Get().deltaTime;
    // Events fire in time order as the clip passes them; an event may change the clip.
    const AnimationClip* playingDef = def;
    while (playing && def == playingDef && nextEvent < def->events.size() &&
           elapsed + kEpsilon >= def->events[nextEvent].time) {
        const std::string function = def->events[nextEvent].function;
        ++nextEvent;
        bool called = false;
        for (auto& c : gameObject()->Components()) {
            if (c.get() == this || !c->HasOperation(function)) continue;
            std::string error;
            if (!c->CallOperation(function, {}, error)) Log::Error("Animation event " + function + ": " + error);
            called = true;
        }
        if (!called) Log::Warning("Animation event " + function + " has no receiver on " + gameObject()->name);
    }
    if (def != playingDef) return;
    if (elapsed + kEpsilon >= def->length) {
        if (def->loop && def->length > 0) {
            elapsed = 0;
            nextEvent = 0;
        } else {
            playing = false;
        }
    }
}

void Animation::Reflect(Reflector& r) { r.Field("clip", clipName); }

void Animation::ViewProperties(Json& view) const {
    view["clip"] = clipName;
    view["playing"] = playing;
}

void Animator::ViewProperties(Json& view) const { view["trigger"] = lastTrigger; }

void ParticleEffect::ViewProperties(Json& view) const { view["emitting"] = isPlaying(); }

void ParticleEffect::Play() {
    remaining = duration;
    ++playCount;
}

void ParticleEffect::Update() {
    if (remaining > 0) remaining -= Engine::Get().deltaTime;
}

}  // namespace sb
