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
        if (child->IsDestroyed() || !child->activeSelf()) continue;
        const int col = slot % perRow, row = slot / perRow;
        child->transform.localPosition.x =
            -size.x / 2 + padding + cellSize.x / 2 + static_cast<float>(col) * (cellSize.x + spacing.x);
        child->transform.localPosition.y =
            size.y / 2 - padding - cellSize.y / 2 - static_cast<float>(row) * (cellSize.y + spacing.y);
        ++slot;
    }
}

void GridLayout::Reflect(Reflector& r) {
    r.Field("cellSize", cellSize);
    r.Field("spacing", spacing);
    r.Field("padding", padding);
    r.Field("columns", columns);
}

}  // namespace sb
