// The pointers of a front end (the mouse, each finger) against the targets of the last frame
// walked: a press and a release on the same button is a tap (queued for the engine's input
// step); a press on a slider or a scroll bar takes it and moves it along; a press on a list
// that moves far enough drags the list instead of tapping; the wheel moves the list or scroll
// bar under it. Positions are canvas units.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontends/common/SceneWalk.h"

namespace sb {

class PointerInput {
public:
    // How far a finger moves on a list before the press becomes a drag of the list, and how far
    // a notch of the mouse wheel moves it (canvas units).
    static constexpr float kDragStart = 12;
    static constexpr float kWheelStep = 90;

    // What the front end hears of (the page writes the session down from these).
    struct Listeners {
        std::function<void(Button*)> tapped;        // a tap was queued
        std::function<void(Slider*)> slid;          // a slider's value changed under a pointer
        std::function<void(const char*)> scrolled;  // a list or a scroll bar moved under a pointer
    };

    PointerInput(Engine& engine, const SceneWalk& walk) : engine(engine), walk(walk) {}
    void SetListeners(Listeners l) { listeners = std::move(l); }

    void Down(int64_t pointer, float x, float y);
    void Move(int64_t pointer, float x, float y);
    void Up(int64_t pointer, float x, float y);
    // The wheel turned `notches` (up positive) with the mouse at a point.
    void Wheel(float x, float y, float notches);
    // The buttons held down now (they show their pressed look).
    const std::vector<Button*>& Pressed();
    // A scene load frees the objects the pointers refer to: they are dropped.
    void ForgetStale();

private:
    struct Pointer {
        Button* button = nullptr;
        Slider* slider = nullptr;
        Scrollbar* scrollbar = nullptr;
        HitTarget rect{};
        float grab = 0;              // where on the scroll bar's handle it was taken, as a value
        ScrollView* list = nullptr;  // the list under the press, which a drag moves
        float downY = 0, lastY = 0;
        bool dragging = false;
    };
    void Drag(Pointer& p, float x, float y);

    Engine& engine;
    const SceneWalk& walk;
    Listeners listeners;
    std::map<int64_t, Pointer> pointers;
    std::vector<Button*> pressed;
    uint64_t sceneLoads = 0;
};

}  // namespace sb
