/*
 * Turns taps and value changes into named operations on components. Press and the SetValue methods
 * walk a copy of their listener list and hand the entries to InvokeListener, which calls the
 * operation by name and logs a failure. Buttons and sliders work out from their flags, their
 * object's state and the engine whether they can be used now.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {

namespace {

// Controls of a paused application cannot be used; an outside screen's can.
bool RunsNow(const Component& c) { return !Engine::Exists() || Engine::Get().RunsNow(c); }

}  // namespace

void InvokeListener(const Listener& l, const Arg* value) {
    // A listener whose target is unset or being destroyed is dropped silently; an error is logged
    // only when the call itself fails.
    if (!l.target || !l.target->gameObject() || l.target->gameObject()->IsDestroyed()) return;
    std::string error;
    bool ok = false;
    if (l.dynamicValue && value) {
        // The new value goes in front of the bound arguments: 0.5 with a bound 3 calls the
        // operation with (0.5, 3).
        std::vector<Arg> all{*value};
        all.insert(all.end(), l.args.begin(), l.args.end());
        ok = l.target->CallOperation(l.operation, all, error);
    } else {
        ok = l.target->CallOperation(l.operation, l.args, error);
    }
    if (!ok) Log::Error(std::string(l.target->TypeName()) + "." + l.operation + ": " + error);
}

void Button::AddListener(Component* target, std::string operation, std::vector<Arg> args) {
    onClick.push_back({target, std::move(operation), std::move(args), false});
}

bool Button::CanBeTapped() const {
    // The standsFor links are followed to their end, so they must not lead back to this button.
    return interactable && isActiveAndEnabled() && RunsNow(*this) && (!standsFor || standsFor->CanBeTapped());
}

void Button::Press() {
    const auto listeners = onClick;
    for (const auto& l : listeners) InvokeListener(l);
}

void Button::Reflect(Reflector& r) {
    r.Field("interactable", interactable);
    r.Field("enabled", enabled);
}

void Button::ViewProperties(Json& view) const {
    view["enabled"] = enabled;
    view["interactable"] = interactable;
}

float Slider::Clamp(float v) const {
    // Ordering the limits first meets std::clamp's need for lo <= hi; limits of 10 and 0 still
    // give the range 0 to 10.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    v = Clamp(v);
    if (v == current) return;
    current = v;
    const Arg arg = current;
    const auto listeners = onValueChanged;
    for (const auto& l : listeners) InvokeListener(l, &arg);
}

void Slider::SetValueWithoutNotify(float v) { current = Clamp(v); }

void Slider::AddListener(Component* target, std::string operation, std::vector<Arg> args) {
    onValueChanged.push_back({target, std::move(operation), std::move(args), true});
}

bool Slider::CanBeUsed() const { return interactable && isActiveAndEnabled() && RunsNow(*this); }

void Slider::Reflect(Reflector& r) {
    r.Field("minValue", minValue);
    r.Field("maxValue", maxValue);
    r.Field("value", current);
}

void Slider::ViewProperties(Json& view) const {
    view["min"] = FloatJson(minValue);
    view["max"] = FloatJson(maxValue);
    view["value"] = FloatJson(current);
}

void Scrollbar::SetValue(float v) {
    v = std::clamp(v, 0.f, 1.f);
    // Ends the loop when a listener sets the bar again, as ScrollView's OnScroll can do through
    // Apply.
    if (v == current) return;
    current = v;
    const Arg arg = current;
    const auto listeners = onValueChanged;
    for (const auto& l : listeners) InvokeListener(l, &arg);
}

void Scrollbar::Reflect(Reflector& r) { r.Field("value", current); }
void Scrollbar::ViewProperties(Json& view) const { view["value"] = FloatJson(current); }

}  // namespace sb
