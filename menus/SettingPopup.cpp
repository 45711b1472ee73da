/*
 * Applies the three saved switches to the scene's sounds and pictures, and stops the game clock
 * while the settings panel is open. Start connects the buttons by operation name and brings the
 * sources in line with the preferences; each switch button then saves its new state, applies it
 * and changes its picture. GameManager's ForUI flag and the engine's time scale are shared with
 * the rest of the game: settingPanelOpen sets them, and settingPanelClose, HomeBtn and
 * SelectionBtn each have to put them back.
 */
#include "menus/SettingPopup.h"

#include "core/BgSoundController.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/LoadingScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/Audio.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace sb {
namespace {
void Click() {
    if (auto* sound = SoundManager::instance) sound->PlayEffect(sound->NormalBtnSound);
}
void Show(Image* image, const std::string& picture) {
    if (image) image->sprite = picture;
}
void Bind(Button* button, Component* target, const char* operation) {
    if (button) button->AddListener(target, operation);
}
}  // namespace

// Volume and pause state are changed together, so a source switched off is both silent and halted,
// and can go on from where it stopped. With withLoop false the loop source is skipped and keeps
// its present state.
void SettingPopup::SetEffects(bool on, bool withLoop) {
    SoundManager* sound = SoundManager::instance;
    if (!sound) return;
    for (AudioSource* source : sound->AllSources()) {
        if (source == sound->loopSource && !withLoop) continue;
        source->volume = on ? 1.f : 0.f;
        if (on)
            source->UnPause();
        else
            source->Pause();
    }
}

// The music source is looked up by object name on each call, so no pointer is kept between scenes.
// If it is not found, only a warning is logged; a switch saved by the caller stays saved.
void SettingPopup::SetMusic(bool on) {
    GameObject* music = Engine::Get().FindObject(BgSoundController::kMusicObject);
    AudioSource* source = music ? music->GetComponent<AudioSource>() : nullptr;
    if (!source) {
        Log::Warning("SettingPopup: no BgSound music in this scene");
        return;
    }
    source->volume = on ? kMusicVolume : 0.f;
    if (on)
        source->UnPause();
    else
        source->Pause();
}

void SettingPopup::Start() {
    // The popup starts closed whatever state the scene was saved in, and the close button stays
    // inactive until settingPanelOpen enables it.
    if (SettingPanelPopup) SettingPanelPopup->SetActive(false);
    if (SettingCloseButton) SettingCloseButton->interactable = false;
    Bind(MusicButton, this, "MusicBtn");
    Bind(VolumeButton, this, "VolumeBtn");
    Bind(VibrationButton, this, "VibrationBtn");
    Bind(HomeButton, this, "HomeBtn");
    Bind(SettingOpenButton, this, "settingPanelOpen");
    Bind(SettingCloseButton, this, "settingPanelClose");
    if (SettingOpenButton) SettingOpenButton->interactable = true;

    // On the very first start the three switches are saved as on in one step. The early return
    // leaves the switch pictures as the scene has them.
    if (Prefs::GetInt(keys::IsFirstTime) != 1) {
        SaveStep step;
        Prefs::SetInt(keys::IsFirstTime, 1);
        Prefs::SetInt(keys::Music, 1);
        Prefs::SetInt(keys::Volume, 1);
        Prefs::SetInt(keys::Vibration, 1);
        SetEffects(true, true);
        SetMusic(true);
        return;
    }
    // Only a saved 1 means on; any other value of these keys counts as off.
    const bool effects = Prefs::GetInt(keys::Volume) == 1;
    SetEffects(effects, true);
    Show(VolumeImage, effects ? VolumeOn : VolumeOff);
    const bool music = Prefs::GetInt(keys::Music) == 1;
    SetMusic(music);
    Show(MusicImage, music ? MusicOn : MusicOff);
    Show(VibrationImage, Prefs::GetInt(keys::Vibration) == 1 ? VibrationOn : VibrationOff);
}

void SettingPopup::settingPanelOpen() {
    GameManager& game = GameManager::Instance();
    // ForUI works as a lock: while it is set, by this panel or elsewhere, a press on the open
    // button does nothing.
    if (game.ForUI) return;
    if (SettingPanelPopup) SettingPanelPopup->SetActive(true);
    if (SettingCloseButton) SettingCloseButton->interactable = true;
    Click();
    // Silences the effects without touching the saved Volume switch, which settingPanelClose reads
    // to decide whether to bring them back. The music plays on, so the music switch can be heard
    // at work.
    SetEffects(false, true);
    game.ForUI = true;
    Engine::Get().timeScale = 0;
}

void SettingPopup::settingPanelClose() {
    Engine::Get().timeScale = 1;
    Click();
    // With Volume off the sources stay silent. With it on, the loop source resumes too, which
    // VolumeBtn leaves out while the panel is open.
    if (Prefs::GetInt(keys::Volume) == 1) SetEffects(true, true);
    GameManager::Instance().ForUI = false;
    if (SettingCloseButton) SettingCloseButton->interactable = false;
    if (SettingPanelPopup) SettingPanelPopup->SetActive(false);
}

void SettingPopup::VolumeBtn() {
    Click();
    if (Prefs::GetInt(keys::Volume) == 1) {
        Prefs::SetInt(keys::Volume, 0);
        SetEffects(false, true);
        Show(VolumeImage, VolumeOff);
    } else {
        // The typing loop comes back when the panel closes.
        Prefs::SetInt(keys::Volume, 1);
        SetEffects(true, false);
        Show(VolumeImage, VolumeOn);
    }
}

void SettingPopup::MusicBtn() {
    Click();
    // Any value but 1 counts as off, so the press turns it into 1. The picture and the source
    // follow the same flag as the saved key.
    const bool on = Prefs::GetInt(keys::Music) != 1;
    Prefs::SetInt(keys::Music, on ? 1 : 0);
    SetMusic(on);
    Show(MusicImage, on ? MusicOn : MusicOff);
}

void SettingPopup::VibrationBtn() {
    Click();
    if (Prefs::GetInt(keys::Vibration) == 1) {
        Prefs::SetInt(keys::Vibration, 0);
        Show(VibrationImage, VibrationOff);
    } else {
        Prefs::SetInt(keys::Vibration, 1);
        // One vibration lets the player feel that the switch is now on; switching off gives none.
        Engine::Get().device.Vibrate();
        Show(VibrationImage, VibrationOn);
    }
}

void SettingPopup::HomeBtn() {
    Click();
    // The clock must run again before DelayLoadScene starts, because its WaitForSeconds counts
    // game time and would not end at a time scale of 0.
    Engine::Get().timeScale = 1;
    GameManager::Instance().ForUI = false;
    // Stops other presses from cutting in during the wait for the click sound.
    for (Button* b : AllButtons)
        if (b) b->enabled = false;
    LoadingScene::SceneName = scenes::MainMenu;
    SoundManager* sound = SoundManager::instance;
    StartCoroutine(DelayLoadScene(sound && sound->NormalBtnSound ? sound->NormalBtnSound->length : 0.f));
}

// Start connects no button to this one; it is reached through the name registered in Reflect.
// Unlike HomeBtn, it loads the next scene without waiting for the click sound.
void SettingPopup::SelectionBtn() {
    // Leaving from the open panel as well as from a fast-forward: the next scene starts on the
    // normal clock and with no panel counted as open.
    Engine& engine = Engine::Get();
    if (engine.timeScale != 1) engine.timeScale = 1;
    GameManager::Instance().ForUI = false;
    LoadingScene::SceneName = scenes::SelectionScene;
    Click();
    engine.LoadScene(scenes::LoadingScene);
}

Routine SettingPopup::DelayLoadScene(float timeDelay) {
    co_await WaitForSeconds{timeDelay};
    Engine::Get().LoadScene(scenes::LoadingScene);
}

// The operation names here have to match the strings that Start passes to Bind.
void SettingPopup::Reflect(Reflector& r) {
    r.Field("SettingPanelPopup", SettingPanelPopup);
    r.Field("SettingOpenButton", SettingOpenButton);
    r.Field("SettingCloseButton", SettingCloseButton);
    r.Field("HomeButton", HomeButton);
    r.Field("VolumeButton", VolumeButton);
    r.Field("VolumeImage", VolumeImage);
    r.Field("VolumeOn", VolumeOn);
    r.Field("VolumeOff", VolumeOff);
    r.Field("MusicButton", MusicButton);
    r.Field("MusicImage", MusicImage);
    r.Field("MusicOn", MusicOn);
    r.Field("MusicOff", MusicOff);
    r.Field("VibrationButton", VibrationButton);
    r.Field("VibrationImage", VibrationImage);
    r.Field("VibrationOn", VibrationOn);
    r.Field("VibrationOff", VibrationOff);
    r.Field("AllButtons", AllButtons);
    r.Operation("settingPanelOpen", this, &SettingPopup::settingPanelOpen);
    r.Operation("settingPanelClose", this, &SettingPopup::settingPanelClose);
    r.Operation("VolumeBtn", this, &SettingPopup::VolumeBtn);
    r.Operation("MusicBtn", this, &SettingPopup::MusicBtn);
    r.Operation("VibrationBtn", this, &SettingPopup::VibrationBtn);
    r.Operation("HomeBtn", this, &SettingPopup::HomeBtn);
    r.Operation("SelectionBtn", this, &SettingPopup::SelectionBtn);
    r.Operation("DelayLoadScene", this, &SettingPopup::DelayLoadScene);
}

}  // namespace sb
