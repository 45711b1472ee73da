/*
 * Adds the rewarded video popups and their controller to a scene that is already built, then binds
 * buttons to the controller's operations. Two kits work on the same scene: one reads
 * rewardOffers.json for the popups, the other is the caller's and covers the scene's own offer
 * buttons. The scene must already hold its controller components, since their presence decides
 * which set of popup bindings is used.
 */
#include "scenes/RewardOffersBuilder.h"

#include "ads/RewardedVideoScript.h"
#include "core/SceneNames.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/ui/Button.h"
#include "scenes/SceneKit.h"

namespace sb {
namespace {
// Checks the operation name before adding the listener, so a misspelt name in content becomes a
// content error at build time. Errors go to the kit passed in and so name the file that kit reads.
void Bind(SceneKit& kit, RewardedVideoScript* offers, const std::string& path, const std::string& operation,
          std::vector<Arg> args = {}) {
    auto* button = kit.Get<Button>(path);
    if (!button) return;
    if (!offers->HasOperation(operation)) {
        kit.Error(path, "is bound to " + operation + ", which RewardedVideoScript does not have");
        return;
    }
    button->AddListener(offers, operation, std::move(args));
}
// Walks every root and its descendants and compares type names as text, so this code needs no
// header for the class it looks for.
bool HasComponentNamed(const Scene& scene, std::string_view className) {
    bool found = false;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        for (auto& c : o.Components()) found = found || className == c->TypeName();
        for (auto& child : o.Children()) walk(*child);
    };
    for (auto& root : scene.Roots()) walk(*root);
    return found;
}

}  // namespace

RewardedVideoScript* AddRewardOffers(SceneKit& kit, const std::vector<RewardOfferButton>& offers) {
    Scene& scene = kit.scene;
    // The selection screen's offers where the scene carries the selection controller.
    const bool selection = HasComponentNamed(scene, "SelectionScene");
    SceneKit popups(scene, "rewardOffers.json");
    GameObject* canvas = scene.Find("Canvas");
    // Without a "Canvas" the parent is null and the popups become a scene root. If nothing is
    // built, base stays empty and the lookups below start from the scene roots.
    GameObject* root = popups.BuildLayout(popups.Member("popups"), canvas);
    const std::string base = root ? root->Path() + "/" : std::string();

    auto* script = scene.CreateRoot("RewardedVideoScript")->AddComponent<RewardedVideoScript>();
    script->videoAdPopUp = popups.Obj(base + "videoAdPopUp");
    script->NoInternetPopUp = popups.Obj(base + "NoInternetPopUp");
    script->NoInternetPopUpReward = popups.Obj(base + "NoInternetPopUpReward");
    script->RewardedVideoNotAvailablePopUp = popups.Obj(base + "RewardedVideoNotAvailablePopUp");
    script->VideoNotAvailablePopUpReward = popups.Obj(base + "VideoNotAvailablePopUpReward");

    const Json& bindings = popups.Member(selection ? "selection" : "auction");
    // The key is a button path below the popup root and the value an operation name; one bad entry
    // is reported and the rest are still bound.
    for (auto it = bindings.begin(); it != bindings.end(); ++it) {
        if (!it.value().is_string()) {
            popups.Error(it.key(), "must name an operation");
            continue;
        }
        Bind(popups, script, base + it.key(), it.value().get<std::string>());
    }

    for (const auto& offer : offers) Bind(kit, script, offer.path, offer.operation, offer.args);
    // "rewardOffers" is optional: a scene without it gets no error. Entries of the wrong type in
    // either list are passed over silently.
    if (auto it = kit.data().find("rewardOffers"); it != kit.data().end() && it->is_object()) {
        for (const auto& b : it->value("buttons", Json::array()))
            if (b.is_object())
                Bind(kit, script, kit.String(b, "path", "rewardOffers.buttons.path"),
                     kit.String(b, "operation", "rewardOffers.buttons.operation"));
        for (const auto& p : it->value("videoAdButton", Json::array()))
            if (p.is_string())
                if (GameObject* o = kit.Obj(p.get<std::string>())) script->videoAdButton.push_back(o);
    }
    return script;
}

}  // namespace sb
