#include "frontends/sdl/Motion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace sb {
namespace {
bool Has(const std::string& lower, std::string_view word) { return lower.find(word) != std::string::npos; }
}  // namespace

MotionKind MotionFor(std::string_view clipName) {
    std::string lower(clipName);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Checked in this order: a clip named after where it comes from slides even when it is a
    // pop-up ("SideBidingPopupAnim"), and a searching or blinking clip never pulses.
    struct Rule {
        std::string_view word;
        MotionKind kind;
    };
    static constexpr std::array<Rule, 14> kRules{{
        // A pointer at rest stays still and faint, so that it no longer asks for a tap.
        {"indicationidel", MotionKind::Rest},
        {"slide", MotionKind::Slide},
        {"side", MotionKind::Slide},
        {"right", MotionKind::Slide},
        {"left", MotionKind::Slide},
        {"blink", MotionKind::Blink},
        {"flash", MotionKind::Blink},
        {"search", MotionKind::Blink},
        {"pop", MotionKind::PopIn},
        {"pulse", MotionKind::Pulse},
        {"idel", MotionKind::Pulse},
        {"idle", MotionKind::Pulse},
        {"indication", MotionKind::Pulse},
        {"btn", MotionKind::Pulse},
    }};
    for (const auto& rule : kRules)
        if (Has(lower, rule.word)) return rule.kind;
    return MotionKind::None;
}

MotionPose PoseAt(MotionKind kind, float time, float length) {
    MotionPose pose;
    if (length <= 0 || !std::isfinite(time)) return pose;
    const float u = std::clamp(time / length, 0.f, 1.f);
    constexpr float kTau = 6.2831853f;
    switch (kind) {
        case MotionKind::None:
            break;
        case MotionKind::Rest:
            pose.scale = 0.85f;
            pose.alpha = 0.35f;
            break;
        case MotionKind::Pulse:
            pose.scale = 1.f + 0.06f * std::sin(kTau * u);
            break;
        case MotionKind::PopIn:
            // Grows from a third of its size past full size, then settles.
            if (u < 0.7f)
                pose.scale = 0.3f + (1.1f - 0.3f) * (u / 0.7f);
            else
                pose.scale = 1.1f - 0.1f * ((u - 0.7f) / 0.3f);
            pose.alpha = std::min(1.f, u * 3.f);
            break;
        case MotionKind::Slide: {
            // Comes in from one width to the right, easing out.
            const float rest = 1.f - u;
            pose.dx = rest * rest;
            break;
        }
        case MotionKind::Blink:
            pose.alpha = 0.55f + 0.45f * std::cos(kTau * u);
            break;
    }
    return pose;
}

}  // namespace sb
