/*
 * Builds the auction selection screen from its content file: the layout, the settings popup, a
 * card per auction and the controller that the card, inventory and pawn shop buttons call. The
 * layout has to exist first, because the later lookups go by object path. Content errors are
 * reported through one SceneKit while building goes on with what could be made. Once the
 * controller's button list is complete, the popup gets a copy of it.
 */
#include "core/Money.h"
#include "core/SceneNames.h"
#include "menus/CardRowScroll.h"
#include "menus/SelectionScene.h"
#include "menus/SettingPopup.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/RewardOffersBuilder.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsPopupBuilder.h"

namespace sb {
namespace {
// The row's scroll positions are made for this many cards in view at once.
constexpr int kCardsInView = 3;
}  // namespace

void BuildSelectionScene(Scene& scene) {
    SceneKit kit(scene, "scenes/SelectionScene.json");
    kit.BuildLayout();
    kit.AddMusic();
    kit.AddSoundManager();
    // Comes after BuildLayout because adding the popup moves its open button into the Canvas at
    // once. The result is null when the popup's own layout fails, hence the guard further down.
    SettingPopup* settings = AddSettingsPopup(kit);

    auto* selection = scene.CreateRoot("SelectionSceneController")->AddComponent<SelectionScene>();
    selection->TotalAmount = kit.Int(kit.data(), "startingAmount", "startingAmount");

    // One card per auction, copied from the card template along the row.
    const Json& auctions = kit.Member("auctions");
    const Json& card = kit.Member("card");
    // The step between neighbouring cards, used again for the scroll distance at the end. With a
    // pitch of 300, cards 0, 1 and 2 get offsets of -300, 0 and 300.
    const float pitch = kit.Float(kit.data(), "cardPitch", "cardPitch");
    GameObject* row = kit.Obj("Canvas/CardRow/Content");
    if (!auctions.is_array() || auctions.size() != static_cast<size_t>(scenes::kAuctionCount))
        kit.Error("auctions", "must list " + std::to_string(scenes::kAuctionCount) + " auctions");
    for (int n = 0; n < scenes::kAuctionCount && row; ++n) {
        // Indexing a const JSON array past its end is undefined, so a missing entry is read from
        // this empty object instead.
        static const Json kNone = Json::object();
        const Json& auction =
            auctions.is_array() && static_cast<size_t>(n) < auctions.size() ? auctions[static_cast<size_t>(n)] : kNone;
        const std::string field = "auctions[" + std::to_string(n) + "]";
        int32_t fee = kit.Int(auction, "fee", field + ".fee");
        if (fee < 0) {
            kit.Error(field + ".fee", "must not be negative");
            fee = 0;
        }
        // Card 0 sits at the left place of the view.
        const SceneKit::NodeCopy copy{"Card" + std::to_string(n), (static_cast<float>(n) - 1.f) * pitch};
        if (n == 0 && !(card.contains("rect") && card["rect"].is_array() && card["rect"].size() == 4))
            kit.Error("card.rect", "must be [x, y, w, h]");
        GameObject* o = kit.BuildLayout(card, row, &copy);
        if (!o) continue;
        const std::string path = o->Path();
        auto* number = kit.Get<Text>(path + "/Number");
        if (number) number->text = "Auction " + std::to_string(n + 1);
        auto* caption = kit.Get<Text>(path + "/Caption");
        if (caption) caption->text = kit.String(auction, "title", field + ".title");
        auto* amount = kit.Get<Text>(path + "/Tag/Amount");
        if (amount) amount->text = money::Format(fee);
        auto* button = kit.Get<Button>(path);
        // The press sends the zero-based index while the label counts from one: the card reading
        // Auction 1 sends 0.
        if (button) button->AddListener(selection, "LevelBtnPress", {Arg(int32_t{n})});

        // These lists run in parallel: a built card adds one entry to each of them, null where a
        // part is absent, so that one index means the same card throughout.
        selection->Cards.push_back(kit.Get<Image>(path));
        selection->CardsTag.push_back(kit.Get<Image>(path + "/Tag"));
        selection->SelectButtons.push_back(button);
        selection->SuggestionsText.push_back(caption);
        selection->SuggestionsAmount.push_back(amount);
        selection->LevelAmount.push_back(fee);
        selection->AllButtons.push_back(button);
        selection->CardsLock.push_back(kit.Obj(path + "/Shutter/Lock"));
        selection->CardsWon.push_back(kit.Obj(path + "/Won"));
    }

    selection->scrollbar = kit.Get<Scrollbar>("Canvas/Scrollbar");
    selection->TotalAmountValue = kit.Get<Text>("Canvas/Wallet/Amount");
    selection->AmountDeductionParticles = kit.Get<ParticleEffect>("Canvas/Wallet/DeductionParticles");
    selection->RewardCashParticles = kit.Get<ParticleEffect>("Canvas/Wallet/RewardCashParticles");
    selection->InventoryBtn = kit.Obj("Canvas/InventoryButton");
    selection->PawnShopBtn = kit.Obj("Canvas/PawnShopButton");
    Button* inventory = kit.Get<Button>("Canvas/InventoryButton");
    if (inventory) inventory->AddListener(selection, "InventroyBtnPress");
    Button* pawnShop = kit.Get<Button>("Canvas/PawnShopButton");
    if (pawnShop) pawnShop->AddListener(selection, "PawnshopBtnPress");
    selection->AllButtons.push_back(inventory);
    selection->AllButtons.push_back(pawnShop);
    if (Button* freeCash = kit.Get<Button>("Canvas/FreeCash")) selection->AllButtons.push_back(freeCash);
    // The open button goes in last so that `end() - 1` leaves it out of the copy: the popup's own
    // list already holds it.
    if (settings) {
        selection->AllButtons.push_back(settings->SettingOpenButton);
        settings->AllButtons.insert(settings->AllButtons.end(), selection->AllButtons.begin(),
                                    selection->AllButtons.end() - 1);
    }

    // The free-cash offer: a rewarded video pays the player's wallet.
    AddRewardOffers(kit, {{"Canvas/FreeCash", "VideoAdForSelectionScene"}});

    if (GameObject* view = kit.Obj("Canvas/CardRow")) {
        auto* scroll = view->AddComponent<CardRowScroll>();
        scroll->scrollbar = selection->scrollbar;
        scroll->content = row;
        // The row travels by the cards that do not fit in view: ten auctions at a pitch of 300
        // would give (10 - 3) * 300 = 2100.
        scroll->travel = pitch * static_cast<float>(scenes::kAuctionCount - kCardsInView);
    }
}

}  // namespace sb
