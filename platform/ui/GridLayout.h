// Arranges the active children of its object on a grid of cells, left to right and top down from
// the object's top-left corner, every frame, so that children made or removed at run time (card
// lists, slot rows) stay in order on screen without their builders placing them.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sb {

class GridLayout final : public Component {
    SB_COMPONENT(GridLayout)
public:
    Vec2 cellSize{200, 200};
    Vec2 spacing{10, 10};
    float padding = 10;
    int columns = 5;    // cells per row (at least 1)
    Vec2 offset{0, 0};  // the cells shifted by this (a scroll view's position), y up

    // The height the arranged cells take, padding included.
    float ContentHeight() const;

    // Places the children now (also done every frame).
    void Arrange();
    void Update() override { Arrange(); }
    void Reflect(Reflector& r) override;
};

}  // namespace sb
