// The ways back, through the console as a player would take them: each screen's back button,
// the back key closing the top popup before it leaves, a tap beside a popup, and a typed hint
// shown whole by a tap on its text.
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

class BackNavigation : public GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void OpenSeen(const std::string& scene) {
        MakeEngine();
        for (const char* key : {keys::GameFirstTimePlay, keys::TutorialIndication, keys::InventoryHint,
                                keys::PawnShopSlotHint, keys::PawnShopSlot2Hint, keys::PawnShopSlot3Hint})
            SetPref(key, 1);
        Start(scene);
        Frames(2);
    }
    bool Shown(const std::string& path) { return Get(path)["active"].get<bool>(); }
    bool Listed(const std::string& binding) { return Run("buttons").find("[\"" + binding + "\"") != std::string::npos; }
    void ExpectSelectionReached() {
        Wait(0.2);
        EXPECT_EQ(SceneName(), scenes::LoadingScene);
        Wait(6.5);
        EXPECT_EQ(SceneName(), scenes::SelectionScene);
    }
};

TEST_P(BackNavigation, TheBackButtonReachesTheSelection) {
    OpenSeen(GetParam());
    ASSERT_TRUE(Listed("BackToSelection.BackBtnPress"));
    ASSERT_TRUE(Press("BackToSelection.BackBtnPress"));
    // The change is decided: the button cannot start a second one.
    EXPECT_FALSE(Listed("BackToSelection.BackBtnPress"));
    ExpectSelectionReached();
}

TEST_P(BackNavigation, TheBackKeyClosesTheSettingsFirstThenLeaves) {
    OpenSeen(GetParam());
    ASSERT_TRUE(Press("SettingPopup.settingPanelOpen"));
    EXPECT_EQ(engine->timeScale, 0.f);
    Run("key back");
    Frames(2);
    EXPECT_FALSE(Shown("SettingPopup.SettingPanelPopup"));
    EXPECT_EQ(engine->timeScale, 1.f);
    EXPECT_EQ(SceneName(), GetParam());
    // A tap beside the panel closes it as well.
    ASSERT_TRUE(Press("SettingPopup.settingPanelOpen"));
    ASSERT_TRUE(Press("BackClosesPopup.Close"));
    EXPECT_FALSE(Shown("SettingPopup.SettingPanelPopup"));
    Run("key back");
    ExpectSelectionReached();
}

INSTANTIATE_TEST_SUITE_P(Screens, BackNavigation, ::testing::Values(scenes::Inventory, scenes::PawnShop));

class PawnShopBack : public BackNavigation {};

TEST_F(PawnShopBack, TheBackKeyClosesTheItemChooserAndTheOfferPanelBeforeLeaving) {
    OpenSeen(scenes::PawnShop);
    ASSERT_TRUE(Press("PawnShop.SlotAdd"));
    ASSERT_TRUE(Press("PawnShop.AddOfferBtn"));
    ASSERT_TRUE(Shown("PawnShop.InventoryObject"));
    Run("key back");
    Frames(1);
    EXPECT_FALSE(Shown("PawnShop.InventoryObject"));
    EXPECT_EQ(SceneName(), scenes::PawnShop);
    // The chooser's backdrop closes it too, by the same binding as the back key's.
    ASSERT_TRUE(Press("PawnShop.AddOfferBtn"));
    ASSERT_TRUE(Press("BackClosesPopup.Close"));
    EXPECT_FALSE(Shown("PawnShop.InventoryObject"));
    Run("key back");
    ExpectSelectionReached();
}

TEST_F(PawnShopBack, ALongSlotRowScrollsFromTheConsole) {
    OpenSeen(scenes::PawnShop);
    // Two rows fit: the scroll bar takes part once a third is needed.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(Press("PawnShop.SlotAdd"));
    Frames(1);
    EXPECT_FALSE(Listed("ScrollView.OnScroll"));
    // The add button moves on down the row: a player scrolls to it before each tap.
    for (int i = 0; i < 3; ++i) {
        if (Listed("ScrollView.OnScroll")) Run("slide ScrollView.OnScroll 0 Canvas/SlotRow\nframes 1");
        ASSERT_TRUE(Press("PawnShop.SlotAdd")) << i;
        Frames(1);
    }
    ASSERT_TRUE(Listed("ScrollView.OnScroll"));
    Run("slide ScrollView.OnScroll 0 Canvas/SlotRow\nframes 1");
    EXPECT_EQ(Get("ScrollView[0].scrollbar")["value"], 0.0);
    // At the end of the list the add-slot button lies inside the row's rect.
    GameObject* add = engine->FindObject("Canvas/SlotRow/AddSlotButton");
    ASSERT_NE(add, nullptr);
    const float half = add->parent()->transform.size.y / 2;
    EXPECT_GE(add->transform.localPosition.y - add->transform.size.y / 2, -half);
    EXPECT_LE(add->transform.localPosition.y + add->transform.size.y / 2, half);
}

TEST_F(PawnShopBack, AHintTakesTheBackKeyOnlyOnceItsOkShows) {
    MakeEngine();
    SetPref(keys::GameFirstTimePlay, 1);
    Start(scenes::PawnShop);
    for (int i = 0; i < 600 && !Shown("PawnShop.HintCharacter"); ++i) Frames(1);
    ASSERT_TRUE(Shown("PawnShop.HintCharacter"));
    ASSERT_FALSE(Shown("PawnShop.OkBtn"));
    // A tap on the typing text shows the rest of it, and its OK, at once.
    ASSERT_TRUE(Listed("HintTextTap.ShowAll"));
    ASSERT_TRUE(Press("HintTextTap.ShowAll"));
    Wait(0.1);
    EXPECT_EQ(Get("PawnShop.hintText")["text"], Get("PawnShop.CharacterText"));
    EXPECT_TRUE(Shown("PawnShop.OkBtn"));
    EXPECT_FALSE(Listed("HintTextTap.ShowAll"));
    // Now the back key answers the hint as its OK does, and the screen stays.
    Run("key back");
    Frames(1);
    EXPECT_FALSE(Shown("PawnShop.HintCharacter"));
    EXPECT_EQ(SceneName(), scenes::PawnShop);
}

}  // namespace
}  // namespace sb::test
