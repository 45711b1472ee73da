/*
 * Builds the save notice among the engine's surviving objects and leaves both of its bands hidden.
 * BeginBuild and EndBuild enclose the construction, so new steps belong between them.
 */
#include "scenes/SaveNoticeBuilder.h"

#include "core/SaveNotice.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "scenes/SceneKit.h"

namespace sb {

void BuildSaveNotice(Engine& engine) {
    // Makes a repeated call harmless: an existing notice is kept and no second one is built.
    if (engine.FindObjectOfType<SaveNotice>(true)) return;
    engine.BeginBuild();
    SceneKit kit(engine.Survivors(), "scenes/SaveNotice.json");
    GameObject* root = kit.BuildLayout();
    // Gives the component an object to live on even when the layout fails; the band lookups then
    // yield null, hence the check before hiding them.
    if (!root) root = engine.Survivors().CreateRoot("SaveNotice");
    root->SetActive(true);
    auto* notice = root->AddComponent<SaveNotice>();
    const std::string r = root->name + "/";
    notice->ProblemBand = kit.Obj(r + "Problem");
    notice->ProblemText = kit.Get<Text>(r + "Problem/Label");
    notice->SetAsideBand = kit.Obj(r + "SetAside");
    notice->SetAsideText = kit.Get<Text>(r + "SetAside/Label");
    if (auto* ok = kit.Get<Button>(r + "SetAside/OkButton")) ok->AddListener(notice, "SetAsideOk");
    for (GameObject* band : {notice->ProblemBand, notice->SetAsideBand})
        if (band) band->SetActive(false);
    engine.EndBuild();
}

}  // namespace sb
