/*
 * Builds the pawn shop scene from content/scenes/PawnShop.json and wires up its controller.
 * SceneKit first turns the layout into objects; the later steps find those objects by path and
 * hand them to the PawnShop and SellingItemManager components. A path or value the kit cannot find
 * is recorded as a content error and the build carries on with a null or an empty value. Grids,
 * scroll views, button bindings and popup closing come last because they use objects and shop
 * fields set up earlier.
 */
#include "inventory/CardManager.h"
#include "pawnshop/AddSlotNumber.h"
#include "pawnshop/AskingPriceGain.h"
#include "pawnshop/PawnShop.h"
#include "pawnshop/SellingItemManager.h"
#include "pawnshop/SellingPointBtn.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "scenes/LayoutHelpers.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsPopupBuilder.h"

namespace sb {

void BuildPawnShopScene(Scene& scene) {
    SceneKit kit(scene, "scenes/PawnShop.json");
    // Must run before any kit.Obj or kit.Get below: those search the scene's object tree, which
    // holds nothing of the layout until this call.
    kit.BuildLayout();
    kit.AddMusic();
    kit.AddSoundManager();
    AddSettingsPopup(kit);
    scene.CreateRoot("CardManager")->AddComponent<CardManager>();

    auto* store = scene.CreateRoot("SellingItemManager")->AddComponent<SellingItemManager>();
    // The scene's own slot row, used until the player's row is saved.
    const Json& row = kit.Member("initialSlotRow");
    std::string why;
    if (!RecordFromJson(row, store->sellingSlotePoint.slote, why))
        kit.Error("initialSlotRow", "must be a list of integers");
    // Keeps sloteButton the same length as slote, so an index valid for one is valid for the
    // other; a row of four numbers gives four null buttons here.
    store->sellingSlotePoint.sloteButton.assign(store->sellingSlotePoint.slote.size(), nullptr);

    auto* shop = scene.CreateRoot("PawnShop")->AddComponent<PawnShop>();
    const std::string hints[3] = {"Canvas/HintCharacter", "Canvas/Hint2Character", "Canvas/Hint3Character"};
    shop->HintCharacter = kit.Obj(hints[0]);
    shop->hintText = kit.Get<Text>(hints[0] + "/Bubble/HintText");
    // The second argument is the key that is read, the third the name shown in a content error. A
    // missing text becomes an empty string.
    shop->CharacterText = kit.String(kit.data(), "CharacterText", "CharacterText");
    shop->OkBtn = kit.Obj(hints[0] + "/OkButton");
    shop->Hint2Character = kit.Obj(hints[1]);
    shop->hint2Text = kit.Get<Text>(hints[1] + "/Bubble/HintText");
    shop->Character2Text = kit.String(kit.data(), "Character2Text", "Character2Text");
    shop->Ok2Btn = kit.Obj(hints[1] + "/OkButton");
    shop->Hint3Character = kit.Obj(hints[2]);
    shop->hint3Text = kit.Get<Text>(hints[2] + "/Bubble/HintText");
    shop->Character3Text = kit.String(kit.data(), "Character3Text", "Character3Text");
    shop->Ok3Btn = kit.Obj(hints[2] + "/OkButton");
    shop->TotalAmountValue = kit.Get<Text>("Canvas/Wallet/TotalAmountValue");
    // The callback fits out the slot template with its components. It searches from the slot
    // itself, not from a scene root, and a part that is not found is skipped without a content
    // error.
    shop->SellingSlote = AddLayoutTemplate(kit, "SellingSlote", [](GameObject& slot) {
        slot.AddComponent<AddSlotNumber>();
        auto* gain = slot.AddComponent<AskingPriceGain>();
        if (GameObject* s = slot.Find("SellingPanel/PriceSlider")) gain->slider = s->GetComponent<Slider>();
        if (GameObject* g = slot.Find("SellingPanel/Gain")) gain->gain = g->GetComponent<Text>();
        if (GameObject* sell = slot.Find("SellingPanel/SellButton")) sell->AddComponent<SellingPointBtn>();
    });
    shop->SloteParentObject = kit.Obj("Canvas/SlotRow");
    shop->parentObject = kit.Obj("Canvas/InventoryOverlay/Panel/Cards");
    shop->CardObject = AddLayoutTemplate(kit, "CardObject");
    shop->InventoryObject = kit.Obj("Canvas/InventoryOverlay");
    shop->OfferPanal = kit.Obj("Canvas/OfferPanel");
    // Fills parallel lists: index i in each of them belongs to the same offer row, so Row0
    // supplies element 0. A failed lookup still pushes its null, which keeps the later rows
    // aligned.
    for (int i = 0; i < PawnShop::kOfferCount; ++i) {
        const std::string rowPath = "Canvas/OfferPanel/Panel/Rows/Row" + std::to_string(i);
        shop->SubOfferPanals.push_back(kit.Obj(rowPath));
        shop->BuyerImg.push_back(kit.Get<Image>(rowPath + "/Buyer"));
        shop->OfferPriceTexts.push_back(kit.Get<Text>(rowPath + "/Price"));
        shop->OfferParticles.push_back(kit.Get<ParticleEffect>(rowPath + "/Coins"));
        // The results of these two calls are dropped; they serve as a check that records a content
        // error when a row lacks either button.
        kit.Get<Button>(rowPath + "/AcceptButton");
        kit.Get<Button>(rowPath + "/DeclineButton");
    }
    shop->SellingItem.push_back(kit.Get<Image>("Canvas/OfferPanel/Panel/ItemPicture"));
    const Json& buyers = kit.Member("BuyerImage");
    // An empty list parses without trouble, so it is tested separately to be reported as well.
    if (!RecordFromJson(buyers, shop->BuyerImage, why) || shop->BuyerImage.empty())
        kit.Error("BuyerImage", "must be a non-empty list of picture paths");
    shop->AcceptButton = kit.Get<Button>("Canvas/OfferPanel/Panel/AcceptBadge");
    shop->SlotHintIndication = kit.Obj("Canvas/SlotRow/AddSlotButton/Pointer");
    shop->CloseBtnObj = kit.Get<Button>("Canvas/OfferPanel/Panel/CloseButton");

    AddGridLayout(shop->SloteParentObject, kit.Member("slotGrid"));
    AddGridLayout(shop->parentObject, kit.Member("cardGrid"));
    // Any number of slots and cards: both lists scroll.
    AddScrollView(kit, "Canvas/SlotRow", "Canvas/SlotScrollbar");
    AddScrollView(kit, "Canvas/InventoryOverlay/Panel/Cards", "Canvas/InventoryOverlay/Panel/CardScrollbar");

    // Ties a button's click to a PawnShop operation given by name. The names are plain strings, so
    // renaming an operation means changing it here too. kit.Get has already reported a missing
    // button, which is then skipped.
    auto bind = [&](const std::string& path, const char* operation) {
        if (auto* b = kit.Get<Button>(path)) b->AddListener(shop, operation);
    };
    bind("Canvas/SlotRow/AddSlotButton", "SlotAdd");
    bind("Canvas/InventoryButton", "ShowInventory");
    bind("Canvas/InventoryOverlay/Panel/CloseButton", "InventoryCloseBtn");
    bind("Canvas/OfferPanel/Panel/CloseButton", "CloseOfferPanalBtn");
    bind(hints[0] + "/OkButton", "OkBtnPress");
    bind(hints[1] + "/OkButton", "OkBtn2Press");
    bind(hints[2] + "/OkButton", "OkBtn3Press");
    AddBackToSelection(kit, "Canvas/BackButton");

    // What the back key and a tap beside a popup close; the hints only once their OK shows.
    AddPopupClose(shop->InventoryObject, kit.Get<Button>("Canvas/InventoryOverlay/Panel/CloseButton"), true);
    // CloseBtnObj was looked up above from the same path that is bound to CloseOfferPanalBtn, so
    // this popup is given the very button that closes it by click.
    AddPopupClose(shop->OfferPanal, shop->CloseBtnObj, true);
    for (const std::string& hint : hints) AddPopupClose(kit.Obj(hint), kit.Get<Button>(hint + "/OkButton"), false);
    for (Text* label : {shop->hintText, shop->hint2Text, shop->hint3Text}) AddHintTextTap(label);
}

}  // namespace sb
