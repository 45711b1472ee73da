// A picture of the interface, or a plain coloured panel; filled images show part of their width.
#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace sb {

class Image final : public Component {
    SB_COMPONENT(Image)
public:
    std::string sprite;  // resource path of the picture; empty: a plain panel
    float fillAmount = 1;
    Color color{1, 1, 1, 1};
    // Filled images show `fillAmount` of their width.
    bool filled = false;
    // False for a picture that taps go through (a pointer drawn over the control it points at).
    bool raycastTarget = true;

    void Reflect(Reflector& r) override {
        r.Field("sprite", sprite);
        r.Field("fillAmount", fillAmount);
    }
    void ViewProperties(Json& view) const override;
};

}  // namespace sb
