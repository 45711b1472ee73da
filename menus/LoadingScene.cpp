/*
 * Stands between two scenes: GoTo stores the target in a static and loads the loading scene, whose
 * Start runs the bar and the ad routine side by side. BarFull, reached from the tween or the
 * timer, then loads the stored target.
 */
#include "menus/LoadingScene.h"

#include "ads/MobAdsNetwork.h"
#include "core/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"

namespace sb {

thread_local std::string LoadingScene::SceneName;
thread_local std::string LoadingScene::PreviousSceneName;

void LoadingScene::GoTo(const std::string& target) {
    // The target has to outlive the scene that asks for it, so it is kept in a static, which
    // BarFull reads after the change.
    SceneName = target;
    Engine::Get().LoadScene(scenes::LoadingScene);
}

void LoadingScene::Start() {
    if (auto* ads = MobAdsNetwork::instance) {
        ads->ShowBanner();
        ads->HideBannerB2();
        ads->ShowCustomBanner();
    }
    const bool online = Engine::Get().device.internetReachability() != NetworkReachability::NotReachable;
    if (loading) loading->SetActive(!online);
    if (loadingAd) loadingAd->SetActive(online);
    StartCoroutine(AdsShow());

    Image* bar = fillingBar ? fillingBar->GetComponent<Image>() : nullptr;
    if (!bar) {
        // Without a bar the presentation time is kept all the same.
        Log::Error("LoadingScene: fillingBar has no image");
        // Takes the tween's place, so BarFull still runs and the player isn't left in the loading
        // scene.
        Invoke("BarFull", kFillSeconds);
        return;
    }
    Engine::Get().tweens.Fill(bar, 1.f, kFillSeconds).OnComplete([this] { BarFull(); });
}

Routine LoadingScene::AdsShow() {
    co_await WaitForSeconds{kAdAfterSeconds};
    if (auto* ads = MobAdsNetwork::instance) ads->ShowInterstitial(Engine::Get().ActiveSceneName());
}

void LoadingScene::BarFull() {
    // Undoes the banner switch made in Start before the next scene opens.
    if (auto* ads = MobAdsNetwork::instance) {
        ads->ShowBannerB2();
        ads->HideCustomBanner();
    }
    Engine::Get().LoadScene(SceneName);
}

void LoadingScene::Reflect(Reflector& r) {
    r.Field("fillingBar", fillingBar);
    r.Field("loadingAd", loadingAd);
    r.Field("loading", loading);
    r.Field("SceneName", SceneName);
    r.Field("PreviousSceneName", PreviousSceneName);
    r.Operation("BarFull", this, &LoadingScene::BarFull);
}

}  // namespace sb
