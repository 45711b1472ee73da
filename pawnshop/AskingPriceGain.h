// Beside a slot's asking price, what it gains over the item's value (the price slider's low
// end): "+$74 (+44%)". It only shows; the price itself is the slider's and the slot's.
#pragma once
#include "platform/engine/Component.h"

namespace sb {

class Slider;
class Text;

class AskingPriceGain final : public Component {
    SB_COMPONENT(AskingPriceGain)
public:
    Slider* slider = nullptr;
    Text* gain = nullptr;

    void Update() override;
    void Reflect(Reflector& r) override;

private:
    // What the label was last written for: it is rewritten only when the price moves.
    double shownValue = -1, shownAsked = -1;
};

}  // namespace sb
