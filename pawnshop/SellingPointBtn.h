// Marks each selling slot's sell button; it carries nothing and does nothing.
#pragma once
#include "platform/engine/Component.h"

namespace sb {

class SellingPointBtn final : public Component {
    SB_COMPONENT(SellingPointBtn)
};

}  // namespace sb
