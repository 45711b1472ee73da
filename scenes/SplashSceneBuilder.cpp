#include "analytics/GameAnalytics.h"
#include "scenes/AdManagerBuilder.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneKit.h"

namespace sb {

void BuildSplashScene(Scene& scene) {
    SceneKit kit(scene, "scenes/SplashScene.json");
    kit.BuildLayout();
    kit.AddMusic();
    // The single instances start here and survive every later load. The ad manager settles
    // consent and hands the splash over to the main menu.
    AddAdManager(scene, false);
    scene.CreateRoot("GameAnalytics")->AddComponent<GameAnalytics>()->gameType = GameType::Game2D;
    AddRemoteAdSwitches(scene);
}

}  // namespace sb
