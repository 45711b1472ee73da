// One builder per scene, each in its own file of this folder.
#pragma once
#include <string>

#include "platform/engine/Engine.h"

namespace sb {

void BuildSplashScene(Scene& scene);
void BuildLoadingScene(Scene& scene);
void BuildMainMenuScene(Scene& scene);
void BuildSelectionScene(Scene& scene);
void BuildAuctionScene(Scene& scene);  // every "GamePlay{n}"
void BuildInventoryScene(Scene& scene);
void BuildPawnShopScene(Scene& scene);

// The builder registered for a scene name; scenes not built yet are empty.
SceneBuild SceneBuilderFor(const std::string& name);

}  // namespace sb
