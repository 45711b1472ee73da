/*
 * Drives the pawn shop through console lines and direct taps, and compares the screen, the lists
 * in memory and the saved JSON files. An item leaves cardsData.json for the selected slot, gets a
 * price from the slider, is confirmed with the tick, draws five offers and becomes money when one
 * is accepted. Slots go by their place in the row, items by their place in the list of items on
 * sale, and the two part when slots are filled out of order or an earlier item is sold. A restart
 * reads the files again and fills the slots from the front. Inventory files must therefore be
 * written before the Open or Restart that is to show them.
 */
#include <fmt/format.h>

#include "core/SoundManager.h"
#include "pawnshop/PawnShop.h"
#include "pawnshop/SellingSloteParts.h"
#include "pawnshop/ShopFixture.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"

namespace sb::test {
namespace {
using namespace slotparts;

// The helpers look objects up anew on each call, so they can still be used after a Restart has
// built the scene again.
class PawnShopScene : public ShopFixture {
protected:
    PawnShop* Shop() { return engine->FindObjectOfType<PawnShop>(true); }
    SellingItemManager* Store() { return engine->FindObjectOfType<SellingItemManager>(true); }
    // A copy, so a test can hold the row's numbers while the store changes.
    std::vector<int32_t> Slote() { return Store()->sellingSlotePoint.slote; }
    // Null for a place past the end of the row or for an entry without a button.
    GameObject* SlotAt(size_t k) {
        auto& buttons = Store()->sellingSlotePoint.sloteButton;
        return k < buttons.size() && buttons[k] ? buttons[k]->gameObject() : nullptr;
    }
    GameObject* PanelOf(size_t k) { return Panel(SlotAt(k)); }
    Slider* SliderOf(size_t k) { return Part<Slider>(PriceSlider(PanelOf(k))); }
    // Insists that the button can be tapped before clicking it, so a test cannot press what a
    // player could not.
    void Tap(Button* b) {
        ASSERT_TRUE(b && b->CanBeTapped());
        engine->Click(b);
    }
    void Tap(GameObject* o) { Tap(Part<Button>(o)); }
    // Replaces the whole inventory file with the given comma-separated card objects.
    void Inventory(const std::string& cards) { WriteData("cardsData.json", R"({"cards": [)" + cards + "]}"); }
    // Selects slot k and puts the card with this picture and value into it.
    void Place(size_t k, const std::string& sprite, int32_t amount) {
        // The slot has to be selected first; a card tapped with no empty slot selected stays in
        // the inventory.
        Tap(MainButton(SlotAt(k)));
        // The picture name goes in twice, around the amount: "17 100 17".
        Run(fmt::format("press PawnShop.RemoveFromInventory {0} {1} {0}", sprite, amount));
        Frames(1);
    }
    // Moves the slider without confirming, so the price is not yet saved.
    void SetPrice(size_t k, float value) { SliderOf(k)->SetValue(value); }
    void Confirm(size_t k) { Tap(TickButton(PanelOf(k))); }
    void AddSlots(int n) {
        for (int i = 0; i < n; ++i) Run("press PawnShop.SlotAdd");
    }
    int OneShots() { return engine->FindObjectOfType<SoundManager>(true)->effectSource->oneShotCount; }
    std::vector<int32_t> Offers() {
        std::vector<int32_t> out;
        // Drops the leading dollar sign: "$150" becomes 150.
        for (Text* t : Shop()->OfferPriceTexts) out.push_back(std::stoi(t->text.substr(1)));
        return out;
    }
};

TEST_F(PawnShopScene, SlotRowGrowsFromCountsAndKeepsTheAddButtonLast) {
    Open("PawnShop");
    Wait(0.2);
    EXPECT_EQ(Get("PawnShop.HintCharacter")["active"], true);
    // The arrow at the add button rests while hint 1 is open and starts to move once the hint is
    // pressed away.
    EXPECT_EQ(Get("PawnShop.SlotHintIndication")["clip"], "AdSlotIndicationIdel");
    Wait(10);
    Run("press PawnShop.OkBtnPress");
    EXPECT_EQ(Get("PawnShop.SlotHintIndication")["clip"], "AdSlotIndication");
    EXPECT_EQ(Pref("PawnShopSlotHint"), 0) << "hint 1 ends only with the first slot";

    AddSlots(3);
    // A new slot's number is the count of slots before it, so three additions give 0, 1, 2.
    EXPECT_EQ(Slote(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Pref("PawnShopSlotHint"), 1);
    EXPECT_EQ(Get("PawnShop.SlotHintIndication")["clip"], "AdSlotIndicationIdel");
    Run("press PawnShop.RemoveSlote " + SlotAt(1)->Path() + "\nframes 1");
    EXPECT_EQ(Slote(), (std::vector<int32_t>{0, 2}));
    AddSlots(1);
    // After the removal two slots are left, so the new one gets 2 again: numbers in the row may
    // repeat and cannot serve as keys.
    EXPECT_EQ(Slote(), (std::vector<int32_t>{0, 2, 2}));
    EXPECT_EQ(ReadJson("SellingItemData.json")["slote"], Json::parse("[0, 2, 2]"));
    // This counter goes up with each slot made and not down with a removal: 3 + 1 = 4, which also
    // names the new slot Slot4.
    EXPECT_EQ(Pref("SlotName"), 4);

    GameObject* row = Shop()->SloteParentObject;
    // Three slots and the add button, which must stay the last child.
    ASSERT_EQ(row->childCount(), 4);
    EXPECT_EQ(row->GetChild(3)->name, "AddSlotButton");
    EXPECT_EQ(row->GetChild(0)->name, "Slot1");
    EXPECT_EQ(row->GetChild(2)->name, "Slot4");

    // Every slot made again at the start counts; hint 1 stays away once a slot was added.
    Restart("PawnShop");
    Wait(0.5);
    // The three slots made again add to the stored 4.
    EXPECT_EQ(Pref("SlotName"), 7);
    EXPECT_EQ(Slote(), (std::vector<int32_t>{0, 2, 2}));
    EXPECT_EQ(Get("PawnShop.HintCharacter")["active"], false);
    EXPECT_EQ(Get("PawnShop.SlotHintIndication")["clip"], "AdSlotIndicationIdel");
}

TEST_F(PawnShopScene, HintOneComesBackUntilASlotIsAdded) {
    Open("PawnShop");
    // Time for the hint to finish typing, after which its OK button is there to press.
    Wait(10);
    Run("press PawnShop.OkBtnPress");
    Restart("PawnShop");
    Wait(0.2);
    EXPECT_EQ(Get("PawnShop.HintCharacter")["active"], true);
}

// The sale path as a player and the automation console drive it, across a restart.
TEST_F(PawnShopScene, SaleThroughTheConsole) {
    MakeShopEngine();
    HintsSeen(2);  // the first is pressed away below
    Inventory(R"({"spriteName": "17", "amount": 100})");
    SetPref("TotalAmount", 1000);
    Open("PawnShop");
    Run("wait 8\npress PawnShop.OkBtnPress\npress PawnShop.SlotAdd\npress PawnShop.AddOfferBtn 0");
    EXPECT_EQ(Get("PawnShop.InventoryObject")["active"], true);
    Run("press PawnShop.RemoveFromInventory 17 100 17\nframes 1");
    // The card leaves the inventory file as it goes into the slot, so it is not held twice.
    EXPECT_EQ(ReadJson("cardsData.json"), Json::parse(R"({"cards": []})"));
    EXPECT_EQ(Get("PawnShop.InventoryObject")["active"], false);
    const std::string panel = PanelOf(0)->Path();
    EXPECT_EQ(Get("SellingItemManager.sellingActiveSlotes[0].SellingObject")["active"], true);
    Json view = ObjectView(PriceSlider(PanelOf(0)));
    // The slider runs from the item's value to 100 + floor(75) = 175 and starts at the low end.
    EXPECT_EQ(view["min"], 100);
    EXPECT_EQ(view["max"], 175);
    EXPECT_EQ(view["value"], 100);

    const std::string slider = PriceSlider(PanelOf(0))->Path();
    // The listing shows the arguments bound to the slider; the slide command below puts the new
    // value in front of them.
    EXPECT_NE(Run("buttons").find(R"(["PawnShop.OnSliderValueChanged",")" + panel + R"(",0,")" + slider + "\"]"),
              std::string::npos);
    Run("slide PawnShop.OnSliderValueChanged 150.7 " + panel + " 0 " + slider);
    EXPECT_EQ(ObjectView(Child(PanelOf(0), 2))["text"], "$150");
    Run("press PawnShop.PriceDoneBtn " + panel + " 0");
    const Json saved = ReadJson("ActiveSellingCardsItemData.json")["activeSlotes"][0];
    // Confirming saves the truncated price, 150 for 150.7, and clears the flag that marks the
    // slider as open.
    EXPECT_EQ(saved["SellingAmount"], 150);
    EXPECT_EQ(saved["ForActiveSliderPrice"], false);
    // The card keeps its value of 100 beside the price of 150; the value is the lower limit of the
    // offers.
    EXPECT_EQ(ReadJson("SellingCardsItemData.json")["cards"][0]["amount"], 100);
    EXPECT_EQ(ReadJson("SellingItemData.json")["slote"], Json::parse("[0]"));

    Run("press PawnShop.CheckOrderBtn 0");
    const auto offers = Offers();
    ASSERT_EQ(offers.size(), 5u);
    EXPECT_EQ(offers[0], 150);
    for (size_t i = 1; i < offers.size(); ++i) {
        EXPECT_LE(offers[i], offers[i - 1]);
        EXPECT_GE(offers[i], 100);
    }
    Run("press PawnShop.AcceptOffer 0 17 " + panel + " 0");
    // The wallet is paid at once, 1000 + 150, while the label on screen still shows the old sum
    // until the wait below is over.
    EXPECT_EQ(Pref("TotalAmount"), 1150);
    EXPECT_EQ(Get("PawnShop.TotalAmountValue")["text"], "$1000");
    Run("wait 2.5");
    EXPECT_EQ(Get("PawnShop.TotalAmountValue")["text"], "$1150");
    EXPECT_EQ(Get("PawnShop.OfferPanal")["active"], false);
    // The sold item's slot is empty again: removable, without a panel and ready for another item.
    EXPECT_EQ(ObjectView(RemoveButton(SlotAt(0)))["active"], true);
    EXPECT_EQ(ObjectView(PanelOf(0))["active"], false);
    EXPECT_TRUE(MainButton(SlotAt(0))->CanBeTapped());
    EXPECT_EQ(ReadJson("SellingCardsItemData.json"), Json::parse(R"({"cards": []})"));
    EXPECT_EQ(ReadJson("ActiveSellingCardsItemData.json"), Json::parse(R"({"activeSlotes": []})"));

    // Two more items: one confirmed in the third slot, one left open in the first.
    Inventory(R"({"spriteName": "23", "amount": 40}, {"spriteName": "42", "amount": 250})");
    Restart("PawnShop");
    // Joins the one slot restored from the file, which makes three.
    AddSlots(2);
    const int32_t slotNameBefore = Pref("SlotName");
    // The third slot is filled before the first, so the order of the items differs from the order
    // of the slots.
    Place(2, "23", 40);
    SetPrice(2, 60);
    Confirm(2);
    Place(0, "42", 250);
    SetPrice(0, 300.9f);  // not saved before the tick: the file keeps the value as the price
    Restart("PawnShop");
    EXPECT_EQ(Pref("SlotName"), slotNameBefore + 3);
    // The restart places items in the order they went on sale: 23 moves from the third slot to the
    // first, and 42 to the second.
    EXPECT_EQ(Picture(PanelOf(0))->sprite, "Level1/23");
    EXPECT_EQ(ObjectView(Child(PanelOf(0), 2))["text"], "$60");
    EXPECT_FALSE(PriceSlider(PanelOf(0))->activeSelf());
    EXPECT_EQ(Picture(PanelOf(1))->sprite, "Level1/42");
    view = ObjectView(PriceSlider(PanelOf(1)));
    EXPECT_EQ(view["active"], true);
    EXPECT_EQ(view["min"], 250);
    // 250 + floor(187.5) = 437.
    EXPECT_EQ(view["max"], 437);
    // An item whose price was never confirmed comes back with its slider open and cannot be sold
    // yet.
    EXPECT_FALSE(Part<Button>(SellButton(PanelOf(1)))->interactable);
    EXPECT_EQ(ObjectView(PanelOf(2))["active"], false);
    Run("press PawnShop.CheckOrderBtn 0\npress PawnShop.CloseOfferPanalBtn");
}

TEST_F(PawnShopScene, CardTappedWithoutAnEmptySlotSelectedStaysInTheInventory) {
    MakeShopEngine();
    HintsSeen();
    Inventory(
        R"({"spriteName": "17", "amount": 100}, {"spriteName": "23", "amount": 40}, {"spriteName": "abc", "amount": 5})");
    Open("PawnShop");
    // Compared as raw text, so even a rewrite of the same cards in another layout would be
    // noticed.
    const std::string before = ReadData("cardsData.json");
    Run("press PawnShop.ShowInventory\npress PawnShop.RemoveFromInventory 17 100 17\nframes 1");
    EXPECT_EQ(ReadData("cardsData.json"), before);
    // A refused card must not even create the file of cards on sale.
    EXPECT_FALSE(HasData("SellingCardsItemData.json"));
    EXPECT_EQ(Shop()->parentObject->childCount(), 3);
    Run("press PawnShop.InventoryCloseBtn\nframes 1");  // the chooser stays open over the row

    // A slot already holding an item takes no second one.
    AddSlots(1);
    Place(0, "17", 100);
    // Slot 0 is still the selected one but now full, so the second card is refused and the
    // inventory stays open.
    Run("press PawnShop.ShowInventory\npress PawnShop.RemoveFromInventory 23 40 23\nframes 1");
    EXPECT_EQ(Store()->cardsList.size(), 1u);
    EXPECT_EQ(ReadJson("cardsData.json")["cards"].size(), 2u);
    EXPECT_EQ(Get("PawnShop.InventoryObject")["active"], true);
    Run("press PawnShop.InventoryCloseBtn\nframes 1");

    // A picture name that is not a number cannot go on sale; the card stays.
    AddSlots(1);
    Place(1, "abc", 5);
    // The picture name is stored as a number in the sale record, so "abc" is refused with an error
    // that names it.
    EXPECT_TRUE(HasError("abc"));
    EXPECT_EQ(Store()->cardsList.size(), 1u);
    EXPECT_EQ(ReadJson("cardsData.json")["cards"].size(), 2u);
    EXPECT_EQ(ObjectView(PanelOf(1))["active"], false);
}

TEST_F(PawnShopScene, DecliningHidesRowsAndAcceptingSellsForThatRow) {
    MakeShopEngine();
    Inventory(R"({"spriteName": "17", "amount": 100})");
    SetPref("TotalAmount", 1000);
    Open("PawnShop");
    AddSlots(1);
    Place(0, "17", 100);
    SetPrice(0, 175);
    Confirm(0);
    Tap(SellButton(PanelOf(0)));
    const auto offers = Offers();
    EXPECT_EQ(offers[0], 175);
    auto& rows = Shop()->SubOfferPanals;
    // In an offer row child 3 declines and child 2 accepts.
    for (int i = 0; i < 3; ++i) Tap(Child(rows[static_cast<size_t>(i)], 3));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[static_cast<size_t>(i)]->activeSelf(), i >= 3) << i;
    EXPECT_EQ(Pref("TotalAmount"), 1000) << "declining changes nothing";

    SoundManager& sound = *engine->FindObjectOfType<SoundManager>(true);
    const int others = sound.playOtherEffectSource->oneShotCount;
    Tap(Child(rows[3], 2));
    // The row keeps its own offer although the three above it are hidden: row 3 pays offers[3].
    EXPECT_EQ(Pref("TotalAmount"), 1000 + offers[3]);
    EXPECT_EQ(sound.playOtherEffectSource->oneShotCount, others + 1);
    EXPECT_EQ(sound.playOtherEffectSource->lastOneShot, sound.CoinsSound) << "the sale sounds of coins";
    // Accepting shows the declined rows again but disables their buttons, so one item cannot be
    // sold twice while the panel is still open.
    for (GameObject* row : rows) {
        EXPECT_TRUE(row->activeSelf());
        EXPECT_FALSE(Part<Button>(Child(row, 2))->interactable);
        EXPECT_FALSE(Part<Button>(Child(row, 3))->interactable);
    }
    EXPECT_FALSE(Shop()->CloseBtnObj->interactable);
    EXPECT_EQ(Shop()->OfferParticles[3]->playCount, 1);
    // 2.45 s and then 0.1 s more bracket the 2.5 s after which the offer panel closes.
    Wait(2.45);
    EXPECT_TRUE(Shop()->OfferPanal->activeSelf());
    Wait(0.1);
    EXPECT_FALSE(Shop()->OfferPanal->activeSelf());
    EXPECT_TRUE(Shop()->CloseBtnObj->interactable);
    EXPECT_EQ(Shop()->TotalAmountValue->text, fmt::format("${0}", 1000 + offers[3]));
    EXPECT_TRUE(Shop()->Hint3Character->activeSelf()) << "the first sale starts hint 3";
}

TEST_F(PawnShopScene, AcceptedOfferSaturatesTheWallet) {
    MakeShopEngine();
    Inventory(R"({"spriteName": "17", "amount": 100})");
    // 47 below the 32-bit maximum, so the sale at 100 would overflow by 53 without the limit.
    SetPref("TotalAmount", 2147483600);
    Open("PawnShop");
    AddSlots(1);
    Place(0, "17", 100);
    // The slider was not moved, so the asking price is the item's value and all five offers are
    // 100.
    Confirm(0);
    Tap(SellButton(PanelOf(0)));
    Tap(Child(Shop()->SubOfferPanals[0], 2));
    EXPECT_EQ(Pref("TotalAmount"), 2147483647);
}

TEST_F(PawnShopScene, SellingTheFirstOfThreeRebindsTheOthers) {
    MakeShopEngine();
    HintsSeen();
    Inventory(
        R"({"spriteName": "17", "amount": 100}, {"spriteName": "23", "amount": 40}, {"spriteName": "42", "amount": 250})");
    Open("PawnShop");
    AddSlots(3);
    Place(0, "17", 100);
    Place(1, "23", 40);
    Place(2, "42", 250);
    for (size_t k = 0; k < 3; ++k) Confirm(k);
    Tap(SellButton(PanelOf(0)));
    Tap(Child(Shop()->SubOfferPanals[0], 2));
    // Well before the panel closes at 2.5 s, so the other buttons must be bound anew at the sale
    // itself.
    Wait(0.05);
    for (size_t k = 1; k < 3; ++k) {
        const auto& listeners = Part<Button>(SellButton(PanelOf(k)))->onClick;
        // A single listener: if the old one stayed, a tap would also ask for the item's former
        // place in the list.
        ASSERT_EQ(listeners.size(), 1u);
        EXPECT_EQ(listeners[0].operation, "CheckOrderBtn");
        // The panels stay in slots 1 and 2 while their items move up to places 0 and 1 in the
        // list.
        EXPECT_EQ(ArgText(listeners[0].args[0]), std::to_string(k - 1));
    }
    ASSERT_EQ(Store()->cardsList.size(), 2u);
    EXPECT_EQ(Store()->cardsList[0].spriteName, "23");
    // The first record now points at the panel in the second slot.
    EXPECT_EQ(Store()->sellingActiveSlotes[0].SellingObject, PanelOf(1));
}

// A slot that holds an item rests on the idle clip; an empty one invites with the scale clip.
TEST_F(PawnShopScene, EachSlotPlaysTheClipThatFitsWhetherItHoldsAnItem) {
    MakeShopEngine();
    Inventory(R"({"spriteName": "17", "amount": 100})");
    Open("PawnShop");
    AddSlots(2);
    Place(0, "17", 100);
    Frames(1);
    const struct {
        size_t slot;
        const char* clip;
    } cases[] = {{0, "ObjectIdelEffect"}, {1, "ObjectScaleEffect"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        auto* animation = SlotAt(c.slot)->GetComponent<Animation>();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->clip(), c.clip);
        EXPECT_TRUE(animation->isPlaying());
    }
}

// A record's slot number changes, and is saved, only when a record has the old number.
TEST_F(PawnShopScene, UpdateSlotIndexSavesTheRecordItFinds) {
    MakeShopEngine();
    Inventory(R"({"spriteName": "17", "amount": 100})");
    Open("PawnShop");
    AddSlots(2);
    Place(1, "17", 100);
    // Reads the file at each call, so it shows what is saved at that moment and not what the store
    // holds.
    const auto savedIndex = [&] {
        return ReadJson("ActiveSellingCardsItemData.json")["activeSlotes"][0]["ActiveNumberIndex"];
    };
    const int32_t placedAt = Store()->sellingActiveSlotes[0].ActiveNumberIndex;
    ASSERT_EQ(savedIndex(), placedAt);
    // The miss comes first: no record has placedAt + 5, so both memory and file must keep the old
    // number before the second case changes it to 7.
    const struct {
        int32_t from, to, saved;
        const char* log;
    } cases[] = {
        {placedAt + 5, 9, placedAt, "No SellingActiveSlotes found with SlotIndex: "},
        {placedAt, 7, 7, "SlotIndex updated to: 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        Shop()->UpdateSlotIndex(c.from, c.to);
        EXPECT_EQ(Store()->sellingActiveSlotes[0].ActiveNumberIndex, c.saved);
        EXPECT_EQ(savedIndex(), c.saved);
        EXPECT_TRUE(LogHas(c.log));
    }
    Restart("PawnShop");
    // The saved number is taken over as it is, although the row has just two slots.
    EXPECT_EQ(Store()->sellingActiveSlotes[0].ActiveNumberIndex, 7);
}

TEST_F(PawnShopScene, ReusedSlotCarriesOneHandlerForItsNewItem) {
    MakeShopEngine();
    HintsSeen();
    Inventory(R"({"spriteName": "17", "amount": 100}, {"spriteName": "23", "amount": 40})");
    Open("PawnShop");
    AddSlots(1);
    Place(0, "17", 100);
    Confirm(0);
    Tap(SellButton(PanelOf(0)));
    Tap(Child(Shop()->SubOfferPanals[0], 2));
    // Past the 2.5 s closing time, so the slot has been emptied and takes the next item.
    Wait(3);
    Place(0, "23", 40);
    // Handlers left from the first item would add up here and act for an item already sold.
    EXPECT_EQ(SliderOf(0)->onValueChanged.size(), 1u);
    EXPECT_EQ(Part<Button>(TickButton(PanelOf(0)))->onClick.size(), 1u);
    // The limits belong to the new item: 40 up to 40 + floor(30) = 70.
    EXPECT_EQ(SliderOf(0)->minValue, 40);
    EXPECT_EQ(SliderOf(0)->maxValue, 70);
    const int before = OneShots();
    Confirm(0);
    EXPECT_EQ(OneShots(), before + 1) << "one tick handler, one click";
}

// Restores from files that a crash between two saves, or a damaged file, can leave: the shop
// starts, and every item is either on sale in a slot or back in the inventory.
TEST_F(PawnShopScene, RestoreNeverLosesAnItem) {
    // A folder of damaged files and what the shop must make of it; in these cases the slots on
    // sale are filled from the front without gaps.
    struct Case {
        const char* fixture;
        std::vector<std::string> onSale;    // pictures shown in slots 0, 1, ...
        std::vector<std::string> returned;  // cards added to the inventory
        size_t slots;
    } cases[] = {
        {"restore-more-items-than-slots", {"17", "23"}, {}, 2}, {"restore-card-without-record", {"17"}, {"23"}, 2},
        {"restore-record-without-card", {"17"}, {"42"}, 2},     {"restore-name-not-a-number", {"23"}, {"abc"}, 2},
        {"restore-index-out-of-range", {"17", "23"}, {}, 3},    {"restore-unreadable-active", {}, {"17"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Drops the running game and empties the data folder, so that nothing saved by one case
        // reaches the next.
        console.reset();
        engine.reset();
        ResetGameStatics();
        for (const auto& e : std::filesystem::directory_iterator(dataDir)) std::filesystem::remove_all(e.path());
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::path(SHUTTERBID_FIXTURES) / "pawnshop" / c.fixture))
            std::filesystem::copy_file(e.path(), Data(e.path().filename().string()));
        // One card already in the inventory, to show that returned items are added behind it and
        // do not replace it.
        Inventory(R"({"spriteName": "7", "amount": 1})");
        Open("PawnShop");

        EXPECT_EQ(Slote().size(), c.slots);
        // Stops here on a wrong count, because the loop below indexes the lists by the expected
        // length.
        ASSERT_EQ(Store()->sellingActiveSlotes.size(), c.onSale.size());
        for (size_t k = 0; k < c.onSale.size(); ++k) {
            EXPECT_TRUE(PanelOf(k)->activeSelf());
            // Record, card and panel at the same place must belong to the same item, since sales
            // address them by one index.
            EXPECT_EQ(Store()->sellingActiveSlotes[k].SellingObject, PanelOf(k));
            EXPECT_EQ(std::to_string(Store()->sellingActiveSlotes[k].SpriteSellingImageNumber), c.onSale[k]);
            EXPECT_EQ(Store()->cardsList[k].spriteName, c.onSale[k]);
        }
        for (size_t k = c.onSale.size(); k < c.slots; ++k) EXPECT_FALSE(PanelOf(k)->activeSelf());
        // The files agree with the screen, and the inventory holds the returned items.
        EXPECT_EQ(ReadJson("ActiveSellingCardsItemData.json").value("activeSlotes", Json::array()).size(),
                  c.onSale.size());
        EXPECT_EQ(ReadJson("SellingCardsItemData.json")["cards"].size(), c.onSale.size());
        EXPECT_EQ(ReadJson("SellingItemData.json")["slote"].size(), c.slots);
        const Json inventory = ReadJson("cardsData.json")["cards"];
        // The card written above plus the returned ones, which start at place 1.
        ASSERT_EQ(inventory.size(), 1 + c.returned.size());
        for (size_t i = 0; i < c.returned.size(); ++i) EXPECT_EQ(inventory[1 + i]["spriteName"], c.returned[i]);
        EXPECT_EQ(Shop()->parentObject->childCount(), static_cast<int>(1 + c.returned.size()));
    }
}

TEST_F(PawnShopScene, HintsTypeAtTheirPaceAndEndOnTheirTexts) {
    MakeShopEngine();
    Inventory(R"({"spriteName": "17", "amount": 100}, {"spriteName": "23", "amount": 40})");
    // The game is started without running the scene's frames through Open, so the texts can be
    // replaced before typing begins.
    ASSERT_TRUE(StartGame(*engine, "PawnShop"));
    Shop()->CharacterText = std::string(40, 'x');   // 40 × 0.045 s = 1.8 s
    Shop()->Character2Text = std::string(40, 'y');  // 40 × 0.05 s = 2 s
    Frames(2);
    EXPECT_EQ(Shop()->hintText->text, "x");
    // With the two frames already run this reaches 1.8 s, where the button must still be hidden;
    // the three frames that follow bring it out.
    Wait(1.8 - 2.0 / 60);
    EXPECT_FALSE(Shop()->OkBtn->activeSelf());
    Wait(3.0 / 60);
    EXPECT_TRUE(Shop()->OkBtn->activeSelf());
    // Hint 1 ends on the text it typed, unlike hints 2 and 3, which end on fixed texts.
    EXPECT_EQ(Shop()->hintText->text, std::string(40, 'x'));
    Run("press PawnShop.OkBtnPress");
    EXPECT_EQ(Get("SoundManager.playOtherEffectSource")["playing"], false) << "hint 1's OK stops its voice";

    AddSlots(2);
    Place(0, "17", 100);
    EXPECT_TRUE(Shop()->Hint2Character->activeSelf());
    // Place has already run one frame, so this stops about two frames short of 2 s and the next
    // wait goes just past it.
    Wait(2.0 - 3.0 / 60);
    EXPECT_FALSE(Shop()->Ok2Btn->activeSelf());
    Wait(3.0 / 60);
    // The typed letters are replaced at the end: 40 times y was set, yet the fixed text stands.
    EXPECT_EQ(Shop()->hint2Text->text, PawnShop::kFixedText2);
    Run("press PawnShop.OkBtn2Press");
    EXPECT_EQ(Get("SoundManager.playOtherEffectSource")["playing"], true) << "hint 2's OK leaves the voice on";
    EXPECT_EQ(Pref("PawnShopSlot2Hint"), 1);
    // A second item going on sale must not bring back hint 2 once its flag is stored.
    Place(1, "23", 40);
    Wait(0.2);
    EXPECT_FALSE(Shop()->Hint2Character->activeSelf());

    Confirm(0);
    Tap(SellButton(PanelOf(0)));
    Tap(Child(Shop()->SubOfferPanals[0], 2));
    // Hint 3 appears when the offer panel of the first sale has closed, after 2.5 s.
    Wait(2.6);
    EXPECT_TRUE(Shop()->Hint3Character->activeSelf());
    Wait(20);
    EXPECT_EQ(Shop()->hint3Text->text, PawnShop::kFixedText3);
    Run("press PawnShop.OkBtn3Press");
    EXPECT_EQ(Pref("PawnShopSlot3Hint"), 1);
    EXPECT_FALSE(Shop()->Hint3Character->activeSelf());
}

}  // namespace
}  // namespace sb::test
