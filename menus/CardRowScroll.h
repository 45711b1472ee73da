// Moves the selection screen's row of cards with its scroll bar: value 0 shows the first cards,
// value 1 the last ones.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class Scrollbar;

class CardRowScroll final : public Component {
    SB_COMPONENT(CardRowScroll)
public:
    Scrollbar* scrollbar = nullptr;
    GameObject* content = nullptr;  // the row; its x is 0 at scroll value 0
    float travel = 0;               // how far the row moves between value 0 and value 1

    void Update() override;
    void Reflect(Reflector& r) override;
};

}  // namespace sb
