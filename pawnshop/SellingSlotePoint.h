// The pawn shop's row of selling slots, as "SellingItemData.json" holds it: one "slote" entry
// and one "sloteButton" entry per slot, in display order. The buttons are written as their
// paths in the scene and bound again to the live slots whenever the scene starts.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/ui/Button.h"

namespace sb {

struct SellingSlotePoint {
    std::vector<int32_t> slote;        // a new slot's entry: the number of slots before it
    std::vector<Button*> sloteButton;  // each slot's main button, same order as slote

    void Reflect(Reflector& r) {
        r.Field("slote", slote);
        r.Field("sloteButton", sloteButton);
    }
};

}  // namespace sb
