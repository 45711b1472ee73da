// Where the drawn controls are, as both the window's and the browser's drawers record them on
// their walk of the object tree, and which of them a point reaches. Free of SDL, so that the
// browser build shares these rules with the window.
#pragma once
#include <vector>

namespace sb {

class Button;
class Slider;
class Scrollbar;
class ScrollView;
class GameObject;

// A control's rect as drawn (canvas units, y down), in draw order.
struct HitTarget {
    // A Scroll target is a scroll view's rect, recorded before its entries: it takes no taps
    // itself but tells where a drag or the wheel moves the list. A picture that takes no taps is
    // recorded as drawn (Picture) but never reached.
    enum class Kind { Button, Slider, Scrollbar, Blocker, Scroll, Picture } kind;
    float left, top, right, bottom;  // clipped to the scroll views around the object
    Button* button = nullptr;
    Slider* slider = nullptr;
    Scrollbar* scrollbar = nullptr;
    ScrollView* scroll = nullptr;  // a Scroll target's view
    ScrollView* within = nullptr;  // the innermost scroll view the object lies in
    GameObject* object = nullptr;  // the object whose rect this is
    // Where the object may take taps at all (the views around it): an enlarged target stays inside.
    float clipLeft = -1e6f, clipTop = -1e6f, clipRight = 1e6f, clipBottom = 1e6f;
    bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool IsControl() const { return kind == Kind::Button || kind == Kind::Slider || kind == Kind::Scrollbar; }
};

// Where an object may draw and take taps: the canvas, cut down by each scroll view around it.
struct TargetClip {
    float left = -1e6f, top = -1e6f, right = 1e6f, bottom = 1e6f;
    ScrollView* within = nullptr;
    // The clip of a scroll view's entries: this one cut to the view's rect.
    TargetClip Inside(const HitTarget& viewRect, ScrollView* view) const;
};

// Adds a control's rect, cut to the clip, unless too little of it shows to be tapped.
void AddTarget(std::vector<HitTarget>& targets, HitTarget hit, const TargetClip& clip);

// The area a tap may land on for a target: its rect, or for a control smaller than
// `minSize` on a side, that side grown about its centre to `minSize`, inside its clip.
struct HitArea {
    float left, top, right, bottom;
};
HitArea AreaOf(const HitTarget& t, float minSize);

// The top-most button, slider or scroll bar under a point, unless a panel that is not part of
// a control covers it first; null when none. With a `minSize` (a finger's least target, canvas
// units), a point on no control's own rect (but maybe on a panel under the controls) reaches
// the nearest control whose enlarged area holds it and that is drawn above what lies there;
// an enlarged area never takes a point on another control's own rect.
const HitTarget* TargetAt(const std::vector<HitTarget>& targets, float x, float y, float minSize = 0);
// The scroll view a drag or the wheel at a point moves: the one whose list is on top there.
ScrollView* ScrollAt(const std::vector<HitTarget>& targets, float x, float y);

}  // namespace sb
