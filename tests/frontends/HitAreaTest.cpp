// A finger's hit areas: a control smaller than a fingertip is reached from a square around it,
// but the grown area never takes a point on another control, never reaches over a panel drawn
// above the control, and stays inside the list the control is clipped to. Without a least size
// (the mouse, the window) only the rect as drawn is reached.
#ifdef SHUTTERBID_HAS_WINDOW
#include <gtest/gtest.h>

#include "frontends/common/HitTargets.h"
#include "platform/ui/Button.h"

namespace sb::test {
namespace {

using Kind = HitTarget::Kind;

HitTarget Rect(Kind kind, float l, float t, float r, float b, Button* button = nullptr) {
    HitTarget h{kind, l, t, r, b};
    h.button = button;
    return h;
}

TEST(HitArea, AFingerReachesTheNearestSmallControlButNothingCoveredOrOnAnotherControl) {
    Button small, neighbour, covered;
    std::vector<HitTarget> targets;
    const TargetClip canvas;
    AddTarget(targets, Rect(Kind::Blocker, 0, 0, 1280, 720), canvas);               // the panel
    AddTarget(targets, Rect(Kind::Button, 100, 100, 124, 124, &small), canvas);      // 24 x 24
    AddTarget(targets, Rect(Kind::Button, 140, 100, 164, 124, &neighbour), canvas);  // 16 units right
    AddTarget(targets, Rect(Kind::Button, 300, 100, 324, 124, &covered), canvas);
    AddTarget(targets, Rect(Kind::Blocker, 330, 0, 600, 200), canvas);  // a popup drawn above it
    // A list whose bottom edge cuts a small entry: its area stays inside the list.
    const TargetClip list = canvas.Inside(Rect(Kind::Scroll, 0, 500, 1280, 612), nullptr);
    Button entry;
    AddTarget(targets, Rect(Kind::Button, 100, 580, 124, 604, &entry), list);

    const float finger = 60;
    struct Case {
        const char* what;
        float x, y;
        const Button* mouse;   // minSize 0
        const Button* finger;  // minSize 60
    };
    const Case cases[] = {
        {"on the small control", 112, 112, &small, &small},
        {"beside it, within 30 units of its centre", 90, 135, nullptr, &small},
        {"beyond the grown square", 112, 150, nullptr, nullptr},
        {"between it and its neighbour, nearer it", 128, 112, nullptr, &small},
        {"between them, nearer the neighbour", 137, 112, nullptr, &neighbour},
        {"on the neighbour's own rect, inside the small one's square", 141, 112, &neighbour, &neighbour},
        {"beside the covered control, off the popup", 327, 112, nullptr, &covered},
        {"on the popup, inside the covered control's square", 335, 112, nullptr, nullptr},
        {"below the list's edge, inside the entry's square", 112, 620, nullptr, nullptr},
        {"above the entry, inside the list", 112, 565, nullptr, &entry},
    };
    for (const Case& c : cases) {
        const HitTarget* byMouse = TargetAt(targets, c.x, c.y);
        const HitTarget* byFinger = TargetAt(targets, c.x, c.y, finger);
        EXPECT_EQ(byMouse ? byMouse->button : nullptr, c.mouse) << c.what;
        EXPECT_EQ(byFinger ? byFinger->button : nullptr, c.finger) << c.what;
    }

    // The area itself: grown about the centre, cut at the list's edge; a panel is never grown.
    const HitArea grown = AreaOf(targets[1], finger);
    EXPECT_FLOAT_EQ(grown.left, 82);
    EXPECT_FLOAT_EQ(grown.right, 142);
    EXPECT_FLOAT_EQ(grown.bottom - grown.top, 60);
    EXPECT_FLOAT_EQ(AreaOf(targets.back(), finger).bottom, 612);
    EXPECT_FLOAT_EQ(AreaOf(targets[0], finger).right, 1280);
    EXPECT_FLOAT_EQ(AreaOf(targets[1], 0).right, 124);
}

}  // namespace
}  // namespace sb::test
#endif
