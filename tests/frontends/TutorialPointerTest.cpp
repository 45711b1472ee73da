// The first auction's pointer in the window: where it is drawn points at the lot and then at the
// "Take to Inventory" button, and a tap where it points reaches what it points at.
#ifdef SHUTTERBID_HAS_WINDOW
#include <algorithm>

#include "auction/GameController.h"
#include "core/PrefKeys.h"
#include "frontends/WindowFixture.h"
#include "inventory/TakeItemsToInventary.h"
#include "platform/ui/Button.h"

namespace sb::test {
namespace {

class TutorialPointer : public WindowFixture {
protected:
    // Clicks as soon as a player could, within `seconds`.
    bool ClickWhenReady(const std::string& binding, double seconds) {
        std::string error;
        for (long f = 0; f < std::lround(seconds * 60); ++f) {
            if (window->Execute("click " + binding, error)) return true;
            window->Frames(1);
        }
        ADD_FAILURE() << binding << ": " << error;
        return false;
    }
    Window::CanvasRect Drawn(const GameObject* o) {
        Window::CanvasRect r;
        EXPECT_TRUE(o && window->DrawnRectOf(*o, r)) << (o ? o->Path() : "no object") << " is not drawn";
        return r;
    }
    GameController& gc() { return *engine->FindObjectOfType<GameController>(true); }
};

TEST_F(TutorialPointer, PointsAtTheItemsAndThenAtTheTakeToInventoryButton) {
    MakeEngine(3);
    SetPref(keys::GameFirstTimePlay, 1);
    SetPref(keys::TutorialIndication, 0);
    SetPref(keys::TotalAmount, 5000);
    Open("GamePlay1");
    ASSERT_TRUE(window);
    ASSERT_TRUE(ClickWhenReady("GameController.OkBtnPress", 30));
    window->Frames(20);  // the pointer comes 0.2 s after the OK

    // On the lot: inside the area the items cover, and on one of them.
    const Window::CanvasRect pointer = Drawn(gc().TutorialIndication);
    const float x = (pointer.left + pointer.right) / 2, y = (pointer.top + pointer.bottom) / 2;
    Window::CanvasRect items{1e9f, 1e9f, -1e9f, -1e9f};
    std::vector<const Button*> itemButtons;
    for (GameObject* item : gc().bidItems) {
        const Window::CanvasRect r = Drawn(item);
        items = {std::min(items.left, r.left), std::min(items.top, r.top), std::max(items.right, r.right),
                 std::max(items.bottom, r.bottom)};
        itemButtons.push_back(item->GetComponent<Button>());
    }
    EXPECT_TRUE(items.Contains(x, y)) << "pointer at " << x << "," << y << "; items from " << items.left << ","
                                      << items.top << " to " << items.right << "," << items.bottom;
    const Button* reached = window->ButtonAt(x, y);
    EXPECT_TRUE(reached && std::find(itemButtons.begin(), itemButtons.end(), reached) != itemButtons.end())
        << "a tap where the pointer points reaches an item";

    // The take-to-inventory panel after the sale: hint 2, then the pointer on the button.
    gc().ContinueBtnPress();
    ASSERT_TRUE(ClickWhenReady("GameController.OkBtn2Press", 30));
    window->Frames(1);
    auto* take = gc().TakeInventoryPanal->GetComponent<TakeItemsToInventary>();
    ASSERT_NE(take, nullptr);
    const Window::CanvasRect onPanel = Drawn(gc().TutorialIndication);
    const float px = (onPanel.left + onPanel.right) / 2, py = (onPanel.top + onPanel.bottom) / 2;
    const Window::CanvasRect button = Drawn(take->TakeInventoryButton);
    EXPECT_TRUE(button.Contains(px, py)) << "pointer at " << px << "," << py << "; button from " << button.left << ","
                                         << button.top << " to " << button.right << "," << button.bottom;
    EXPECT_EQ(window->ButtonAt(px, py), take->TakeInventoryButton->GetComponent<Button>())
        << "the pointer does not take the tap meant for the button under it";
}

}  // namespace
}  // namespace sb::test
#endif
