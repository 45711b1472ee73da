#include <fmt/format.h>

#include "core/SoundManager.h"
#include "pawnshop/PawnShop.h"
#include "pawnshop/SellingSloteParts.h"
#include "pawnshop/ShopFixture.h"
#include "platform/media/Audio.h"

namespace sb::test {
namespace {
using namespace slotparts;

class PawnShopScene : public ShopFixture {
protected:
    PawnShop* Shop() { return engine->FindObjectOfType<PawnShop>(true); }
    SellingItemManager* Store() { return engine->FindObjectOfType<SellingItemManager>(true); }
    std::vector<int32_t> Slote() { return Store()->sellingSlotePoint.slote; }
    GameObject* SlotAt(size_t k) {
        auto& buttons = Store()->sellingSlotePoint.sloteButton;
        return k < buttons.size() && buttons[k] ? buttons[k]->gameObject() : nullptr;
    }
    GameObject* PanelOf(size_t k) { return Panel(SlotAt(k)); }
    Slider* SliderOf(size_t k) { return Part<Slider>(PriceSlider(PanelOf(k))); }
    void Tap(Button* b) {
        ASSERT_TRUE(b && b->CanBeTapped());
        engine->Click(b);
    }
    void Tap(GameObject* o) { Tap(Part<Button>(o)); }
    void Inventory(const std::string& cards) { WriteData("cardsData.json", R"({"cards": [)" + cards + "]}"); }
    // Selects slot k and puts the card with this picture and value into it.
    void Place(size_t k, const std::string& sprite, int32_t amount) {
        Tap(MainButton(SlotAt(k)));
        Run(fmt::format("press PawnShop.RemoveFromInventory {0} {1} {0}", sprite, amount));
        Frames(1);
    }
    void SetPrice(size_t k, float value) { SliderOf(k)->SetValue(value); }
    void Confirm(size_t k) { Tap(TickButton(PanelOf(k))); }
    void AddSlots(int n) {
        for (int i = 0; i < n; ++i) Run("press PawnShop.SlotAdd");
    }
    int OneShots() { return engine->FindObjectOfType<SoundManager>(true)->effectSource->oneShotCount; }
    std::vector<int32_t> Offers() {
        std::vector<int32_t> out;
        for (Text* t : Shop()->OfferPriceTexts) out.push_back(std::stoi(t->text.substr(1)));
        return out;
    }
};

TEST_F(PawnShopScene, SlotRowGrowsFromCountsAndKeepsTheAddButtonLast) {
    Open("PawnShop");
    Wait(0.2);
    EXPECT_EQ(Get("PawnShop.HintCharacter")["active"], true);
    EXPECT_EQ(Get("PawnShop.SlotHintIndication")["clip"], "AdSlotIndicationIdel");
    Wait(10);
    Run("press PawnShop.OkBtnPress");
    EXPECT_EQ(Get("PawnShop.SlotHintIndication")["clip"], "AdSlotIndication");
    EXPECT_EQ(Pref("PawnShopSlotHint"), 0) << "hint 1 ends only with the first slot";

    AddSlots(3);
    EXPECT_EQ(Slote(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Pref("PawnShopSlotHint"), 1);
    EXPECT_EQ(Get("PawnShop.SlotHintIndication")["clip"], "AdSlotIndicationIdel");
    Run("press PawnShop.RemoveSlote " + SlotAt(1)->Path() + "\nframes 1");
    EXPECT_EQ(Slote(), (std::vector<int32_t>{0, 2}));
    AddSlots(1);
    EXPECT_EQ(Slote(), (std::vector<int32_t>{0, 2, 2}));
    EXPECT_EQ(ReadJson("SellingItemData.json")["slote"], Json::parse("[0, 2, 2]"));
    EXPECT_EQ(Pref("SlotName"), 4);

    GameObject* row = Shop()->SloteParentObject;
    ASSERT_EQ(row->childCount(), 4);
    EXPECT_EQ(row->GetChild(3)->name, "AddSlotButton");
    EXPECT_EQ(row->GetChild(0)->name, "Slot1");
    EXPECT_EQ(row->GetChild(2)->name, "Slot4");

    // Every slot made again at the start counts; hint 1 stays away once a slot was added.
    Restart("PawnShop");
    Wait(0.5);
    EXPECT_EQ(Pref("SlotName"), 7);
    EXPECT_EQ(Slote(), (std::vector<int32_t>{0, 2, 2}));
    EXPECT_EQ(Get("PawnShop.HintCharacter")["active"], false);
    EXPECT_EQ(Get("PawnShop.SlotHintIndication")["clip"], "AdSlotIndicationIdel");
}

TEST_F(PawnShopScene, HintOneComesBackUntilASlotIsAdded) {
    Open("PawnShop");
    Wait(10);
    Run("press PawnShop.OkBtnPress");
    Restart("PawnShop");
    Wait(0.2);
    EXPECT_EQ(Get("PawnShop.HintCharacter")["active"], true);
}

// The sale path as a player and the automation console drive it, across a restart.
TEST_F(PawnShopScene, SaleThroughTheConsole) {
    MakeShopEngine();
    Inventory(R"({"spriteName": "17", "amount": 100})");
    SetPref("TotalAmount", 1000);
    Open("PawnShop");
    Run("wait 8\npress PawnShop.OkBtnPress\npress PawnShop.SlotAdd\npress PawnShop.AddOfferBtn 0");
    EXPECT_EQ(Get("PawnShop.InventoryObject")["active"], true);
    Run("press PawnShop.RemoveFromInventory 17 100 17\nframes 1");
    EXPECT_EQ(ReadJson("cardsData.json"), Json::parse(R"({"cards": []})"));
    EXPECT_EQ(Get("PawnShop.InventoryObject")["active"], false);
    const std::string panel = PanelOf(0)->Path();
    EXPECT_EQ(Get("SellingItemManager.sellingActiveSlotes[0].SellingObject")["active"], true);
    Json view = ObjectView(PriceSlider(PanelOf(0)));
    EXPECT_EQ(view["min"], 100);
    EXPECT_EQ(view["max"], 175);
    EXPECT_EQ(view["value"], 100);

    Run("slide PawnShop.OnSliderValueChanged 150.7");
    EXPECT_EQ(ObjectView(Child(PanelOf(0), 2))["text"], "$150");
    Run("press PawnShop.PriceDoneBtn " + panel + " 0");
    const Json saved = ReadJson("ActiveSellingCardsItemData.json")["activeSlotes"][0];
    EXPECT_EQ(saved["SellingAmount"], 150);
    EXPECT_EQ(saved["ForActiveSliderPrice"], false);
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
    EXPECT_EQ(Pref("TotalAmount"), 1150);
    EXPECT_EQ(Get("PawnShop.TotalAmountValue")["text"], "$1000");
    Run("wait 2.5");
    EXPECT_EQ(Get("PawnShop.TotalAmountValue")["text"], "$1150");
    EXPECT_EQ(Get("PawnShop.OfferPanal")["active"], false);
    EXPECT_EQ(ObjectView(RemoveButton(SlotAt(0)))["active"], true);
    EXPECT_EQ(ObjectView(PanelOf(0))["active"], false);
    EXPECT_TRUE(MainButton(SlotAt(0))->CanBeTapped());
    EXPECT_EQ(ReadJson("SellingCardsItemData.json"), Json::parse(R"({"cards": []})"));
    EXPECT_EQ(ReadJson("ActiveSellingCardsItemData.json"), Json::parse(R"({"activeSlotes": []})"));

    // Two more items: one confirmed in the third slot, one left open in the first.
    Inventory(R"({"spriteName": "23", "amount": 40}, {"spriteName": "42", "amount": 250})");
    Restart("PawnShop");
    AddSlots(2);
    const int32_t slotNameBefore = Pref("SlotName");
    Place(2, "23", 40);
    SetPrice(2, 60);
    Confirm(2);
    Place(0, "42", 250);
    SetPrice(0, 300.9f);  // not saved before the tick: the file keeps the value as the price
    Restart("PawnShop");
    EXPECT_EQ(Pref("SlotName"), slotNameBefore + 3);
    EXPECT_EQ(Picture(PanelOf(0))->sprite, "Level1/23");
    EXPECT_EQ(ObjectView(Child(PanelOf(0), 2))["text"], "$60");
    EXPECT_FALSE(PriceSlider(PanelOf(0))->activeSelf());
    EXPECT_EQ(Picture(PanelOf(1))->sprite, "Level1/42");
    view = ObjectView(PriceSlider(PanelOf(1)));
    EXPECT_EQ(view["active"], true);
    EXPECT_EQ(view["min"], 250);
    EXPECT_EQ(view["max"], 437);
    EXPECT_FALSE(Part<Button>(SellButton(PanelOf(1)))->interactable);
    EXPECT_EQ(ObjectView(PanelOf(2))["active"], false);
    Run("press PawnShop.CheckOrderBtn 0\npress PawnShop.CloseOfferPanalBtn");
}

}  // namespace
}  // namespace sb::test
