// Where the drawn controls are, as the scene walk records them, and the one rule of which of
// them a point reaches: the window's taps and `click`, the page's taps and `locate`, and the
// console's `press` all ask it.
#pragma once
#include <string>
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

// How a script names a drawn control: its binding and its object's path.
std::string Describe(const HitTarget& t);
// The rect a control's own object was recorded at (its children's pictures come later).
const HitTarget* DrawnRect(const std::vector<HitTarget>& targets, const Button* b, const Slider* s);
// Whether a tap at a point reaches the control `own` is a rect of; otherwise why not ("is off
// the canvas", "is covered by …", "is not drawn").
bool Reaches(const std::vector<HitTarget>& targets, const HitTarget& own, float x, float y, std::string& why);
// Where a tap reaches a button: its drawn rect, and the point of it a tap goes to.
struct ButtonReach {
    const HitTarget* target = nullptr;  // null: none of them can be reached
    float x = 0, y = 0;
};
// The point of a control's own rect nearest its centre that a tap reaches (the centre when
// nothing covers it; beside a popup that covers the middle of a backdrop, the backdrop's
// uncovered part); false with the reason about the centre otherwise.
bool ReachablePoint(const std::vector<HitTarget>& targets, const HitTarget& own, float& x, float& y,
                    std::string& why);
// Of the buttons a command chose (in scene order), the first one a tap reaches, and where; none
// with the reason about the first one otherwise (`name` names it when it is not drawn at all).
ButtonReach ReachableButton(const std::vector<HitTarget>& targets, const std::vector<Button*>& found,
                            const std::string& name, std::string& why);

}  // namespace sb
