/*
 * Compares the slider's low end with its current value each frame and turns the difference into
 * dollars and a percentage.
 */
#include "pawnshop/AskingPriceGain.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sb {

void AskingPriceGain::Update() {
    if (!slider || !gain) return;
    // The slider's range starts at the item's value once an item is in the slot.
    const double value = slider->minValue, asked = std::trunc(slider->value());
    if (value == shownValue && asked == shownAsked) return;
    shownValue = value;
    shownAsked = asked;
    // A value of 0 or less gives no text, which also keeps zero out of the division below.
    if (value <= 0 || asked < value) {
        gain->text.clear();
        return;
    }
    // Value 168 and slider 242.6: asked is 242, plus is 74, and 44.05 rounds to 44.
    const auto plus = static_cast<int64_t>(asked - value);
    gain->text = fmt::format("+${0} (+{1}%)", plus,
                             static_cast<int64_t>(std::lround(100.0 * static_cast<double>(plus) / value)));
}

void AskingPriceGain::Reflect(Reflector& r) {
    r.Field("slider", slider);
    r.Field("gain", gain);
}

}  // namespace sb
