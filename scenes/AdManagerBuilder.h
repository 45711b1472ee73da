// The ad manager's object (with its consent controller and count-down panel) and the remote
// switches, as the splash scene makes them; settings from content/ads.json.
#pragma once
#include "platform/engine/Scene.h"

namespace sb {

class MobAdsNetwork;

// `pastSplash`: the run starts past the splash, as for a returning player who answered the
// consent form before — consent counts as given and there is no hand-off to the main menu.
MobAdsNetwork* AddAdManager(Scene& scene, bool pastSplash);
void AddRemoteAdSwitches(Scene& scene);
// The stand-alone consent and app-open components, for a scene that carries them.
void AddGDPRScript(Scene& scene);
void AddAppOpenAdController(Scene& scene);

}  // namespace sb
