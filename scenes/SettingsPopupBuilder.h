// The settings button and panel that every scene with settings carries, built from
// content/scenes/SettingsPopup.json as a root of the scene (call it after the scene's own layout,
// so that the panel lies above it). The scene may add its own buttons to the returned popup's
// `AllButtons`, which the home button switches off.
#pragma once

namespace sb {

class SceneKit;
class SettingPopup;

SettingPopup* AddSettingsPopup(SceneKit& kit);

// Moves the settings' open button into the scene's "Canvas", beneath its pop-ups: just before
// the object the scene's entry names as "under" (an entry by scene name, or by the name of the
// scene's content file for scenes that share one), or after everything the Canvas holds now.
// So a pop-up's backdrop dims the button like the rest of the screen, while the panel stays on
// top. Nothing happens while the scene has no Canvas (AddSettingsPopup calls it; a scene that
// builds its layout later calls it again).
void TuckSettingsButton(SceneKit& kit, SettingPopup* popup);

}  // namespace sb
