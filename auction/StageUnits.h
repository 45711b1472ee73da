// The auction stage is laid out on the 1280 x 720 canvas in pixels; the fixed positions of its
// choreography (cutter, shutter) are written in stage units, 72 pixels each
// (the canvas is ten units tall), and converted here.
#pragma once
#include "platform/engine/Math.h"

namespace sb::stage {

inline constexpr float kPixelsPerUnit = 72.f;
inline constexpr Vec3 ToPixels(Vec3 units) {
    return {units.x * kPixelsPerUnit, units.y * kPixelsPerUnit, units.z * kPixelsPerUnit};
}

}  // namespace sb::stage
