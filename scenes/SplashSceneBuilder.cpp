#include "ads/MobAdsNetwork.h"
#include "analytics/GameAnalytics.h"
#include "analytics/RemoteAdSwitches.h"
#include "menus/SplashHandOff.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneKit.h"

namespace sb {

void BuildSplashScene(Scene& scene) {
    SceneKit kit(scene, "scenes/SplashScene.json");
    kit.BuildLayout();
    kit.AddMusic();
    // The single instances start here and survive every later load.
    scene.CreateRoot("MobAdsNetwork")->AddComponent<MobAdsNetwork>();
    scene.CreateRoot("GameAnalytics")->AddComponent<GameAnalytics>()->gameType = GameType::Game2D;
    scene.CreateRoot("RemoteAdSwitches")->AddComponent<RemoteAdSwitches>();
    scene.CreateRoot("SplashHandOff")->AddComponent<SplashHandOff>();
}

}  // namespace sb
