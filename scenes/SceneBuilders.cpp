/*
 * Maps a scene name to the function that builds it.
 */
#include "scenes/SceneBuilders.h"

#include "core/SceneNames.h"

namespace sb {

SceneBuild SceneBuilderFor(const std::string& name) {
    if (name == scenes::SplashScene) return BuildSplashScene;
    if (name == scenes::LoadingScene) return BuildLoadingScene;
    if (name == scenes::MainMenu) return BuildMainMenuScene;
    if (name == scenes::SelectionScene) return BuildSelectionScene;
    // A prefix test, so "GamePlay1" and "GamePlay12" share one builder.
    if (name.starts_with("GamePlay")) return BuildAuctionScene;
    if (name == scenes::Inventory) return BuildInventoryScene;
    if (name == scenes::PawnShop) return BuildPawnShopScene;
    // An unknown name gets a builder that does nothing, so callers can invoke the result
    // unchecked.
    return [](Scene&) {};
}

}  // namespace sb
