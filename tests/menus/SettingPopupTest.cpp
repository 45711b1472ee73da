// The settings popup: stored switches applied to the scene's sources and the music, the frozen
// game while the panel is open, and the ways home and to the auction selection.
#include <gtest/gtest.h>

#include "core/BgSoundController.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/SettingPopup.h"
#include "platform/media/Audio.h"
#include "platform/ui/Button.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsPopupBuilder.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

// A scene as the auction, inventory and pawn-shop builders make theirs: its own sound service
// and music object, and the settings popup with the way back to the selection.
constexpr const char* kProbe = "SettingsProbe";
void BuildProbe(Scene& scene) {
    SceneKit kit(scene, "scenes/SettingsPopup.json");
    kit.AddMusic();
    kit.AddSoundManager();
    AddSettingsPopup(kit);
}

class SettingPopupTest : public GameFixture {
protected:
    void Open(const std::string& scene, const std::vector<std::pair<const char*, int32_t>>& prefs = {}) {
        MakeEngine();
        engine->RegisterScene(kProbe, BuildProbe);
        SetPref(keys::GameFirstTimePlay, 1);
        for (auto [k, v] : prefs) SetPref(k, v);
        Start(scene);
        Frames(1);
        popup = engine->FindObjectOfType<SettingPopup>();
        ASSERT_NE(popup, nullptr);
    }
    std::vector<AudioSource*> Sources() { return SoundManager::instance->AllSources(); }
    AudioSource* Music() { return engine->FindObject(BgSoundController::kMusicObject)->GetComponent<AudioSource>(); }
    // Every source of the scene has this volume and pause state (the typing loop's left out
    // when `withLoop` is false).
    void ExpectSources(float volume, bool paused, bool withLoop = true) {
        for (AudioSource* s : Sources()) {
            if (!withLoop && s == SoundManager::instance->loopSource) continue;
            EXPECT_EQ(s->volume, volume) << s->gameObject()->Path();
            EXPECT_EQ(s->paused(), paused) << s->gameObject()->Path();
        }
    }
    std::string Picture(const char* image) {
        return Get(std::string("SettingPopup.") + image + ".sprite").get<std::string>();
    }
    SettingPopup* popup = nullptr;
};

TEST_F(SettingPopupTest, FirstRunStoresTheDefaultsAndPlaysEverything) {
    // An absent "IsFirstTime" and a stored 0 are both a first run.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        TearDown();
        SetUp();
        if (stored)
            Open(scenes::SelectionScene, {{keys::IsFirstTime, 0}, {keys::Volume, 0}, {keys::Music, 0}});
        else
            Open(scenes::SelectionScene);
        for (const char* k : {keys::IsFirstTime, keys::Music, keys::Volume, keys::Vibration})
            EXPECT_EQ(Pref(k), 1) << k;
        ExpectSources(1, false);
        EXPECT_EQ(Music()->volume, 0.5f);
        EXPECT_FALSE(Music()->paused());
        EXPECT_TRUE(Music()->isPlaying());
        EXPECT_EQ(Picture("VolumeImage"), popup->VolumeOn);
        EXPECT_FALSE(Get("SettingPopup.SettingPanelPopup")["active"].get<bool>());
        EXPECT_FALSE(Get("SettingPopup.SettingCloseButton")["interactable"].get<bool>());
    }
}

TEST_F(SettingPopupTest, StoredSwitchesAreAppliedWhenTheSceneStarts) {
    struct Case {
        int32_t volume, music, vibration;
    };
    for (const Case c : {Case{1, 1, 1}, Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.volume << c.music << c.vibration);
        TearDown();
        SetUp();
        Open(
            kProbe,
            {{keys::IsFirstTime, 1}, {keys::Volume, c.volume}, {keys::Music, c.music}, {keys::Vibration, c.vibration}});
        // Only a stored 1 means on.
        const bool sound = c.volume == 1, music = c.music == 1, vibration = c.vibration == 1;
        ExpectSources(sound ? 1.f : 0.f, !sound);
        EXPECT_EQ(Music()->volume, music ? 0.5f : 0.f);
        EXPECT_EQ(Music()->paused(), !music);
        EXPECT_EQ(Picture("VolumeImage"), sound ? popup->VolumeOn : popup->VolumeOff);
        EXPECT_EQ(Picture("MusicImage"), music ? popup->MusicOn : popup->MusicOff);
        EXPECT_EQ(Picture("VibrationImage"), vibration ? popup->VibrationOn : popup->VibrationOff);
    }
}

TEST_F(SettingPopupTest, PanelFreezesTheGameAndClosingRestoresWhatTheSwitchSays) {
    Open(kProbe, {{keys::IsFirstTime, 1}, {keys::Volume, 1}, {keys::Music, 1}});
    SoundManager::instance->PlayLoop(SoundManager::instance->HintTextSound);

    Run("press SettingPopup.settingPanelOpen");
    EXPECT_EQ(engine->timeScale, 0.f);
    EXPECT_TRUE(GameManager::Instance().ForUI);
    EXPECT_TRUE(Get("SettingPopup.SettingPanelPopup")["active"].get<bool>());
    ExpectSources(0, true);
    EXPECT_EQ(Music()->volume, 0.5f);  // the music is not the panel's business
    // A second open while one is open does nothing (no second click).
    const int clicks = SoundManager::instance->effectSource->oneShotCount;
    popup->settingPanelOpen();
    EXPECT_EQ(SoundManager::instance->effectSource->oneShotCount, clicks);

    // Sound off inside the panel, then closing: everything stays muted.
    Run("press SettingPopup.VolumeBtn");
    EXPECT_EQ(Pref(keys::Volume), 0);
    EXPECT_EQ(Picture("VolumeImage"), popup->VolumeOff);
    Run("press SettingPopup.settingPanelClose");
    EXPECT_EQ(engine->timeScale, 1.f);
    EXPECT_FALSE(GameManager::Instance().ForUI);
    ExpectSources(0, true);

    // Sound on inside the panel: the typing loop waits for the panel to close.
    Run("press SettingPopup.settingPanelOpen\npress SettingPopup.VolumeBtn");
    EXPECT_EQ(Pref(keys::Volume), 1);
    ExpectSources(1, false, false);
    EXPECT_EQ(SoundManager::instance->loopSource->volume, 0.f);
    Run("press SettingPopup.settingPanelClose");
    ExpectSources(1, false);
    EXPECT_TRUE(SoundManager::instance->loopSource->isPlaying());
}

TEST_F(SettingPopupTest, OpenPanelStopsGameTime) {
    Open(scenes::MainMenu, {{keys::GameFirstTimePlay, 0}});
    Frames(5);
    // The greeting covers the settings button for a player; the panel is opened by its button
    // directly, to see the greeting's clock stop under it.
    engine->Click(engine->FindObject("Canvas/SettingsButton")->GetComponent<Button>());
    const std::string typed = Get("MainMenu.hintText.text").get<std::string>();
    ASSERT_FALSE(typed.empty());
    Wait(3);
    EXPECT_EQ(Get("MainMenu.hintText.text"), typed);
    Run("press SettingPopup.settingPanelClose");
    Wait(0.2);
    EXPECT_GT(Get("MainMenu.hintText.text").get<std::string>().size(), typed.size());
}

TEST_F(SettingPopupTest, MusicAndVibrationSwitches) {
    Open(kProbe, {{keys::IsFirstTime, 1}, {keys::Volume, 1}, {keys::Music, 1}, {keys::Vibration, 1}});
    Run("press SettingPopup.settingPanelOpen");
    Run("press SettingPopup.MusicBtn");
    EXPECT_EQ(Pref(keys::Music), 0);
    EXPECT_EQ(Music()->volume, 0.f);
    EXPECT_TRUE(Music()->paused());
    Run("press SettingPopup.MusicBtn");
    EXPECT_EQ(Pref(keys::Music), 1);
    EXPECT_EQ(Music()->volume, 0.5f);
    EXPECT_FALSE(Music()->paused());

    // Switching vibration on vibrates once; switching it off does not.
    Run("press SettingPopup.VibrationBtn");
    EXPECT_EQ(Pref(keys::Vibration), 0);
    EXPECT_EQ(Picture("VibrationImage"), popup->VibrationOff);
    EXPECT_EQ(engine->device.vibrations, 0);
    Run("press SettingPopup.VibrationBtn");
    EXPECT_EQ(Pref(keys::Vibration), 1);
    EXPECT_EQ(Picture("VibrationImage"), popup->VibrationOn);
    EXPECT_EQ(engine->device.vibrations, 1);
}

TEST_F(SettingPopupTest, SoundOffCarriesIntoTheNextScene) {
    Open(scenes::MainMenu, {{keys::IsFirstTime, 1}, {keys::Volume, 1}, {keys::Music, 1}});
    Run("press SettingPopup.settingPanelOpen\npress SettingPopup.VolumeBtn\npress SettingPopup.MusicBtn\n"
        "press SettingPopup.settingPanelClose\npress MainMenu.PlayBtn\nwait 7");
    ASSERT_EQ(SceneName(), scenes::SelectionScene);
    popup = engine->FindObjectOfType<SettingPopup>();
    ASSERT_FALSE(Sources().empty());
    ExpectSources(0, true);
    EXPECT_EQ(Picture("VolumeImage"), popup->VolumeOff);
    EXPECT_EQ(Picture("MusicImage"), popup->MusicOff);
    EXPECT_EQ(Music()->volume, 0.f);
    EXPECT_TRUE(Music()->paused());
}

TEST_F(SettingPopupTest, HomeUnfreezesAtOnceAndLeavesAfterTheClick) {
    Open(scenes::SelectionScene, {{keys::IsFirstTime, 1}});
    Run("press SettingPopup.settingPanelOpen\npress SettingPopup.HomeBtn");
    EXPECT_EQ(engine->timeScale, 1.f);
    EXPECT_FALSE(GameManager::Instance().ForUI);
    EXPECT_EQ(Get("LoadingScene.SceneName"), scenes::MainMenu);
    for (Button* b : popup->AllButtons) {
        if (b) {
            EXPECT_FALSE(b->enabled) << b->gameObject()->Path();
        }
    }
    EXPECT_EQ(Run("buttons"), "");

    const float click = SoundManager::instance->NormalBtnSound->length;
    Wait(click - 0.05);
    EXPECT_EQ(SceneName(), scenes::SelectionScene);
    Wait(0.1);
    EXPECT_EQ(SceneName(), scenes::LoadingScene);
    Wait(6.1);
    EXPECT_EQ(SceneName(), scenes::MainMenu);
    CloseAnyAd();
    // The new menu's panel opens again.
    Run("press SettingPopup.settingPanelOpen");
    EXPECT_EQ(engine->timeScale, 0.f);
}

TEST_F(SettingPopupTest, SelectionButtonLeavesOnTheNormalClock) {
    // From the open panel, and from a fast-forward (a scene may bind it outside the panel).
    for (bool fromPanel : {true, false}) {
        SCOPED_TRACE(fromPanel);
        TearDown();
        SetUp();
        Open(kProbe, {{keys::IsFirstTime, 1}});
        if (fromPanel) {
            Run("press SettingPopup.settingPanelOpen\npress SettingPopup.SelectionBtn");
        } else {
            engine->timeScale = 5;
            popup->SelectionBtn();
        }
        Frames(1);
        EXPECT_EQ(SceneName(), scenes::LoadingScene);
        EXPECT_EQ(engine->timeScale, 1.f);
        EXPECT_FALSE(GameManager::Instance().ForUI);
        Wait(6.1);
        EXPECT_EQ(SceneName(), scenes::SelectionScene);
    }
}

TEST_F(SettingPopupTest, MenusOfferNoWayBackToTheSelection) {
    for (const char* scene : {scenes::MainMenu, scenes::SelectionScene}) {
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        Open(scene);
        Run("press SettingPopup.settingPanelOpen");
        EXPECT_EQ(Run("buttons").find("SettingPopup.SelectionBtn"), std::string::npos);
        EXPECT_NE(Run("buttons").find("SettingPopup.HomeBtn"), std::string::npos);
    }
}

}  // namespace
}  // namespace sb::test
