#include "frontends/common/PointerInput.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace sb {
namespace {
// The scroll bar value that puts the handle's centre at a point.
float ScrollValueAt(const HitTarget& bar, float size, float x, float y) {
    const float w = bar.right - bar.left, h = bar.bottom - bar.top;
    const bool vertical = h > w;
    const float travel = (vertical ? h : w) * (1 - size);
    if (travel <= 0) return 0;
    return (vertical ? (bar.bottom - y) - h * size / 2 : (x - bar.left) - w * size / 2) / travel;
}
}  // namespace

void PointerInput::ForgetStale() {
    if (sceneLoads == engine.sceneLoadCount) return;
    sceneLoads = engine.sceneLoadCount;
    pointers.clear();
}

const std::vector<Button*>& PointerInput::Pressed() {
    ForgetStale();
    pressed.clear();
    for (const auto& [id, p] : pointers)
        if (p.button) pressed.push_back(p.button);
    return pressed;
}

// Where a control's value lies under a point: a slider along its long side, a scroll bar's
// handle following the finger.
void PointerInput::Drag(Pointer& p, float x, float y) {
    if (walk.Current(engine))
        for (const auto& t : walk.Targets())
            if ((p.slider && t.slider == p.slider) || (p.scrollbar && t.scrollbar == p.scrollbar)) p.rect = t;
    const float w = p.rect.right - p.rect.left, h = p.rect.bottom - p.rect.top;
    if (p.slider && p.slider->CanBeUsed()) {
        const float u = h > w ? (p.rect.bottom - y) / std::max(1.f, h) : (x - p.rect.left) / std::max(1.f, w);
        const float before = p.slider->value();
        p.slider->SetValue(p.slider->minValue + std::clamp(u, 0.f, 1.f) * (p.slider->maxValue - p.slider->minValue));
        if (p.slider->value() != before && listeners.slid) listeners.slid(p.slider);
    }
    if (p.scrollbar && p.scrollbar->isActiveAndEnabled()) {
        const float size = std::clamp(p.scrollbar->size, 0.05f, 1.f);
        p.scrollbar->SetValue(std::clamp(ScrollValueAt(p.rect, size, x, y) + p.grab, 0.f, 1.f));
        if (listeners.scrolled) listeners.scrolled("a scroll bar was dragged");
    }
}

void PointerInput::Down(int64_t id, float x, float y) {
    ForgetStale();
    if (!engine.device.multiTouchEnabled && !pointers.empty() && !pointers.count(id)) return;
    Pointer p;
    if (const HitTarget* t = walk.TargetAt(engine, x, y)) {
        p.rect = *t;
        if (t->button && t->button->CanBeTapped()) p.button = t->button;
        if (t->slider && t->slider->CanBeUsed()) p.slider = t->slider;
        if (t->scrollbar && t->scrollbar->isActiveAndEnabled()) {
            p.scrollbar = t->scrollbar;
            // Taken by the handle, the bar keeps the handle where the finger holds it;
            // elsewhere the handle jumps there.
            const float size = std::clamp(t->scrollbar->size, 0.05f, 1.f);
            const float w = t->right - t->left, h = t->bottom - t->top;
            const float handleHalf = ScrollValueAt(*t, size, t->left + w * size, t->bottom - h * size) / 2;
            const float at = ScrollValueAt(*t, size, x, y), v = t->scrollbar->value();
            if (std::fabs(at - v) <= std::fabs(handleHalf)) p.grab = v - at;
        }
    }
    if (!p.slider && !p.scrollbar) p.list = walk.ScrollAt(engine, x, y);
    p.downY = p.lastY = y;
    pointers[id] = p;
    if (p.slider || p.scrollbar) Drag(pointers[id], x, y);
}

void PointerInput::Move(int64_t id, float x, float y) {
    ForgetStale();
    auto it = pointers.find(id);
    if (it == pointers.end()) return;
    Pointer& p = it->second;
    if (p.slider || p.scrollbar) Drag(p, x, y);
    // A press on a list that moves far enough is a drag of the list, not a tap.
    if (p.list && !p.dragging && std::fabs(y - p.downY) >= kDragStart) {
        p.dragging = true;
        p.button = nullptr;
    }
    if (p.dragging && p.list && p.list->isActiveAndEnabled()) {
        p.list->DragBy(y - p.lastY);
        if (listeners.scrolled) listeners.scrolled("a list was dragged by a pointer");
    }
    p.lastY = y;
}

void PointerInput::Up(int64_t id, float x, float y) {
    ForgetStale();
    auto it = pointers.find(id);
    if (it == pointers.end()) return;
    const Pointer p = it->second;
    pointers.erase(it);
    // A tap is a press and a release on the same button.
    if (!p.button) return;
    const HitTarget* t = walk.TargetAt(engine, x, y);
    if (t && t->button == p.button && p.button->CanBeTapped()) {
        engine.QueueTap(p.button);
        if (listeners.tapped) listeners.tapped(p.button);
    }
}

void PointerInput::Wheel(float x, float y, float notches) {
    ForgetStale();
    if (!walk.Current(engine)) return;
    // The wheel moves the list or the scroll bar under the mouse, or the only bar there is.
    if (ScrollView* list = walk.ScrollAt(engine, x, y); list && list->isActiveAndEnabled()) {
        list->DragBy(notches * kWheelStep);
        return;
    }
    Scrollbar* target = nullptr;
    bool under = false;
    for (const auto& t : walk.Targets())
        if (t.scrollbar && t.scrollbar->isActiveAndEnabled() && !under) {
            under = t.Contains(x, y);
            if (!target || under) target = t.scrollbar;
        }
    if (target) target->SetValue(target->value() + notches * 0.1f);
}

}  // namespace sb
