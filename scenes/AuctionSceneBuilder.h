// The fifteen auction scenes, built by one builder: the shared layout (content/scenes/Auction.json)
// plus one auction's content (content/auctions/<scene name>.json) — its lot, ladder, customers,
// phrases, hints and stage positions — checked before anything of it reaches the controller.
#pragma once
#include <string>

#include "auction/AuctionContent.h"
#include "platform/engine/Scene.h"

namespace sb {

// Builds an auction scene from `auction` (the content of `file`, a path under content/, null
// when it could not be read). Content that breaks an assumption of the controller is logged
// as "content/<file>: <field> <what>" and the scene is built without a controller.
void BuildAuctionSceneFrom(Scene& scene, const Json* auction, const std::string& file);

}  // namespace sb
