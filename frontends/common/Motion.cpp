#include "frontends/common/Motion.h"

#include <algorithm>
#include <cmath>

#include "frontends/common/RichText.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Library.h"

namespace sb {
namespace {
float Number(const Json& entry, const char* key, float fallback) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) return fallback;
    const float v = it->get<float>();
    return std::isfinite(v) ? v : fallback;
}
}  // namespace

ClipLook ParseLook(const Json* entry) {
    ClipLook look;
    if (!entry || !entry->is_object()) return look;
    auto it = entry->find("look");
    if (it == entry->end()) return look;
    const std::string name = it->is_string() ? it->get<std::string>() : std::string();
    // Each look's numbers are kept to what draws sensibly, so that content cannot turn an
    // object inside out or paint a ring over the whole screen.
    if (name == "rest") {
        look.kind = LookKind::Rest;
    } else if (name == "pulse") {
        look.kind = LookKind::Pulse;
        look.amount = std::clamp(Number(*entry, "amount", 0.06f), 0.f, 0.5f);
    } else if (name == "pop") {
        look.kind = LookKind::Pop;
        look.amount = std::clamp(Number(*entry, "from", 0.3f), 0.f, 1.f);
    } else if (name == "slide") {
        look.kind = LookKind::Slide;
        look.amount = std::clamp(Number(*entry, "from", 1.f), -4.f, 4.f);
    } else if (name == "blink") {
        look.kind = LookKind::Blink;
        look.amount = std::clamp(Number(*entry, "low", 0.1f), 0.f, 1.f);
    } else if (name == "glow") {
        look.kind = LookKind::Glow;
        look.amount = std::clamp(Number(*entry, "low", 0.3f), 0.f, 1.f);
        look.width = std::clamp(Number(*entry, "width", look.width), 1.f, 24.f);
        look.corner = std::clamp(Number(*entry, "corner", look.corner), 0.f, 0.5f);
        if (auto c = entry->find("color"); c != entry->end() && c->is_string()) {
            Color parsed;
            if (ParseTextColor(c->get<std::string>(), parsed)) look.color = parsed;
        }
    } else {
        look.known = false;
    }
    return look;
}

const ClipLook& Looks::For(Library& library, std::string_view clip) {
    if (auto it = looks.find(clip); it != looks.end()) return it->second;
    const Json* all = library.ContentFile("animations.json");
    const Json* entry = nullptr;
    if (all && all->is_object())
        if (auto it = all->find(std::string(clip)); it != all->end()) entry = &*it;
    const ClipLook& look = looks.emplace(std::string(clip), ParseLook(entry)).first->second;
    // Said once per clip: a clip the game plays and content forgot to give a look.
    if (!look.known)
        Log::Error("Animation clip " + std::string(clip) + " names a look the window does not know; drawn at rest");
    else if (!entry || !entry->contains("look"))
        Log::Warning("Animation clip " + std::string(clip) + " has no look in animations.json; drawn at rest");
    return look;
}

MotionPose PoseAt(const ClipLook& look, float time, float length) {
    MotionPose pose;
    if (length <= 0 || !std::isfinite(time)) return pose;
    const float u = std::clamp(time / length, 0.f, 1.f);
    constexpr float kTau = 6.2831853f, kPi = kTau / 2;
    switch (look.kind) {
        case LookKind::Rest:
            break;
        case LookKind::Pulse:
            pose.scale = 1.f + look.amount * std::sin(kTau * u);
            break;
        case LookKind::Pop: {
            // Grows from its first size past full size, then settles.
            const float from = look.amount, over = 1.1f;
            if (u < 0.7f)
                pose.scale = from + (over - from) * (u / 0.7f);
            else
                pose.scale = over - (over - 1.f) * ((u - 0.7f) / 0.3f);
            pose.alpha = std::min(1.f, u * 3.f);
            break;
        }
        case LookKind::Slide: {
            // Comes in from its distance, easing out.
            const float rest = 1.f - u;
            pose.dx = look.amount * rest * rest;
            break;
        }
        case LookKind::Blink:
            pose.alpha = look.amount + (1.f - look.amount) * (0.5f + 0.5f * std::cos(kTau * u));
            break;
        case LookKind::Glow: {
            // Breathes from its lowest strength to full and back once a cycle, so that a looping
            // clip wraps without a jump.
            const float s = std::sin(kPi * u);
            pose.glow = look.amount + (1.f - look.amount) * s * s;
            break;
        }
    }
    return pose;
}

}  // namespace sb
