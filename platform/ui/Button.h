// Interface controls that a player taps or drags: buttons and sliders carry listeners that name
// an operation of a component and its bound arguments, so that every binding can be listed and
// pressed by the console as well as by a finger.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Tappable.h"

namespace sb {

struct Listener {
    Component* target = nullptr;
    std::string operation;
    std::vector<Arg> args;
    // A slider's or scroll bar's listener that receives the new value, followed by the bound
    // arguments when there are any.
    bool dynamicValue = false;
};

// Calls a listener's operation; failures are logged.
void InvokeListener(const Listener& listener, const Arg* value = nullptr);

class Button final : public Component, public Tappable {
    SB_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<Listener> onClick;
    // A button that stands for another (a popup's backdrop for its close button) can be tapped
    // only while that one can.
    const Button* standsFor = nullptr;

    void AddListener(Component* target, std::string operation, std::vector<Arg> args = {});
    void RemoveAllListeners() { onClick.clear(); }
    // Active in the hierarchy, component enabled and interactable.
    bool CanBeTapped() const override;
    GameObject* TappedObject() const override { return gameObject(); }
    // Runs the listeners in order (over a copy: a listener may rebind the button).
    void Press() override;

    void Reflect(Reflector& r) override;
    void ViewProperties(Json& view) const override;
};

class Slider final : public Component {
    SB_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<Listener> onValueChanged;

    float value() const { return current; }
    // Clamps (and rounds for whole numbers); listeners run when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The operation receives the new value first, then `args`.
    void AddListener(Component* target, std::string operation, std::vector<Arg> args = {});
    void RemoveAllListeners() { onValueChanged.clear(); }
    bool CanBeUsed() const;

    void Reflect(Reflector& r) override;
    void ViewProperties(Json& view) const override;

private:
    float Clamp(float v) const;
    float current = 0;
};

class Scrollbar final : public Component {
    SB_COMPONENT(Scrollbar)
public:
    float size = 0.2f;
    std::vector<Listener> onValueChanged;
    float value() const { return current; }
    void SetValue(float v);
    void Reflect(Reflector& r) override;
    void ViewProperties(Json& view) const override;

private:
    float current = 0;
};

}  // namespace sb
