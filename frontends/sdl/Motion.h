// What an animation clip looks like on screen. Clips carry no key frames in content, so the
// window gives each clip a motion by keywords of its name (pulse, pop-in, slide, blink); a clip
// whose name matches none gets no motion. The motion is a pure function of the clip's time.
#pragma once
#include <string_view>

namespace sb {

enum class MotionKind { None, Pulse, PopIn, Slide, Blink, Rest };

MotionKind MotionFor(std::string_view clipName);

// The change a motion makes to the animated object and its children, about its centre.
struct MotionPose {
    float scale = 1;
    float dx = 0;  // canvas units, as a fraction of the object's width
    float alpha = 1;
};

// The pose at `time` seconds into a clip of `length` seconds. A clip that is not playing has
// come to rest, which is the unchanged pose.
MotionPose PoseAt(MotionKind kind, float time, float length);

}  // namespace sb
