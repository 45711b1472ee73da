// The settings button and panel that every scene with settings carries, built from
// content/scenes/SettingsPopup.json as a root of the scene (call it after the scene's own layout,
// so that the panel lies above it). The scene may add its own buttons to the returned popup's
// `AllButtons`, which the home button switches off.
#pragma once

namespace sb {

class SceneKit;
class SettingPopup;

SettingPopup* AddSettingsPopup(SceneKit& kit);

}  // namespace sb
