/*
 * Builds an auction scene from a shared layout and one auction's content. The content is read and
 * checked first, and an error in it swaps the scene for a plain notice. Otherwise the layout is
 * built, then the lot's items and the customers are turned into JSON nodes and added under it,
 * while the controller's parallel lists are filled in step so that one index means the same item
 * or customer throughout. The bid board, button bindings and reward offers come after the
 * controller's fields because they read them. Layout errors gather in the SceneKit and switch the
 * controller off at the end.
 */
#include "scenes/AuctionSceneBuilder.h"

#include <fmt/format.h>

#include "ads/RewardedVideoScript.h"
#include "auction/BidBoard.h"
#include "auction/BlinkEffect.h"
#include "auction/Characters.h"
#include "auction/CharactersStop.h"
#include "auction/CustomerBidPopup.h"
#include "auction/GameController.h"
#include "auction/ItemCost.h"
#include "auction/LockCutterAnimationController.h"
#include "auction/LockWorking.h"
#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "inventory/TakeItemsToInventary.h"
#include "menus/SettingPopup.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Image.h"
#include "scenes/LayoutHelpers.h"
#include "scenes/RewardOffersBuilder.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsPopupBuilder.h"
#include "scenes/TakeToInventoryBuilder.h"

namespace sb {
namespace {

// A layout rect: x and y give the node's centre with y up, which the half-height sums in the node
// functions below rely on.
Json Rect(float x, float y, float w, float h) { return Json::array({x, y, w, h}); }

// The customers' portraits, in turn (frame, backdrop and shirt); the face is drawn on top.
constexpr int kPortraits = 5;

// One lot item as a layout node: a button with the item's picture and its name.
Json ItemNode(const AuctionLotItem& item, size_t i) {
    // The label hangs just under the picture: for an item 120 high its centre is at -60 - 26 =
    // -86, and half its height of 50 brings its top to -61, one unit below the item's edge.
    return Json{{"name", "Item" + std::to_string(i)},
                {"rect", Rect(item.rect[0], item.rect[1], item.rect[2], item.rect[3])},
                {"image", {{"sprite", "Level1/" + item.id}}},
                {"button", Json::object()},
                // Room for two lines, as wide as the item and a little more: a long name wraps
                // rather than running into its neighbour's at the size a phone can still read.
                {"children", Json::array({Json{{"name", "Name"},
                                               {"rect", Rect(0, -item.rect[3] / 2 - 26, item.rect[2] + 40, 50)},
                                               {"text", {{"text", item.name}, {"size", 21}, {"color", "#f0e6d2"}}}}})}};
}

// Takes the item's world position because the popup is built under another parent than the item.
// An item 120 high at y 50 gets its popup at 50 + 60 + 26 = 136, whose lower edge at 114 clears
// the item's top at 110. It starts hidden and with an empty price.
Json PricePopupNode(const AuctionLotItem& item, Vec3 itemWorld, size_t i) {
    return Json{{"name", "Popup" + std::to_string(i)},
                {"rect", Rect(itemWorld.x, itemWorld.y + item.rect[3] / 2 + 26, 160, 44)},
                {"active", false},
                {"image", {{"color", "#fff3b0"}}},
                {"animation", "ItemPricePopupAnim"},
                {"children", Json::array({Json{{"name", "Price"},
                                               {"rect", Rect(0, 0, 150, 40)},
                                               {"text", {{"text", ""}, {"size", 22}, {"bold", true}}}}})}};
}

// BuildAuctionSceneFrom finds Board, Eye, Popup and the numbered BidAmount by these names, so a
// rename must be made in both places. Portraits repeat after five: the customer with index 5 gets
// Bidder0 again, while the board shows the index plus one, here 6.
Json CustomerNode(const AuctionCustomer& c, size_t i) {
    return Json{
        {"name", "Customer" + std::to_string(i)},
        {"rect", Rect(c.from.x, c.from.y, 120, 200)},
        {"image", {{"sprite", "Auction/Bidder" + std::to_string(i % kPortraits)}}},
        {"children",
         Json::array(
             {// The second customer is the female bidder (her label is "BidAmount1").
              Json{{"name", "Face"},
                   {"rect", Rect(0, 50, 84, 84)},
                   {"image", {{"sprite", i == 1 ? "ui/customer_female" : "ui/customer_male"}}}},
              // Closed eyelids over the face's eyes, shown while the eyes blink.
              Json{{"name", "Eye"}, {"rect", Rect(0, 43.7f, 37, 10)}, {"image", {{"sprite", "ui/eyelids"}}}},
              Json{{"name", "Name"},
                   {"rect", Rect(0, -112, 160, 26)},
                   {"text", {{"text", c.name}, {"size", 21}, {"color", "#ffffff"}}}},
              Json{{"name", "Board"},
                   {"rect", Rect(0, -28, 80, 56)},
                   {"image", {{"color", "#ecf0f1"}}},
                   {"animation", "BoardShowAnim"},
                   {"children",
                    Json::array({Json{{"name", "Number"},
                                      {"rect", Rect(0, 0, 70, 50)},
                                      {"text", {{"text", std::to_string(i + 1)}, {"size", 30}, {"bold", true}}}}})}},
              Json{{"name", "Popup"},
                   {"rect", Rect(0, 150, 210, 72)},
                   {"active", false},
                   {"image", {{"color", "#ffffff"}}},
                   {"children", Json::array({Json{{"name", "BidAmount" + std::to_string(i)},
                                                  {"rect", Rect(0, 0, 200, 64)},
                                                  {"text", {{"text", ""}, {"size", 22}}}}})}}})}};
}

// What a rejected auction scene shows: the reason is in the log.
void BuildUnavailable(Scene& scene) {
    // Made directly in code rather than from a layout, so the notice depends on no content file.
    GameObject* canvas = scene.CreateRoot("Canvas");
    canvas->transform.size = {1280, 720};
    canvas->AddComponent<Image>()->color = {0.17f, 0.18f, 0.21f, 1};
    GameObject* message = canvas->CreateChild("Message");
    message->transform.size = {900, 80};
    auto* text = message->AddComponent<Text>();
    text->text = "This auction is closed for repairs.";
    text->color = {1, 1, 1, 1};
}

// The shared lot settings, read only by an auction that draws its lot from a pool.
const Json* LotsFile(const Json& auction) {
    // An auction without a "pool" gets null and Lots.json is not looked up for it.
    return auction.is_object() && auction.contains("pool") ? Engine::Get().library.ContentFile("auctions/Lots.json")
                                                           : nullptr;
}

// How this entry's lot comes about: whether the auction was won before ("GamePlay{n}" with
// "LockAuction{n}" set by its payout).
AuctionDraw DrawFor(const std::string& sceneName) {
    AuctionDraw draw;
    const std::string prefix = "GamePlay";
    if (sceneName.rfind(prefix, 0) == 0) {
        const std::string number = sceneName.substr(prefix.size());
        // One or two digits and nothing else, so std::stoi can neither throw nor overflow.
        // "GamePlay12" reads the lock of auction 12; "GamePlayTest" and "GamePlay123" keep the
        // default draw.
        if (!number.empty() && number.size() <= 2 && number.find_first_not_of("0123456789") == std::string::npos)
            draw.wonBefore = Prefs::GetInt(keys::LockAuction(std::stoi(number))) == 1;
    }
    return draw;
}

// A null object, or one without a Button, is passed over, so callers can bind the result of a
// lookup without testing it first.
void Bind(GameObject* o, Component* target, const char* operation, std::vector<Arg> args = {}) {
    if (!o) return;
    if (auto* b = o->GetComponent<Button>()) b->AddListener(target, operation, std::move(args));
}

// The bidding board and its marks, between the scene's own objects and the hints. Each customer
// gets a frame that shows while they hold the bid.
void AddBidBoard(SceneKit& kit, GameController& gc, const AuctionContent& content) {
    // Needs the controller's item lists, popups, bid button and score text filled already, and the
    // customers built, since it copies those pointers and looks the customers up as children.
    GameObject* canvas = kit.Obj("Canvas");
    GameObject* layer = canvas ? kit.BuildLayout(kit.Member("bidBoard"), canvas) : nullptr;
    if (!layer) return;
    // Taking the first hint's index puts the board above the objects before it and keeps it below
    // the hints. Without a hint the layer stays where the layout build left it.
    if (GameObject* hint = kit.Obj("Canvas/Hint1")) layer->SetSiblingIndex(hint->GetSiblingIndex());
    // Lookups start from the layer's actual path, so the layout may rename the layer itself; the
    // names below it are fixed here.
    const std::string at = layer->Path() + "/";
    auto* board = layer->AddComponent<BidBoard>();
    gc.bidBoard = board;
    board->Board = kit.Obj(at + "BidBoard");
    board->BidText = kit.Get<Text>(at + "BidBoard/Bid");
    board->HolderText = kit.Get<Text>(at + "BidBoard/Holder");
    board->CallText = kit.Get<Text>(at + "BidBoard/Calls/Text");
    // The order of the names is the order of the pips in the list, so Pip1 is entry 0.
    for (const char* pip : {"Pip1", "Pip2", "Pip3"})
        board->CallPips.push_back(kit.Get<Image>(at + "BidBoard/Calls/" + pip));
    board->Cooldown = kit.Get<Image>(at + "Cooldown");
    board->bidButton = gc.bidButton;
    board->SoldStamp = kit.Obj(at + "SoldStamp");
    board->SoldText = kit.Get<Text>(at + "SoldStamp/Text");
    board->WalletCountdown = kit.Get<Text>(at + "WalletCountdown");
    if (GameObject* coins = kit.Obj(at + "Coins"))
        for (int i = 0; i < coins->childCount(); ++i) board->Coins.push_back(coins->GetChild(i));
    // Copied once, at build time: a wallet moved later would leave this position behind.
    if (GameObject* wallet = kit.Obj("Canvas/Wallet")) board->walletPosition = wallet->position();
    board->LostPanel = kit.Obj(at + "LostPanel");
    board->LostText = kit.Get<Text>(at + "LostPanel/Text");
    board->LostWorth = kit.Get<Text>(at + "LostPanel/Worth");
    board->lotWorth = content.LotWorth();
    board->lotKind = content.lotKind;
    AddBackToSelection(kit, at + "LostPanel/BackButton");

    // What makes the bidding readable: the bid button's amount, the searches' total, a loss in red.
    board->controller = &gc;
    board->BidLabel = kit.Get<Text>("Canvas/BidUiPanal/BidButton/Label");
    board->Searched = kit.Get<Text>(at + "Searched");
    board->ScoreValue = gc.ScoreValue;
    board->ScoreLabel = kit.Get<Text>("Canvas/FinalScorePanal/ScoreLabel");
    const Json& settings = kit.Member("readable");
    // The block is optional. Testing for an object first keeps the lookups below from indexing a
    // value of another type, and without a label the board keeps its own.
    const bool hasSettings = settings.is_object();
    board->lossColor = SceneKit::ParseColor(
        hasSettings && settings.contains("lossColor") ? settings["lossColor"] : Json(), {0.91f, 0.3f, 0.24f, 1});
    if (hasSettings && settings.contains("lossLabel"))
        board->lossLabel = kit.String(settings, "lossLabel", "readable.lossLabel");

    // A rare find's moment when the collection counts it.
    board->RareFind = kit.Obj(at + "RareFind");
    board->RareFindText = kit.Get<Text>(at + "RareFind/Text");
    board->RareFlash = kit.Obj(at + "RareFlash");
    board->RareSound = kit.Get<AudioSource>(at + "RareFind");
    for (size_t i = 0; i < content.lot.size() && i < gc.bidItems.size(); ++i)
        if (content.lot[i].rare) {
            // RareAt and RareNames grow together, so entry k of both speaks of the same find. With
            // five items of which only item 3 is rare, RareAt holds just 3 and RareNames that
            // item's name.
            board->RareAt.push_back(static_cast<int32_t>(i));
            board->RareNames.push_back(content.lot[i].name);
        }

    // Under each item's name, the estimate its price search found.
    for (size_t i = 0; i < gc.bidItems.size() && i < gc.BidItemPopups.size(); ++i) {
        GameObject* item = gc.bidItems[i];
        GameObject* estimate = item->CreateChild("Estimate");
        // Continues directly below the name label. That label spans 1 to 51 units under the item's
        // edge; this one has its centre at 64 and is 26 high, so it spans 51 to 77.
        estimate->transform.localPosition = {0, -item->transform.size.y / 2 - 64, 0};
        estimate->transform.size = {item->transform.size.x + 60, 26};
        auto* text = estimate->AddComponent<Text>();
        text->fontSize = 21;
        text->bold = true;
        text->color = {0.96f, 0.78f, 0.27f, 1};
        estimate->SetActive(false);
        board->ItemPopups.push_back(gc.BidItemPopups[i]);
        // A missing price is stored as null instead of being skipped, which keeps ItemPopups,
        // ItemPrices and Estimates at the same length and one index valid for all three.
        board->ItemPrices.push_back(i < gc.bidItemsPrices.size() ? gc.bidItemsPrices[i] : nullptr);
        board->Estimates.push_back(text);
    }

    GameObject* customers = kit.Obj("Canvas/Customers");
    for (size_t i = 0; i < content.customers.size(); ++i) {
        board->CustomerNames.push_back(content.customers[i].name);
        // Child i is customer i only as long as the layout leaves the Customers node empty and the
        // builder adds them in order. A child placed there by the layout would shift the frames to
        // the wrong people.
        GameObject* person = customers ? customers->GetChild(static_cast<int>(i)) : nullptr;
        if (!person) continue;
        GameObject* frame = person->CreateChild("Leader");
        frame->transform.size = person->transform.size;
        const Vec2 size = person->transform.size;
        // Four thin bars centred on the person's borders form the frame. For a size of 120 by 200
        // the upper bar is 126 by 6 at y 100 and the side bars are 6 by 206 at x -60 and 60; the
        // extra thickness in the lengths closes the corners.
        constexpr float kEdge = 6;
        const struct {
            float x, y, w, h;
        } edges[] = {{0, size.y / 2, size.x + kEdge, kEdge},
                     {0, -size.y / 2, size.x + kEdge, kEdge},
                     {-size.x / 2, 0, kEdge, size.y + kEdge},
                     {size.x / 2, 0, kEdge, size.y + kEdge}};
        for (const auto& e : edges) {
            GameObject* edge = frame->CreateChild("Edge");
            edge->transform.localPosition = {e.x, e.y, 0};
            edge->transform.size = {e.w, e.h};
            edge->AddComponent<Image>()->color = {0.96f, 0.78f, 0.27f, 1};
        }
        board->LeaderMarks.push_back(frame);
    }
}

}  // namespace

// `auction` may be null, which becomes a content error like the others. `file` serves the log
// messages alone; which lock is read for the draw follows from the scene's name.
void BuildAuctionSceneFrom(Scene& scene, const Json* auction, const std::string& file) {
    SceneKit kit(scene, "scenes/Auction.json");
    kit.AddMusic();
    SoundManager* sound = kit.AddSoundManager();
    // The settings' home and selection buttons are the way out of an auction the player lost or
    // cannot play; the panel lies above everything else of the scene.
    SettingPopup* settings = AddSettingsPopup(kit);
    // Has to run at both ends of the build, after the last object has been added: moving the panel
    // to the end of its siblings counts only for those present at that moment.
    auto settingsOnTop = [settings, &kit] {
        if (settings) settings->gameObject()->SetAsLastSibling();
        TuckSettingsButton(kit, settings);
    };

    AuctionContent content;
    std::vector<ContentError> errors;
    if (!auction) {
        errors.push_back({"(file)", "is missing or not JSON"});
    } else {
        const Json* catalogue = Engine::Get().library.ContentFile("items.json");
        AuctionVoices voices;
        // The reader gets the number of voice clips the sound manager really holds. Without a
        // sound manager the counts stay at their defaults.
        if (sound) voices = {sound->MaleVoicesAmountAvailable.size(), sound->FamaleVoicesAmountAvailable.size()};
        // A missing catalogue is passed as an empty object, so the reader needs no null case for
        // it, while the lots pointer may well be null.
        ReadAuctionContent(*auction, catalogue ? *catalogue : Json::object(), LotsFile(*auction), voices,
                           DrawFor(scene.name()), content, errors);
    }
    if (!errors.empty()) {
        // The whole list of errors is logged, so an author can correct the file in one go. The
        // early return comes before the controller is created, which leaves no bidding logic in a
        // rejected scene.
        for (const auto& e : errors) Log::Error("content/" + file + ": " + e.field + " " + e.what);
        Log::Error("Auction scene " + scene.name() + " is not playable: its content was rejected");
        BuildUnavailable(scene);
        settingsOnTop();
        return;
    }

    kit.BuildLayout();
    if (GameObject* title = kit.Obj("Canvas/Title"))
        if (auto* t = title->GetComponent<Text>()) t->text = content.title;

    // Created before the items, because their buttons bind to it while they are being built.
    GameObject* controllerObject = scene.CreateRoot("GameController");
    auto* gc = controllerObject->AddComponent<GameController>();

    // The lot: a button per item, its price popup above it, and where the search lands.
    GameObject* lot = kit.Obj("Canvas/StorageUnit/Lot");
    GameObject* popups = kit.Obj("Canvas/PricePopups");
    // Without both parents no item is made and the lists stay empty. Otherwise each pass adds one
    // entry to bidItems, BidItemPopups, bidItemsPrices and SearchBar, so they keep equal lengths
    // and must be changed together.
    for (size_t i = 0; i < content.lot.size() && lot && popups; ++i) {
        const AuctionLotItem& item = content.lot[i];
        GameObject* itemObject = kit.BuildLayout(ItemNode(item, i), lot);
        auto* cost = itemObject->AddComponent<ItemCost>();
        cost->itemCost = item.itemCost;
        // The index is bound as the argument: a tap on the third item calls SearchPrice with 2,
        // its place in the lists below.
        Bind(itemObject, gc, "SearchPrice", {static_cast<int32_t>(i)});
        // The position is read after the item was built under the lot, so it includes where the
        // lot itself stands.
        GameObject* popup = kit.BuildLayout(PricePopupNode(item, itemObject->position(), i), popups);
        gc->bidItems.push_back(itemObject);
        gc->BidItemPopups.push_back(popup);
        gc->bidItemsPrices.push_back(popup->Find("Price")->GetComponent<Text>());
        gc->SearchBar.push_back(item.search);
    }

    // The customers walk in from the sides and raise their boards.
    GameObject* customers = kit.Obj("Canvas/Customers");
    auto* cast = controllerObject->AddComponent<Characters>();
    for (size_t i = 0; i < content.customers.size() && customers; ++i) {
        const AuctionCustomer& c = content.customers[i];
        GameObject* person = kit.BuildLayout(CustomerNode(c, i), customers);
        person->AddComponent<Animator>();
        // The customer starts at `from`, set by its node's rect, and is given `to` as its end
        // point. The same target and trigger also go to the cast below, so a change to one has to
        // reach the other.
        auto* walk = person->AddComponent<CharactersStop>();
        walk->charactersFinalPos = c.to;
        walk->SetTriggers = c.trigger;
        walk->CharacterBoard = person->Find("Board");
        person->Find("Eye")->AddComponent<BlinkEffect>();
        GameObject* popup = person->Find("Popup");
        popup->AddComponent<sb::CustomerBidPopup>()->CustomerPrice = c.CustomerPrice;
        gc->CustomerBidPopup.push_back(popup);
        // The label's name carries the customer's index, matching the one CustomerNode wrote:
        // customer 1 has "BidAmount1".
        gc->CustomerBidAmount.push_back(popup->Find("BidAmount" + std::to_string(i))->GetComponent<Text>());
        gc->AllCustomersBoards.push_back(walk->CharacterBoard);
        cast->charactersFinalPos.push_back(c.to);
        cast->AllCharacters.push_back(person);
        cast->AnimatorSetTriggerBool.push_back(c.trigger);
    }

    // The storage unit opens by itself.
    if (GameObject* padlock = kit.Obj("Canvas/StorageUnit/Shutter/Padlock"))
        padlock->transform.localPosition = content.padlock;
    GameObject* cutter = kit.Obj("Canvas/StorageUnit/Cutter");
    GameObject* shutter = kit.Obj("Canvas/StorageUnit/Shutter");
    // Content positions replace the layout's. The padlock is a child of the shutter, so its
    // position counts from the shutter and it moves along when the shutter does.
    if (cutter) cutter->transform.localPosition = content.cutter;
    if (shutter) shutter->transform.localPosition = content.shutter;
    auto* lock = scene.CreateRoot("LockWorking")->AddComponent<LockWorking>();
    lock->LockObject = kit.Obj("Canvas/StorageUnit/Shutter/Padlock");
    lock->LockCutter = cutter;
    lock->Shutter = shutter;
    if (cutter) cutter->AddComponent<LockCutterAnimationController>();

    gc->TutorialIndication = kit.Obj("Canvas/TutorialIndication");
    // Arrays of pointers to the controller's fields, so one loop can fill all four hints. A place
    // must mean the same hint in each array: k = 1 takes Canvas/Hint2, hint2Text, Ok2Btn and
    // OkBtn2Press.
    GameObject** hintPopups[] = {&gc->HintCharacter, &gc->Hint2Character, &gc->Hint3Character, &gc->Hint4Character};
    Text** hintLabels[] = {&gc->hintText, &gc->hint2Text, &gc->hint3Text, &gc->hint4Text};
    GameObject** hintOks[] = {&gc->OkBtn, &gc->Ok2Btn, &gc->Ok3Btn, &gc->Ok4Btn};
    const char* okOperations[] = {"OkBtnPress", "OkBtn2Press", "OkBtn3Press", "OkBtn4Press"};
    for (size_t k = 0; k < 4; ++k) {
        const std::string hint = "Canvas/Hint" + std::to_string(k + 1);
        *hintPopups[k] = kit.Obj(hint);
        *hintLabels[k] = kit.Get<Text>(hint + "/Text");
        *hintOks[k] = kit.Obj(hint + "/OkBtn");
        Bind(*hintOks[k], gc, okOperations[k]);
        // The hint's OK button doubles as its close button, so this step is left out when the
        // layout has none.
        if (*hintOks[k]) AddPopupClose(*hintPopups[k], (*hintOks[k])->GetComponent<Button>(), false);
        AddHintTextTap(*hintLabels[k]);
    }
    gc->CharacterText = content.CharacterText;
    gc->Character2Text = content.Character2Text;
    gc->Character3Text = content.Character3Text;
    gc->Character4Text = content.Character4Text;

    // The paths are the contract with the layout file, spelling included: "Panal" has to be
    // written the same way in both. The lookups go through the kit, whose verdict is asked at the
    // end of the function.
    gc->BidUiPanal = kit.Obj("Canvas/BidUiPanal");
    gc->SearchingObjectAnim = kit.Obj("Canvas/SearchingObject");
    gc->StartTimerCounter = kit.Get<Text>("Canvas/StartTimerPopup/Counter");
    gc->StartTimerPopup = kit.Obj("Canvas/StartTimerPopup");
    gc->BigCostPopup = kit.Obj("Canvas/BigCostPopup");
    gc->SmallCostPopup = kit.Obj("Canvas/SmallCostPopup");
    gc->SideBidingBigPopupText = kit.Get<Text>("Canvas/BigCostPopup/Text");
    gc->sideBidingSmallPopupText = kit.Get<Text>("Canvas/SmallCostPopup/Text");
    gc->SideBiddingPopupTextRendomChange = content.SideBiddingPopupTextRendomChange;
    gc->BidingAmount = content.BidingAmount;
    gc->customerPopupText = content.customerPopupText;
    gc->EmpryBalanceText = content.EmpryBalanceText;
    gc->bidButton = kit.Get<Button>("Canvas/BidUiPanal/BidButton");
    gc->passButton = kit.Get<Button>("Canvas/BidUiPanal/PassButton");
    gc->MyBidPopup = kit.Obj("Canvas/MyBidPopup");
    gc->MyBidAmount = kit.Get<Text>("Canvas/MyBidPopup/Text");
    gc->CollectAllItemsBtn = kit.Obj("Canvas/FinalScorePanal/CollectAllItemsBtn");
    gc->ContinueBtn = kit.Obj("Canvas/FinalScorePanal/ContinueBtn");
    gc->FinalScorePanal = kit.Obj("Canvas/FinalScorePanal");
    gc->TotalAmountValue = kit.Get<Text>("Canvas/Wallet/Value");
    gc->PaidValue = kit.Get<Text>("Canvas/FinalScorePanal/PaidValue");
    gc->UnitValue = kit.Get<Text>("Canvas/FinalScorePanal/UnitValue");
    gc->ScoreValue = kit.Get<Text>("Canvas/FinalScorePanal/ScoreValue");
    gc->TakeInventoryPanal = kit.Obj("Canvas/TakeInventoryPanal");
    gc->SkipBtn = kit.Obj("Canvas/FinalScorePanal/SkipBtn");
    gc->CoinsCollect = {kit.Get<ParticleEffect>("Canvas/CoinsCollect")};
    gc->FinalParticles = kit.Get<ParticleEffect>("Canvas/FinalParticles");
    gc->RewardAmountCollect = kit.Get<ParticleEffect>("Canvas/RewardAmountCollect");

    // Placed after the fields and lists it copies; run earlier, the board would miss the bid
    // button, the score text and the items.
    AddBidBoard(kit, *gc, content);

    // The tests guard the step to gameObject(); Bind handles null objects itself, so the calls
    // after these two need none.
    if (gc->bidButton) Bind(gc->bidButton->gameObject(), gc, "BidBtnPress");
    if (gc->passButton) Bind(gc->passButton->gameObject(), gc, "BidPassButton");
    Bind(gc->CollectAllItemsBtn, gc, "CollectAllItemBtnPress");
    Bind(gc->SkipBtn, gc, "SkipBtnPress");
    Bind(gc->ContinueBtn, gc, "ContinueBtnPress");

    // The inventory panel is optional here, and so is its best-profit button. Both missing cases
    // end as a null bestProfit, and the scene goes on without that offer.
    TakeItemsToInventary* take =
        gc->TakeInventoryPanal ? BuildTakeToInventoryPanel(kit, *gc->TakeInventoryPanal, content) : nullptr;
    std::vector<RewardOfferButton> offers;
    GameObject* bestProfit = take && take->BestProfitBtnObj ? take->BestProfitBtnObj->gameObject() : nullptr;
    // An offer pairs a button's path with the operation for its video, so the button must already
    // stand at its final place in the tree.
    if (bestProfit) offers.push_back({bestProfit->Path(), "VideoAdForProfit"});
    // The out-of-funds hint offers a video for the missing money.
    if (gc->Hint4Character && gc->Hint4Character->Find("WatchAd"))
        offers.push_back({gc->Hint4Character->Path() + "/WatchAd", "VideoAdForReward"});
    // The offers are gathered first and handed over in one call; the list may be empty.
    RewardedVideoScript* rewards = AddRewardOffers(kit, offers);
    // Only the best-profit button joins this list; the hint's video button is known through its
    // offer alone.
    if (rewards && bestProfit) rewards->videoAdButton.push_back(bestProfit);
    settingsOnTop();

    // Asked last so that it covers the lookups above and those of the helpers that were given this
    // kit. The objects stay in place, with the settings panel on top as the way out.
    if (!kit.ok()) {
        // A layout that lacks an object the controller drives: the scene loads, the auction does not run.
        gc->enabled = false;
        Log::Error("Auction scene " + scene.name() + " is not playable: its layout was rejected");
    }
}

void BuildAuctionScene(Scene& scene) {
    // The scene's name chooses the file: "GamePlay3" reads auctions/GamePlay3.json. A lookup that
    // yields null is passed on as it is and ends in the notice for a closed auction.
    const std::string file = "auctions/" + scene.name() + ".json";
    BuildAuctionSceneFrom(scene, Engine::Get().library.ContentFile(file), file);
}

}  // namespace sb
