/*
 * Builds the settings button and panel from a content file of their own, then adjusts them by the
 * scene's entry in it. The popup is put together under its own root, where its parts are found by
 * path; only then does the open button move into the scene's Canvas, while the panel stays behind.
 * The controller's fields must be filled before that move, because it changes the button's path.
 */
#include "scenes/SettingsPopupBuilder.h"

#include <filesystem>

#include "menus/SettingPopup.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/LayoutHelpers.h"
#include "scenes/SceneKit.h"

namespace sb {

// `sceneKit` belongs to the calling scene and `kit` to the popup's content, both over the same
// scene object. The caller's kit is needed at the end, where its file name can select the
// placement entry.
SettingPopup* AddSettingsPopup(SceneKit& sceneKit) {
    SceneKit kit(sceneKit.scene, "scenes/SettingsPopup.json");
    GameObject* root = kit.BuildLayout();
    if (!root) return nullptr;
    const std::string r = root->name + "/";

    // Per-scene placement of the open button and whether the panel offers the way back to the
    // auction selection.
    bool withSelection = true;
    // Without an entry for this scene name the layout's placement stays and the selection button
    // is kept. Unlike in TuckSettingsButton, the name of the content file is not tried here.
    if (auto sc = kit.data().find("scenes"); sc != kit.data().end() && sc->is_object()) {
        if (auto own = sc->find(kit.scene.name()); own != sc->end() && own->is_object()) {
            if (auto flag = own->find("selectionButton"); flag != own->end()) {
                if (flag->is_boolean())
                    withSelection = flag->get<bool>();
                else
                    kit.Error("scenes." + kit.scene.name() + ".selectionButton", "must be true or false");
            }
            if (auto rect = own->find("openButtonRect"); rect != own->end()) {
                // The button moves only if x and y are numbers, and changes size only if w and h
                // are numbers too. The position is local to the button's parent in the popup; the
                // later move into the Canvas preserves where that puts it.
                if (GameObject* open = kit.Obj(r + "SettingsButton"); open && rect->is_array() && rect->size() == 4 &&
                                                                      rect->at(0).is_number() &&
                                                                      rect->at(1).is_number()) {
                    open->transform.localPosition = {rect->at(0).get<float>(), rect->at(1).get<float>(), 0};
                    if (rect->at(2).is_number() && rect->at(3).is_number())
                        open->transform.size = {rect->at(2).get<float>(), rect->at(3).get<float>()};
                } else {
                    kit.Error("scenes." + kit.scene.name() + ".openButtonRect", "must be [x, y, w, h]");
                }
            }
        }
    }

    auto* popup = root->AddComponent<SettingPopup>();
    const std::string panel = r + "SettingsPanel";
    const std::string window = panel + "/Window/";
    popup->SettingPanelPopup = kit.Obj(panel);
    popup->SettingOpenButton = kit.Get<Button>(r + "SettingsButton");
    popup->SettingCloseButton = kit.Get<Button>(window + "CloseButton");
    popup->HomeButton = kit.Get<Button>(window + "HomeButton");
    popup->VolumeButton = kit.Get<Button>(window + "Volume");
    popup->VolumeImage = kit.Get<Image>(window + "Volume");
    popup->MusicButton = kit.Get<Button>(window + "Music");
    popup->MusicImage = kit.Get<Image>(window + "Music");
    popup->VibrationButton = kit.Get<Button>(window + "Vibration");
    popup->VibrationImage = kit.Get<Image>(window + "Vibration");

    const Json& pictures = kit.Member("pictures");
    popup->VolumeOn = kit.String(pictures, "VolumeOn", "pictures.VolumeOn");
    popup->VolumeOff = kit.String(pictures, "VolumeOff", "pictures.VolumeOff");
    popup->MusicOn = kit.String(pictures, "MusicOn", "pictures.MusicOn");
    popup->MusicOff = kit.String(pictures, "MusicOff", "pictures.MusicOff");
    popup->VibrationOn = kit.String(pictures, "VibrationOn", "pictures.VibrationOn");
    popup->VibrationOff = kit.String(pictures, "VibrationOff", "pictures.VibrationOff");

    Button* selection = kit.Get<Button>(window + "SelectionButton");
    if (selection) {
        if (withSelection)
            selection->AddListener(popup, "SelectionBtn");
        else
            selection->gameObject()->SetActive(false);
    }
    // With the selection button hidden, the home button moves to its parent's x origin; its height
    // in the window stays.
    if (!withSelection && popup->HomeButton) {
        popup->HomeButton->gameObject()->transform.localPosition.x = 0;
    }
    AddPopupClose(popup->SettingPanelPopup, popup->SettingCloseButton, true);
    popup->AllButtons = {popup->SettingOpenButton, popup->SettingCloseButton, popup->HomeButton, popup->VolumeButton,
                         popup->MusicButton,       popup->VibrationButton,    selection};
    TuckSettingsButton(sceneKit, popup);
    return popup;
}

void TuckSettingsButton(SceneKit& sceneKit, SettingPopup* popup) {
    GameObject* canvas = sceneKit.scene.Find("Canvas");
    GameObject* open = popup && popup->SettingOpenButton ? popup->SettingOpenButton->gameObject() : nullptr;
    if (!canvas || !open) return;
    SceneKit kit(sceneKit.scene, "scenes/SettingsPopup.json");
    const std::string stem = std::filesystem::path(sceneKit.file).stem().string();
    std::string under;
    if (auto sc = kit.data().find("scenes"); sc != kit.data().end() && sc->is_object()) {
        // The scene name is tried before the file stem, which for scenes/SelectionScene.json is
        // SelectionScene. The first entry that has "under" wins; one without it lets the search go
        // on.
        for (const std::string& key : {kit.scene.name(), stem}) {
            auto own = sc->find(key);
            if (own == sc->end() || !own->is_object() || !own->contains("under")) continue;
            under = kit.String(*own, "under", "scenes." + key + ".under");
            break;
        }
    }
    // Taken before the parent changes and set again afterwards, so that the button does not shift
    // when its local coordinates get a new origin.
    const Vec3 at = open->position();
    GameObject* before = under.empty() ? nullptr : kit.Obj(under);
    if (before && before->parent()) {
        GameObject* parent = before->parent();
        // The parent is set first because a sibling index counts within one parent. It is the
        // parent of `before`, which may lie deeper than the Canvas.
        open->SetParent(parent);
        open->SetSiblingIndex(before->GetSiblingIndex());
    } else {
        open->SetParent(canvas);
    }
    open->SetPosition(at);
}

}  // namespace sb
