/*
 * Checks when buttons and sliders accept input and what their listeners then receive. A Counter
 * component turns each call into a line of text, so one comparison covers the method, the
 * arguments and the number of calls. Listeners are bound by method name and reach Counter through
 * the operations it registers in Reflect. Taps go in either through QueueTap, which needs a frame
 * to be delivered, or through Click, whose effects are checked at once.
 */
#include "platform/ui/Button.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/engine/GameObject.h"

namespace sb {
namespace {

// The receiver of the controls' listeners: notes each call with its arguments and what the
// event system had selected at that moment.
class Counter final : public Component {
    SB_COMPONENT(Counter)
public:
    std::vector<std::string> calls;
    GameObject* selectedAtCall = nullptr;
    void Take(int32_t lot, std::string who) {
        // Taken during the call, because a look after the frame could not tell whether the
        // selection came before the listener or after it.
        selectedAtCall = Engine::Get().currentSelectedGameObject;
        calls.push_back("Take " + std::to_string(lot) + " " + who);
    }
    void Volume(float v) { calls.push_back("Volume " + ArgText(v)); }
    void Bet(int32_t v) { calls.push_back("Bet " + std::to_string(v)); }
    void Reflect(Reflector& r) override {
        r.Operation("Take", this, &Counter::Take);
        r.Operation("Volume", this, &Counter::Volume);
        r.Operation("Bet", this, &Counter::Bet);
    }
};

class ButtonTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        counter = engine->CreateObject("Controller")->AddComponent<Counter>();
        panel = engine->CreateObject("Panel");
        button = panel->CreateChild("TakeButton")->AddComponent<Button>();
        // The bound values must match Take's parameters in number; the first is spelled int32_t to
        // match in type as well.
        button->AddListener(counter, "Take", {int32_t{3}, std::string("Bob")});
    }
    Counter* counter = nullptr;
    GameObject* panel = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, OnlyAButtonActiveInTheHierarchyEnabledAndInteractableCanBeTapped) {
    struct Case {
        const char* name;
        std::function<void(GameObject& panel, Button& button)> change;
        bool tappable;
    };
    const std::vector<Case> cases = {
        {"as made", [](GameObject&, Button&) {}, true},
        {"parent inactive", [](GameObject& p, Button&) { p.SetActive(false); }, false},
        {"itself inactive", [](GameObject&, Button& b) { b.gameObject()->SetActive(false); }, false},
        {"component disabled", [](GameObject&, Button& b) { b.enabled = false; }, false},
        {"not interactable", [](GameObject&, Button& b) { b.interactable = false; }, false},
        {"parent destroyed", [](GameObject& p, Button&) { Engine::Get().Destroy(&p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the engine and the fixture's pointers for each case, since a disabled or
        // destroyed object would carry over into the next. The framework's own TearDown then
        // clears up after the last case.
        TearDown();
        SetUp();
        c.change(*panel, *button);
        // In the "parent destroyed" case the button is still read and queued after Destroy, so the
        // object has to outlive that call and yet already refuse taps.
        EXPECT_EQ(button->CanBeTapped(), c.tappable);
        engine->QueueTap(button);
        Frames(1);
        EXPECT_EQ(counter->calls.size(), c.tappable ? 1u : 0u) << "a queued tap reaches only a tappable button";
    }
}

TEST_F(ButtonTest, ATapSelectsTheButtonBeforeItsListenersRunWithTheirBoundArguments) {
    auto* second = engine->CreateObject("Other")->AddComponent<Counter>();
    button->AddListener(second, "Take", {int32_t{4}, std::string("Ann")});
    engine->QueueTap(button);
    Frames(1);
    EXPECT_EQ(counter->calls, std::vector<std::string>{"Take 3 Bob"});
    EXPECT_EQ(second->calls, std::vector<std::string>{"Take 4 Ann"});
    EXPECT_EQ(counter->selectedAtCall, button->gameObject());
    EXPECT_EQ(engine->currentSelectedGameObject, button->gameObject());

    // Take needs two arguments and this listener binds one, so calling it must fail with a logged
    // error.
    button->AddListener(counter, "Take", {int32_t{1}});
    engine->Click(button);
    EXPECT_TRUE(test::LoggedError("Counter.Take: expects 2 argument(s), got 1"));
    // One of these calls came from the queued tap, the other from this click.
    EXPECT_EQ(second->calls.size(), 2u) << "a failing listener does not stop the others";
}

class SliderTest : public ButtonTest {};

TEST_F(SliderTest, SetValueClampsAndTellsListenersOfEachChange) {
    struct Case {
        float min, max;
        bool whole;
        std::vector<float> sets;
        std::vector<std::string> calls;
        float value;
    };
    // In the first row the repeated 0.25 is no change and makes no call, while 2 and -1 are
    // clamped to 1 and 0. The second row has its limits reversed, and the range still holds: 15
    // becomes 10 and 5 stays. In the third, 2.4 rounds to 2, 2.2 rounds to the same 2 and stays
    // silent, 3.6 gives 4 and 9 is clamped to 5.
    const std::vector<Case> cases = {
        {0, 1, false, {0.25f, 0.25f, 2, -1}, {"Volume 0.25", "Volume 1", "Volume 0"}, 0},
        {10, 0, false, {15, 5}, {"Volume 10", "Volume 5"}, 5},
        {1, 5, true, {2.4f, 2.2f, 3.6f, 9}, {"Volume 2", "Volume 4", "Volume 5"}, 5},
    };
    for (const Case& c : cases) {
        auto* slider = engine->CreateObject("Slider")->AddComponent<Slider>();
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->AddListener(counter, "Volume");
        // The counter is shared by all rows, so the calls of the row before have to go.
        counter->calls.clear();
        for (const float v : c.sets) slider->SetValue(v);
        EXPECT_EQ(counter->calls, c.calls);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
    }
}

TEST_F(SliderTest, SetValueWithoutNotifyClampsSilentlyAndAnIntListenerGetsTheWholeValue) {
    auto* slider = engine->CreateObject("Bet")->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 500;
    slider->wholeNumbers = true;
    slider->AddListener(counter, "Bet");
    // 900 is over the maximum and is stored as 500, with no call to the listener.
    slider->SetValueWithoutNotify(900);
    EXPECT_FLOAT_EQ(slider->value(), 500);
    EXPECT_TRUE(counter->calls.empty());
    // 120.4 is rounded to 120 before it is passed on, so a method taking an int32 can listen to a
    // float slider.
    slider->SetValue(120.4f);
    EXPECT_EQ(counter->calls, std::vector<std::string>{"Bet 120"});
    EXPECT_TRUE(slider->CanBeUsed());
    slider->interactable = false;
    EXPECT_FALSE(slider->CanBeUsed());
}

}  // namespace
}  // namespace sb
