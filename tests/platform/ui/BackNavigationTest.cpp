/*
 * Checks which button one press of the back key taps when popups and a screen's own back button
 * compete for it. The fixture builds a screen button and two popups, each button reporting its
 * name to a shared recorder. PressBack then sends the key, runs one frame and returns the name
 * that arrived. The tests change sibling order, activity and tappability between presses and watch
 * the choice move.
 */
#include "platform/ui/BackNavigation.h"

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace sb {
namespace {

// Notes which button the back key tapped, and whether the key was still down for the updates.
class Recorder final : public Component {
    SB_COMPONENT(Recorder)
public:
    std::vector<std::string> taps;
    int keyDownInUpdate = 0;
    void Tapped(std::string which) { taps.push_back(which); }
    // Adds one for each update that still sees the key down; 0 after a press means that a tap used
    // the key up before the updates ran.
    void Update() override { keyDownInUpdate += Engine::Get().backKeyDown ? 1 : 0; }
    // Listeners name their target as text, so "Tapped" has to be registered here for the buttons
    // to reach it.
    void Reflect(Reflector& r) override { r.Operation("Tapped", this, &Recorder::Tapped); }
};

class BackKey : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The recorder comes first because MakeButton binds it as the listener of each button.
        recorder = engine->CreateObject("Recorder")->AddComponent<Recorder>();
        screenBack = MakeButton(engine->CreateObject("BackButton"), "screen");
        screenBack->gameObject()->AddComponent<BackButton>();
        // Creation order sets the drawing order: popups[0] is "Lower" and popups[1], made later,
        // lies above it.
        for (const char* name : {"Lower", "Upper"}) {
            GameObject* popup = engine->CreateObject(name);
            auto* closer = popup->AddComponent<BackClosesPopup>();
            closer->closeButton = MakeButton(popup->CreateChild("Close"), name);
            popups.push_back(popup);
        }
    }
    Button* MakeButton(GameObject* o, const std::string& which) {
        auto* b = o->AddComponent<Button>();
        b->AddListener(recorder, "Tapped", {which});
        return b;
    }
    // Clears the earlier records first, so each result belongs to this press alone.
    std::string PressBack() {
        recorder->taps.clear();
        recorder->keyDownInUpdate = 0;
        engine->PressBackKey();
        Frames(1);
        return recorder->taps.empty() ? std::string("none") : recorder->taps.front();
    }
    Recorder* recorder = nullptr;
    Button* screenBack = nullptr;
    std::vector<GameObject*> popups;
};

TEST_F(BackKey, ClosesTheLastOpenPopupThatCanCloseThenTapsTheScreensBackButton) {
    // Drawn last, on top: the upper popup first.
    EXPECT_EQ(PressBack(), "Upper");
    EXPECT_EQ(recorder->keyDownInUpdate, 0);
    // A popup whose close button cannot be tapped now takes no part.
    popups[1]->GetComponent<BackClosesPopup>()->closeButton->interactable = false;
    EXPECT_EQ(PressBack(), "Lower");
    popups[0]->SetActive(false);
    EXPECT_EQ(PressBack(), "screen");
    // Reordered, the lower one is on top.
    popups[0]->SetActive(true);
    popups[1]->GetComponent<BackClosesPopup>()->closeButton->interactable = true;
    popups[0]->SetAsLastSibling();
    EXPECT_EQ(PressBack(), "Lower");
    // With nothing to tap, the key is left to the controllers.
    for (GameObject* p : popups) p->SetActive(false);
    screenBack->enabled = false;
    EXPECT_EQ(PressBack(), "none");
    EXPECT_EQ(recorder->keyDownInUpdate, 1);
}

TEST_F(BackKey, ABackdropStandsForItsCloseButton) {
    Button* close = popups[1]->GetComponent<BackClosesPopup>()->closeButton;
    auto* backdrop = popups[1]->CreateChild("Backdrop")->AddComponent<Button>();
    backdrop->standsFor = close;
    // The backdrop's listener calls Close on the popup, which taps the real close button; that is
    // why the recorder hears "Upper" although the backdrop has no listener on it.
    backdrop->AddListener(popups[1]->GetComponent<BackClosesPopup>(), "Close");
    ASSERT_TRUE(backdrop->CanBeTapped());
    engine->Click(backdrop);
    EXPECT_EQ(recorder->taps, std::vector<std::string>{"Upper"});
    // The backdrop itself stays enabled: it stops being tappable because the button it stands for
    // is.
    close->enabled = false;
    EXPECT_FALSE(backdrop->CanBeTapped());
}

}  // namespace
}  // namespace sb
