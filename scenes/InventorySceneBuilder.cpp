/*
 * Builds the inventory scene from its content file, then puts the controllers on root objects of
 * their own and wires them to the layout. The layout comes first because the controllers' fields
 * are filled by looking up paths in it.
 */
#include "inventory/CardManager.h"
#include "inventory/InventoryData.h"
#include "pawnshop/SellingItemManager.h"
#include "platform/ui/Button.h"
#include "scenes/LayoutHelpers.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsPopupBuilder.h"

namespace sb {

void BuildInventoryScene(Scene& scene) {
    SceneKit kit(scene, "scenes/Inventory.json");
    kit.BuildLayout();
    kit.AddMusic();
    kit.AddSoundManager();
    AddSettingsPopup(kit);
    scene.CreateRoot("CardManager")->AddComponent<CardManager>();
    scene.CreateRoot("SellingItemManager")->AddComponent<SellingItemManager>();

    auto* inventory = scene.CreateRoot("InventoryData")->AddComponent<InventoryData>();
    inventory->HintCharacter = kit.Obj("Canvas/HintCharacter");
    inventory->hintText = kit.Get<Text>("Canvas/HintCharacter/Bubble/HintText");
    inventory->CharacterText = kit.String(kit.data(), "CharacterText", "CharacterText");
    inventory->CompleteHintText = kit.String(kit.data(), "CompleteHintText", "CompleteHintText");
    inventory->OkBtn = kit.Obj("Canvas/HintCharacter/OkButton");
    inventory->TotalAmountValue = kit.Get<Text>("Canvas/Wallet/TotalAmountValue");
    inventory->parentObject = kit.Obj("Canvas/Cards");
    // This is a template for copies, not an object in the scene, and it is null when the content
    // file has no such node.
    inventory->CardObject = AddLayoutTemplate(kit, "CardObject");
    AddGridLayout(inventory->parentObject, kit.Member("cardGrid"));

    if (auto* b = kit.Get<Button>("Canvas/PawnShopButton")) b->AddListener(inventory, "PawnshopBtnPress");
    // Kept in a variable because it serves twice: its tap runs OkBtnPress, and the back key closes
    // the hint through it. With no backdrop, a tap beside the hint does not close it.
    Button* ok = kit.Get<Button>("Canvas/HintCharacter/OkButton");
    if (ok) ok->AddListener(inventory, "OkBtnPress");
    AddPopupClose(inventory->HintCharacter, ok, false);
    AddHintTextTap(inventory->hintText);
    AddBackToSelection(kit, "Canvas/BackButton");
}

}  // namespace sb
