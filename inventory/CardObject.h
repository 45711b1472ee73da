// The on-screen copy of an inventory card, shared by the inventory screen and the pawn shop's
// overlay: child 0 shows the item's picture ("Level1/" + name), child 1 its value, child 2 is
// the button the caller binds; a child named "Name" shows the item's name.
#pragma once
#include "inventory/CardData.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace sb {

// Makes the copy as the last child of `parent`; returns its button (null when the template
// lacks one, or no copy was made). A picture that is missing or whose name leaves the resource
// root is not shown; the card is listed all the same, as it is still the player's item.
Button* MakeCardObject(const Prefab* cardObject, GameObject* parent, const CardData& card);

}  // namespace sb
