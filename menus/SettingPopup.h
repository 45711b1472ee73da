// The settings popup of a scene: the panel that freezes the game while open, the three stored
// switches (sound effects, music, vibration) applied to the scene's sound service and to the
// "BgSound" music whenever the popup starts, and the ways home and to the auction selection.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {

class Button;
class Image;

class SettingPopup final : public Component {
    SB_COMPONENT(SettingPopup)
public:
    GameObject* SettingPanelPopup = nullptr;
    Button* SettingOpenButton = nullptr;
    Button* SettingCloseButton = nullptr;
    Button* HomeButton = nullptr;
    Button* VolumeButton = nullptr;
    Image* VolumeImage = nullptr;
    std::string VolumeOn, VolumeOff;  // pictures of the switch's two states
    Button* MusicButton = nullptr;
    Image* MusicImage = nullptr;
    std::string MusicOn, MusicOff;
    Button* VibrationButton = nullptr;
    Image* VibrationImage = nullptr;
    std::string VibrationOn, VibrationOff;
    std::vector<Button*> AllButtons;  // switched off by the home button; entries may be null

    static constexpr float kMusicVolume = 0.5f;

    void Start() override;
    void Reflect(Reflector& r) override;

    void settingPanelOpen();
    void settingPanelClose();
    void VolumeBtn();
    void MusicBtn();
    void VibrationBtn();
    void HomeBtn();
    void SelectionBtn();
    Routine DelayLoadScene(float timeDelay);

    // The sound switch on the scene's sources; the typing loop's source only when `withLoop`.
    static void SetEffects(bool on, bool withLoop);
    // The music switch on the "BgSound" source.
    static void SetMusic(bool on);
};

}  // namespace sb
