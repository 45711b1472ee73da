/*
 * Runs the Inventory scene against prepared preferences and card files, and checks the card list,
 * the two ways to the pawn shop and the typed hint. Card files are written before the scene opens,
 * since the list is built from them. Script commands then press the bound buttons, and the results
 * are read back from the scene, the preferences and the file.
 */
#include "inventory/InventoryData.h"
#include "pawnshop/ShopFixture.h"
#include "platform/ui/Image.h"

namespace sb::test {
namespace {

class InventoryScreen : public ShopFixture {
protected:
    InventoryData* Screen() { return engine->FindObjectOfType<InventoryData>(true); }
};

TEST_F(InventoryScreen, ListsEveryCardInOrderWithItsPictureAndValue) {
    MakeShopEngine();
    SetPref("TotalAmount", -20);
    WriteData("cardsData.json", R"({"cards": [{"spriteName": "42", "amount": 250}, {"spriteName": "17", "amount": 100},
                                             {"spriteName": "17", "amount": 100}, {"spriteName": "../../etc/passwd", "amount": 7}]})");
    Open("Inventory");
    EXPECT_EQ(Get("InventoryData.TotalAmountValue")["text"], "$-20");

    // Cards are children of parentObject in file order, with the picture on child 0 and the value
    // on child 1. Sprite name 42 gives the picture Level1/42, and the two equal cards get a row
    // each.
    GameObject* list = Screen()->parentObject;
    ASSERT_EQ(list->childCount(), 4);
    const char* pictures[] = {"Level1/42", "Level1/17", "Level1/17", ""};
    const char* values[] = {"$250", "$100", "$100", "$7"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        GameObject* card = list->GetChild(i);
        EXPECT_EQ(card->GetChild(0)->GetComponent<Image>()->sprite, pictures[i]);
        EXPECT_EQ(card->GetChild(1)->GetComponent<Text>()->text, values[i]);
    }
    // The picture whose name leaves the resource root is refused; the card itself stays listed.
    EXPECT_TRUE(HasError("leaves the resource root"));
    Run("buttons");
    EXPECT_NE(output.str().find(R"(["InventoryData.RemoveFromInventory","42",250])"), std::string::npos);
    EXPECT_NE(output.str().find(R"(["InventoryData.RemoveFromInventory","../../etc/passwd",7])"), std::string::npos);
}

TEST_F(InventoryScreen, TouchingACardOpensThePawnShopAtOnceAndKeepsTheCard) {
    WriteData("cardsData.json", R"({"cards": [{"spriteName": "17", "amount": 100}]})");
    const std::string before = ReadData("cardsData.json");
    Open("Inventory");
    // One frame is enough here, with no loading scene between, unlike the pawn shop button. The
    // file must stay byte for byte the same.
    Run("press InventoryData.RemoveFromInventory 17 100\nframes 1");
    EXPECT_EQ(SceneName(), "PawnShop");
    EXPECT_EQ(ReadData("cardsData.json"), before);
}

TEST_F(InventoryScreen, PawnShopButtonGoesThroughTheLoadingScene) {
    Open("Inventory");
    Run("press InventoryData.PawnshopBtnPress\nframes 1");
    EXPECT_EQ(SceneName(), "LoadingScene");
    EXPECT_EQ(Get("LoadingScene.SceneName"), "PawnShop");
    Wait(6.1);
    EXPECT_EQ(SceneName(), "PawnShop");
}

TEST_F(InventoryScreen, HintTypesAtFourHundredthsASecondUntilAcknowledged) {
    MakeShopEngine();
    ASSERT_TRUE(StartGame(*engine, "Inventory"));
    // Replaced before the first frame runs, so the typing time is known.
    Screen()->CharacterText = std::string(50, 'a');  // 50 × 0.04 s = 2 s of typing
    Frames(1);
    EXPECT_EQ(Get("InventoryData.HintCharacter")["active"], false);
    Frames(1);  // the hint shows one frame after the start, with the first character
    EXPECT_EQ(Get("InventoryData.hintText")["text"], "a");
    EXPECT_EQ(Get("SoundManager.loopSource")["playing"], true);
    // Brackets the end of typing: at 60 frames a second this stops two frames short of 2 s, with
    // OK still hidden, and the next three frames pass 2 s by one.
    Wait(2.0 - 2.0 / 60);
    EXPECT_EQ(Get("InventoryData.OkBtn")["active"], false);
    Wait(3.0 / 60);
    EXPECT_EQ(Get("InventoryData.hintText")["text"], Screen()->CompleteHintText);
    EXPECT_EQ(Get("InventoryData.OkBtn")["active"], true);
    EXPECT_EQ(Get("SoundManager.loopSource")["playing"], false);

    // Leaving before OK keeps the hint for the next visit; OK ends it for good.
    Restart("Inventory");
    // Long enough for the hint to run again, yet the preference stays 0: seeing the hint does not
    // count, pressing OK does.
    Wait(10);
    EXPECT_EQ(Pref("InventoryHint"), 0);
    Run("press InventoryData.OkBtnPress");
    EXPECT_EQ(Get("InventoryData.HintCharacter")["active"], false);
    EXPECT_EQ(Pref("InventoryHint"), 1);
    Restart("Inventory");
    // The hint first appeared on the second frame, so still hidden after a whole second means the
    // stored 1 holds it back.
    Wait(1);
    EXPECT_EQ(Get("InventoryData.HintCharacter")["active"], false);
}

}  // namespace
}  // namespace sb::test
