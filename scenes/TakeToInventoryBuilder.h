// The take-to-inventory panel of an auction scene: the layout and settings of
// content/scenes/TakeToInventory.json built inside the auction's panel object, one card per item
// of the lot, and the panel's controller with its buttons bound.
#pragma once

#include "auction/AuctionContent.h"
#include "platform/engine/GameObject.h"

namespace sb {

class SceneKit;
class TakeItemsToInventary;

// Builds the panel's content under `panel` for the lot of `auction` and returns its controller
// (on `panel`, so that it starts when the panel is first shown), or null when the panel's content
// file cannot be read. Content errors are logged naming the file and field; they switch the
// controller off and mark `kit` as failed, so the auction reports its scene unplayable.
TakeItemsToInventary* BuildTakeToInventoryPanel(SceneKit& kit, GameObject& panel, const AuctionContent& auction);

}  // namespace sb
