// What an animation clip looks like on screen. Clips carry no key frames: each clip's entry in
// content/animations.json names its look ("look": "rest", "pulse", "glow", "slide", "blink" or
// "pop", with the look's numbers beside it); a clip without one is at rest. The pose a look
// gives is a pure function of the clip's time.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"

namespace sb {

class Library;

enum class LookKind { Rest, Pulse, Glow, Slide, Blink, Pop };

struct ClipLook {
    LookKind kind = LookKind::Rest;
    // pulse: the scale's swing; pop: the size it starts at; slide: widths it comes from (to
    // the right when positive); blink: the lowest opacity; glow: the ring's lowest strength.
    float amount = 0;
    float width = 6;                    // glow: the ring's width, canvas units
    float corner = 0.15f;               // glow: the corners' radius, a fraction of the shorter side
    Color color{1.f, 0.82f, 0.28f, 1};  // glow: the ring's colour
    bool known = true;                  // false: the entry names a look the window lacks
};

// The look an entry of animations.json gives its clip (null or no "look": at rest).
ClipLook ParseLook(const Json* entry);

// Each clip's look, read once from the library's animations.json.
class Looks {
public:
    const ClipLook& For(Library& library, std::string_view clip);

private:
    std::map<std::string, ClipLook, std::less<>> looks;
};

// The change a look makes to the animated object and its children, about its centre.
struct MotionPose {
    float scale = 1;
    float dx = 0;  // canvas units, as a fraction of the object's width
    float alpha = 1;
    float glow = 0;  // the strength of a ring around the object, 0 none
    bool Moves() const { return scale != 1 || dx != 0 || alpha != 1; }
};

// The pose at `time` seconds into a clip of `length` seconds. A clip that is not playing has
// come to rest, which is the unchanged pose.
MotionPose PoseAt(const ClipLook& look, float time, float length);

}  // namespace sb
