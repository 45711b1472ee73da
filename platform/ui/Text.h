// Labels and pictures of the interface. A label's text may carry the rich-text tags the game
// uses: <color=…>, <size=…>, <i>, <b> and <br> for a line break.
#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace sb {

class Text final : public Component {
    SB_COMPONENT(Text)
public:
    std::string text;
    Color color{0.1f, 0.1f, 0.1f, 1};
    int fontSize = 28;
    bool bold = false;
    // 0 left, 1 centre, 2 right.
    int alignment = 1;

    void Reflect(Reflector& r) override { r.Field("text", text); }
    void ViewProperties(Json& view) const override;
};

}  // namespace sb
