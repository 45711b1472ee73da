/*
 * Sets up the panel in which the player picks items of a lot to keep, using a kit of its own for
 * the panel's content. The controller is added before the buttons and cards, because their
 * listeners point to it. Errors are judged twice: an unreadable file ends the work at once, while
 * later ones let the build finish, then switch the controller off and fail the caller's kit.
 */
#include "scenes/TakeToInventoryBuilder.h"

#include "core/Money.h"
#include "inventory/CardManager.h"
#include "inventory/CardsStatus.h"
#include "inventory/TakeItemsToInventary.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/LayoutHelpers.h"
#include "scenes/SceneKit.h"

namespace sb {

TakeItemsToInventary* BuildTakeToInventoryPanel(SceneKit& kit, GameObject& panel, const AuctionContent& auction) {
    SceneKit own(kit.scene, "scenes/TakeToInventory.json");
    if (!own.ok()) {
        kit.Error("TakeInventoryPanal", "has no content: " + own.file + " could not be read");
        return nullptr;
    }
    GameObject* content = own.BuildLayout(own.Member("layout"), &panel);
    // If the layout gave no object, paths start at the panel itself, so the lookups below still
    // have a prefix.
    const std::string at = (content ? content->Path() : panel.Path()) + "/";
    // A root of the scene and not a child of the panel, so that it can be active while the panel
    // is hidden.
    kit.scene.CreateRoot("CardManager")->AddComponent<CardManager>();

    auto* take = panel.AddComponent<TakeItemsToInventary>();
    take->SelectItemTotal = own.Int(own.data(), "SelectItemTotal", "SelectItemTotal");
    take->percentageForGood = own.Float(own.data(), "percentageForGood", "percentageForGood");
    take->percentageForBad = own.Float(own.data(), "percentageForBad", "percentageForBad");
    // Only reported here: the value stays, and the check at the end disables the controller.
    if (take->SelectItemTotal < 0) own.Error("SelectItemTotal", "must not be negative");

    take->TotalCollectItems = own.Get<Text>(at + "TotalCollectItems");
    take->Car = own.Obj(at + "Car");
    take->CarLoadAnim = own.Obj(at + "Car/Load");
    take->TakeInventoryButton = own.Obj(at + "TakeInventoryButton");
    take->ProfitPanal = own.Obj(at + "ProfitPanal");
    const std::string window = at + "ProfitPanal/Window/";
    take->ProfitBtnObj = own.Get<Button>(window + "ProfitBtnObj");
    take->BestProfitBtnObj = own.Get<Button>(window + "BestProfitBtnObj");
    take->ProfitCloseBtnObj = own.Get<Button>(window + "ProfitCloseBtnObj");
    take->AmountForBadProfit = own.Get<Text>(window + "ProfitBtnObj/AmountForBadProfit");
    take->AmountForBestProfit = own.Get<Text>(window + "BestProfitBtnObj/AmountForBestProfit");
    take->CoinsCollect = {own.Get<ParticleEffect>(window + "CoinsPlain"),
                          own.Get<ParticleEffect>(window + "CoinsBest")};

    auto bind = [&](const std::string& path, const char* operation) -> Button* {
        Button* b = own.Get<Button>(path);
        if (b) b->AddListener(take, operation);
        return b;
    };
    // Absent buttons enter the list as null and are erased below. BestProfitBtnObj is listed
    // without an operation being bound to it here.
    take->AllButton = {bind(at + "TakeInventoryButton", "TakeInventoryBtn"),
                       bind(at + "InventoryButton", "InventroyBtnPress"),
                       bind(at + "PawnShopButton", "PawnshopBtnPress"),
                       bind(window + "ProfitBtnObj", "BadProfitBtn"),
                       take->BestProfitBtnObj,
                       bind(window + "ProfitCloseBtnObj", "CloseBtn")};

    // The lot's cards, in the order of the lot; each starts among the items left behind.
    GameObject* cards = own.Obj(at + "Cards");
    AddGridLayout(cards, own.Member("cardGrid"));
    const Json& card = own.Member("card");
    // The template must be an object, since setting a name on an array or a number would throw.
    // Each pass changes a copy, and the names Card0, Card1 and so on keep the paths apart.
    for (size_t i = 0; i < auction.lot.size() && cards && card.is_object(); ++i) {
        const AuctionLotItem& item = auction.lot[i];
        Json node = card;
        node["name"] = "Card" + std::to_string(i);
        GameObject* object = own.BuildLayout(node, cards);
        const std::string path = object->Path() + "/";
        auto* status = object->AddComponent<CardsStatus>();
        status->CardAmount = item.value;
        status->CardItemSpriteName = own.Get<Image>(path + "Picture");
        if (status->CardItemSpriteName) status->CardItemSpriteName->sprite = "Level1/" + item.id;
        if (auto* name = own.Get<Text>(path + "Name")) name->text = item.name;
        if (auto* value = own.Get<Text>(path + "Value")) value->text = money::Format(item.value);
        Button* button = own.Get<Button>(object->Path());
        // The index sent is also the card's place in Cards, SelectedObject and remainingCards.
        // AllButton does not follow it, as the panel's own buttons come first there.
        if (button) button->AddListener(take, "CollectCards", {static_cast<int32_t>(i)});
        take->Cards.push_back(object);
        take->SelectedObject.push_back(own.Obj(path + "Tick"));
        take->remainingCards.push_back(status);
        take->AllButton.push_back(button);
    }
    // Only this list loses its nulls: removing one from SelectedObject would shift the indexes of
    // the cards after it.
    std::erase(take->AllButton, nullptr);

    if (!own.ok()) {
        take->enabled = false;
        kit.Error("TakeInventoryPanal", "was not built: " + own.file + " was rejected");
    }
    return take;
}

}  // namespace sb
