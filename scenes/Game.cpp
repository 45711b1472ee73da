/*
 * Registers the scenes and two inspectable objects with the engine, starts a run, and clears the
 * static state. RegisterGame has to come before StartGame, because a start scene is looked up
 * among the registered ones by build index.
 */
#include "scenes/Game.h"

#include "inventory/TakeItemsToInventary.h"

#include "ads/LoadingShowingAd.h"
#include "ads/MobAdsNetwork.h"
#include "ads/RewardedVideoScript.h"
#include "analytics/GameAnalytics.h"
#include "analytics/RemoteAdSwitches.h"
#include "core/BgSoundController.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/LoadingScene.h"
#include "menus/MainMenu.h"
#include "platform/engine/Inspect.h"
#include "scenes/SaveNoticeBuilder.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneKit.h"

namespace sb {
namespace {
// The class-wide fields of the loading scene, inspectable while no loading scene is loaded.
struct LoadingTargets {
    void Reflect(Reflector& r) {
        r.Field("SceneName", LoadingScene::SceneName);
        r.Field("PreviousSceneName", LoadingScene::PreviousSceneName);
    }
};
}  // namespace

void RegisterGame(Engine& engine) {
    for (const auto& name : scenes::BuildOrder()) engine.RegisterScene(name, SceneBuilderFor(name));
    RegisterInspectable("GameManager", [] { return RefOf(GameManager::Instance()); });
    RegisterInspectable("LoadingScene", [] {
        // Static, so the object behind the returned reference outlives this call.
        static LoadingTargets targets;
        return RefOf(targets);
    });
}

bool StartGame(Engine& engine, const std::string& startScene) {
    // An unknown name is refused before anything is built or settled, so this false return has no
    // side effects. An empty name skips the check and leads to the splash scene.
    if (!startScene.empty() && engine.BuildIndexOf(startScene) < 0) return false;
    BuildSaveNotice(engine);
    TakeItemsToInventary::SettleLeftoverLot();
    if (startScene.empty()) return engine.LoadSceneNow(scenes::SplashScene);
    BuildSurvivors(engine);
    return engine.LoadSceneNow(startScene);
}

void GoToScene(const std::string& scene) { LoadingScene::GoTo(scene); }

void ResetGameStatics() {
    GameManager::ResetForNewProcess();
    LoadingScene::SceneName.clear();
    LoadingScene::PreviousSceneName.clear();
    // From here on the pointers are only set to null; the objects they pointed to are not
    // destroyed here.
    SoundManager::instance = nullptr;
    BgSoundController::instance = nullptr;
    MobAdsNetwork::instance = nullptr;
    GameAnalytics::instance = nullptr;
    RemoteAdSwitches::instance = nullptr;
    MainMenu::ExitIsOk = false;
    RewardedVideoScript::instance = nullptr;
    LoadingShowingAd::instance = nullptr;
}

}  // namespace sb
