/*
 * Places children by slot number, measured from the object's centre with y up, and derives the
 * content height from the same cell count.
 */
#include "platform/ui/GridLayout.h"

#include "platform/engine/GameObject.h"

namespace sb {

void GridLayout::Arrange() {
    GameObject* self = gameObject();
    if (!self) return;
    const int perRow = columns < 1 ? 1 : columns;
    const Vec2 size = self->transform.size;
    int slot = 0;
    for (const auto& child : self->Children()) {
        // Hidden children take no slot, so the later ones close the gap; ContentHeight must count
        // by the same test.
        if (child->IsDestroyed() || !child->activeSelf()) continue;
        const int col = slot % perRow, row = slot / perRow;
        // With width 1000 and the default cells, column 0 lies at -500 + 10 + 100 = -390 and
        // column 1 at -180.
        child->transform.localPosition.x =
            offset.x - size.x / 2 + padding + cellSize.x / 2 + static_cast<float>(col) * (cellSize.x + spacing.x);
        child->transform.localPosition.y =
            offset.y + size.y / 2 - padding - cellSize.y / 2 - static_cast<float>(row) * (cellSize.y + spacing.y);
        ++slot;
    }
}

float GridLayout::ContentHeight() const {
    const GameObject* self = gameObject();
    if (!self) return 0;
    int cells = 0;
    for (const auto& child : self->Children())
        if (!child->IsDestroyed() && child->activeSelf()) ++cells;
    const int perRow = columns < 1 ? 1 : columns;
    // Rounds up: 11 cells at 5 per row give 15 / 5 = 3 rows, by default 20 + 600 + 20 = 640 high.
    const int rows = (cells + perRow - 1) / perRow;
    if (rows == 0) return 0;
    return 2 * padding + static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
}

void GridLayout::Reflect(Reflector& r) {
    r.Field("cellSize", cellSize);
    r.Field("spacing", spacing);
    r.Field("padding", padding);
    r.Field("columns", columns);
}

}  // namespace sb
