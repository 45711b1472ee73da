// A list that holds more entries than its rect shows: the object's grid (GridLayout) arranges the
// entries, and the scroll view shifts them along the grid's columns so that the part the scroll
// bar's value names is in view. Front ends draw the object's children clipped to its rect and let
// no tap reach the parts outside; a drag on the list or the mouse wheel moves it, and the console
// reaches it through the scroll bar's binding (`slide ScrollView.OnScroll VALUE PATH`).
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class GridLayout;
class Scrollbar;

class ScrollView final : public Component {
    SB_COMPONENT(ScrollView)
public:
    GridLayout* grid = nullptr;
    Scrollbar* scrollbar = nullptr;  // value 1 shows the start of the list, 0 its end

    // How far the entries reach beyond the rect (0 when all of them fit).
    float Overflow() const;
    // The scroll bar's listener; `view` is this object (it names the list for the console).
    void OnScroll(float value, GameObject* view);
    // Moves the list with a finger that moved `dy` canvas units down the screen.
    void DragBy(float dy);
    // Brings an entry (a child of the grid's object) fully into view.
    void Reveal(const GameObject* entry);

    void Update() override;
    void Reflect(Reflector& r) override;

private:
    void Apply();
};

}  // namespace sb
