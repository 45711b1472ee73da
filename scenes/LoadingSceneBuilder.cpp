/*
 * Builds the loading scene's layout, music and sound, then adds a controller whose three object
 * fields are looked up by path in the finished layout.
 */
#include "menus/LoadingScene.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneKit.h"

namespace sb {

void BuildLoadingScene(Scene& scene) {
    SceneKit kit(scene, "scenes/LoadingScene.json");
    kit.BuildLayout();
    kit.AddMusic();
    kit.AddSoundManager();
    auto* controller = scene.CreateRoot("LoadingSceneController")->AddComponent<LoadingScene>();
    controller->fillingBar = kit.Obj("Canvas/FillingBar/Fill");
    controller->loadingAd = kit.Obj("Canvas/LoadingAd");
    controller->loading = kit.Obj("Canvas/Loading");
}

}  // namespace sb
