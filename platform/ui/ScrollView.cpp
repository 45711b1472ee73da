/*
 * Turns the scroll bar's value into a vertical shift of the grid. Drags and reveals change the
 * bar, and Apply carries its value over to the grid's offset. Apply also runs each frame, so
 * entries added or removed later correct the bar's size and visibility.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"

namespace sb {

float ScrollView::Overflow() const {
    if (!grid || !gameObject()) return 0;
    return std::max(0.f, grid->ContentHeight() - gameObject()->transform.size.y);
}

void ScrollView::OnScroll(float, GameObject*) { Apply(); }

void ScrollView::DragBy(float dy) {
    const float overflow = Overflow();
    if (!scrollbar || overflow <= 0) return;
    // The entries follow the finger: moving it up shows the later ones.
    scrollbar->SetValue(std::clamp(scrollbar->value() + dy / overflow, 0.f, 1.f));
    Apply();
}

void ScrollView::Reveal(const GameObject* entry) {
    const float overflow = Overflow();
    if (!scrollbar || !entry || overflow <= 0 || !gameObject()) return;
    // Brings the entries in line with the bar's present value before they are measured.
    Apply();
    const float half = gameObject()->transform.size.y / 2;
    const float top = entry->transform.localPosition.y + entry->transform.size.y / 2;
    const float bottom = entry->transform.localPosition.y - entry->transform.size.y / 2;
    float shift = 0;
    if (top > half) shift = top - half;
    // In a view 400 high, a bottom at -260 gives a shift of -60; with an overflow of 300 the bar
    // drops by 0.2 and the entry rises 60.
    if (bottom < -half) shift = bottom + half;
    if (shift != 0) DragBy(shift);
}

void ScrollView::Apply() {
    if (!grid) return;
    const float overflow = Overflow();
    if (scrollbar) {
        GameObject* bar = scrollbar->gameObject();
        if (bar) bar->SetActive(overflow > 0);
        const float shown = gameObject() ? gameObject()->transform.size.y : 0;
        scrollbar->size = overflow > 0 ? std::clamp(shown / (shown + overflow), 0.1f, 1.f) : 1.f;
        if (overflow <= 0) scrollbar->SetValue(1);
    }
    const float value = scrollbar ? std::clamp(scrollbar->value(), 0.f, 1.f) : 1.f;
    // Value 1 means no shift; 0.75 with an overflow of 300 moves the cells up 75.
    grid->offset.y = std::round((1 - value) * overflow);
    grid->Arrange();
}

void ScrollView::Update() { Apply(); }

void ScrollView::Reflect(Reflector& r) {
    r.Field("grid", grid);
    r.Field("scrollbar", scrollbar);
    r.Operation("OnScroll", this, &ScrollView::OnScroll);
}

}  // namespace sb
