// Adds the reward offers to an auction scene or the selection screen: the popups of
// content/rewardOffers.json (as the last children of the scene's "Canvas"), their buttons bound
// for this kind of scene, and the scene's own offer buttons.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"

namespace sb {

class RewardedVideoScript;
class SceneKit;

struct RewardOfferButton {
    std::string path;       // a button of the scene's layout, from a scene root
    std::string operation;  // a RewardedVideoScript operation, e.g. "VideoAdForReward"
    std::vector<Arg> args = {};
};

// `offers`: the scene's offer buttons. The scene's content may list more under "rewardOffers":
// {"buttons": [{"path": ..., "operation": ...}], "videoAdButton": [paths]}.
RewardedVideoScript* AddRewardOffers(SceneKit& kit, const std::vector<RewardOfferButton>& offers = {});

}  // namespace sb
