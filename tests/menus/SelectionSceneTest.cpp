// The auction selection screen: which cards are available, where the row scrolls, the entry fee
// taken once, and the ways out of the scene.
#include <gtest/gtest.h>

#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/SelectionScene.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

// Tests that need extra stored keys call MakeEngine, set the keys and then call Open, because the
// scene decides which cards are available while it starts.
class SelectionSceneTest : public GameFixture {
protected:
    // A returning player (starting money already granted) with the given wallet.
    void Open(int32_t wallet) {
        // Keeps an engine the test has already made, together with the keys it stored there.
        if (!engine) MakeEngine();
        // With the flag at 0 the scene would grant the starting money and overwrite the wallet
        // passed in.
        SetPref(keys::GameFirstTimePlay, 1);
        SetPref(keys::TotalAmount, wallet);
        Start(scenes::SelectionScene);
        Frames(1);
        selection = engine->FindObjectOfType<SelectionScene>();
        ASSERT_NE(selection, nullptr);
    }
    // Null until Open has found the component in the started scene.
    SelectionScene* selection = nullptr;
};

// One row of stored lock keys and the screen expected from them.
struct LockCase {
    const char* name;
    std::vector<std::pair<int, int32_t>> locks;  // "LockAuction" n = value, before the scene starts
    float scroll;
    // Index of the card that ActiveBtn refers to and that plays AuctionBtnAnim; the others play
    // the idle clip.
    int newest;
    bool shop;  // inventory and pawn-shop buttons shown
};

TEST_F(SelectionSceneTest, AvailabilityScrollAndNewestCardFollowTheLockKeys) {
    // The end is included: upTo(3) stores the value 1 under keys 0, 1, 2 and 3.
    auto upTo = [](int last) {
        std::vector<std::pair<int, int32_t>> l;
        for (int n = 0; n <= last; ++n) l.push_back({n, 1});
        return l;
    };
    // The shop buttons follow key 1 alone, so the gap case hides them although card 7 is open.
    // Between cards 3 and 7 the bar moves by about 0.083 a card, for example from 0.083 at 3 to
    // 0.250 at 5.
    const std::vector<LockCase> cases = {
        {"fresh install", {}, 0.f, 0, false},
        {"first auction done", upTo(1), 0.f, 1, true},
        {"three done", upTo(3), 0.08295474f, 3, true},
        {"five done", upTo(5), 0.2495894f, 5, true},
        {"all done", upTo(14), 1.f, 14, true},
        // A later key overrides an earlier one even across a gap; only the value 1 unlocks.
        {"gap and odd value", {{0, 1}, {6, 2}, {7, 1}}, 0.4161614f, 7, false},
    };
    // Runs the fixture's own cycle by hand, so that each case starts the scene on a new engine.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MakeEngine();
        SetPref(keys::GameFirstTimePlay, 1);
        for (auto [n, v] : c.locks) SetPref(keys::LockAuction(n), v);
        Start(scenes::SelectionScene);
        Frames(1);
        auto* s = engine->FindObjectOfType<SelectionScene>();
        ASSERT_NE(s, nullptr);

        // The fresh install stores no key, so here the scene itself must have opened the first
        // auction.
        EXPECT_EQ(Pref(keys::LockAuction(0)), 1);
        EXPECT_FLOAT_EQ(Get("SelectionScene.scrollbar.value").get<float>(), c.scroll);
        EXPECT_EQ(Get("SelectionScene.InventoryBtn")["active"], c.shop);
        EXPECT_EQ(Get("SelectionScene.PawnShopBtn")["active"], c.shop);
        ASSERT_EQ(s->SelectButtons.size(), 15u);
        EXPECT_EQ(s->ActiveBtn, s->SelectButtons[static_cast<size_t>(c.newest)]->gameObject());
        for (int n = 0; n < 15; ++n) {
            SCOPED_TRACE(n);
            const size_t i = static_cast<size_t>(n);
            // Taken from the stored key and not from the table, so in the gap case card 7 is
            // available while card 6, with the value 2, stays locked.
            const bool available = Pref(keys::LockAuction(n)) == 1;
            EXPECT_EQ(s->SelectButtons[i]->interactable, available);
            EXPECT_EQ(s->CardsLock[i]->activeSelf(), !available);
            // A card counts as won when the next one is open: after "three done" cards 0 to 2 are
            // marked and card 3 is not. Card 14 looks at key 15, which none of the cases stores.
            EXPECT_EQ(s->CardsWon[i]->activeSelf(), Pref(keys::LockAuction(n + 1)) == 1) << n;
            EXPECT_EQ(Get("SelectionScene.Cards[" + std::to_string(n) + "].sprite"),
                      (available ? "Selection/ActiveBtn/Card" : "Selection/DeactiveBtn/Card") + std::to_string(n));
            EXPECT_EQ(Get("SelectionScene.CardsTag[" + std::to_string(n) + "].sprite"),
                      available ? "Selection/ActiveBtn/ActiveTag" : "Selection/DeactiveBtn/DeActiveTag");
            // A locked card's texts are dimmed to 180/255, about 0.706, in colour and in alpha
            // alike.
            const float shade = available ? 1.f : 180.f / 255.f;
            EXPECT_NEAR(s->SuggestionsText[i]->color.r, shade, 1e-6);
            EXPECT_NEAR(s->SuggestionsAmount[i]->color.a, shade, 1e-6);
            auto* animation = s->SelectButtons[i]->gameObject()->GetComponent<Animation>();
            EXPECT_EQ(animation->clip(), n == c.newest ? "AuctionBtnAnim" : "AuctionBtnIdelAnim");
            EXPECT_TRUE(animation->isPlaying());
        }
    }
}

TEST_F(SelectionSceneTest, ExactFeeEntersLeavingNothingAfterOneAndAHalfSeconds) {
    MakeEngine();
    // Key 1 stays unset, so just cards 0 and 2 are available; the check on the switched-off
    // buttons below relies on that.
    SetPref(keys::LockAuction(2), 1);
    Open(0);
    // The fee comes from the content; read it from the scene rather than restating it.
    const int32_t fee = selection->LevelAmount[2];
    ASSERT_GT(fee, 0);
    // Set after the scene has started, so the press has to go by the stored wallet. A wallet equal
    // to the fee is the smallest that may enter.
    SetPref(keys::TotalAmount, fee);

    ASSERT_TRUE(Press("SelectionScene.LevelBtnPress 2"));
    // The fee is taken at the press, not when the auction opens.
    EXPECT_EQ(Pref(keys::TotalAmount), 0);
    EXPECT_EQ(Pref(keys::ButtonStatesCheck(2)), 1);
    EXPECT_EQ(Get("SelectionScene.TotalAmountValue.text"), "$0");
    EXPECT_EQ(Get("SelectionScene.AmountDeductionParticles")["emitting"], true);
    EXPECT_EQ(Get("GameManager.LevelNumber"), 2);
    // Auctions count from 0 and their scenes from 1, so auction 2 loads GamePlay3.
    EXPECT_EQ(Get("LoadingScene.SceneName"), "GamePlay3");
    // The decision is taken: the available buttons are switched off, no second press.
    for (int n : {0, 2}) EXPECT_FALSE(selection->SelectButtons[static_cast<size_t>(n)]->enabled) << n;
    EXPECT_FALSE(Press("SelectionScene.LevelBtnPress 0"));

    // 1.4 s and then 0.2 s more put the change of scene between 1.4 and 1.6 s after the press.
    Wait(1.4);
    EXPECT_EQ(SceneName(), scenes::SelectionScene);
    Wait(0.2);
    EXPECT_EQ(SceneName(), scenes::LoadingScene);
    Wait(6.1);
    EXPECT_EQ(SceneName(), "GamePlay3");
    EXPECT_EQ(Pref(keys::TotalAmount), 0);
}

TEST_F(SelectionSceneTest, PaidAuctionIsFreeAndWaitsOnlyForTheButtonSound) {
    MakeEngine();
    // Marks auction 0 as already paid; the wallet of 37 must then come through the press
    // unchanged.
    SetPref(keys::ButtonStatesCheck(0), 1);
    Open(37);
    EXPECT_EQ(Get("SelectionScene.buttonState[0]"), "Unlocked");
    EXPECT_EQ(Get("SelectionScene.buttonState[1]"), "locked");
    EXPECT_EQ(Get("SelectionScene.CardsTag[0]")["active"], false);
    EXPECT_EQ(Get("SelectionScene.CardsTag[1]")["active"], true);

    ASSERT_TRUE(Press("SelectionScene.LevelBtnPress 0"));
    EXPECT_EQ(Pref(keys::TotalAmount), 37);
    ASSERT_NE(SoundManager::instance->LevelsBtnSound, nullptr);
    const float sound = SoundManager::instance->LevelsBtnSound->length;
    // The sound must be long enough for the wait below to tell leaving at its end from leaving at
    // once.
    ASSERT_GT(sound, 0.1f);
    Wait(sound - 0.05);
    EXPECT_EQ(SceneName(), scenes::SelectionScene);
    Wait(0.1);
    EXPECT_EQ(SceneName(), scenes::LoadingScene);
    EXPECT_EQ(Get("LoadingScene.SceneName"), "GamePlay1");
}

TEST_F(SelectionSceneTest, ShortMoneyOnlyHighlightsTheTag) {
    Open(0);
    const int32_t fee = selection->LevelAmount[0];
    // One below the fee is the largest wallet that must be refused, the other side of the
    // exact-fee boundary.
    SetPref(keys::TotalAmount, fee - 1);

    ASSERT_TRUE(Press("SelectionScene.LevelBtnPress 0"));
    EXPECT_EQ(Get("SelectionScene.CardsTag[0]")["clip"], "TagHeilightAnim");
    EXPECT_EQ(Get("SelectionScene.CardsTag[0]")["playing"], true);
    EXPECT_EQ(Pref(keys::TotalAmount), fee - 1);
    EXPECT_EQ(Pref(keys::ButtonStatesCheck(0)), 0);
    // Twice the 1.5 s delay of a paid entry, so a late change of scene would show.
    Wait(3);
    EXPECT_EQ(SceneName(), scenes::SelectionScene);
    // Nothing was decided, so the player may try again.
    EXPECT_TRUE(Press("SelectionScene.LevelBtnPress 0"));
}

TEST_F(SelectionSceneTest, StartingMoneyIsGrantedHereOnlyWhileTheFirstRunFlagIsUnset) {
    struct Case {
        int32_t flag, walletBefore;
        bool granted;
    };
    for (const Case c : {Case{0, 7, true}, Case{1, 7, false}}) {
        SCOPED_TRACE(c.flag);
        TearDown();
        SetUp();
        MakeEngine();
        SetPref(keys::GameFirstTimePlay, c.flag);
        SetPref(keys::TotalAmount, c.walletBefore);
        Start(scenes::SelectionScene);
        Frames(1);
        const int32_t configured = Get("SelectionScene.TotalAmount").get<int32_t>();
        ASSERT_GT(configured, 0);
        // The grant replaces the wallet and is not added to it: the 7 is gone afterwards.
        const int32_t expected = c.granted ? configured : c.walletBefore;
        EXPECT_EQ(Pref(keys::TotalAmount), expected);
        EXPECT_EQ(Pref(keys::GameFirstTimePlay), 1);
        EXPECT_EQ(Get("SelectionScene.TotalAmountValue.text"), "$" + std::to_string(expected));
    }
}

TEST_F(SelectionSceneTest, InventoryAndPawnShopGoThroughTheLoadingScene) {
    for (auto [op, target] :
         {std::pair{"InventroyBtnPress", scenes::Inventory}, std::pair{"PawnshopBtnPress", scenes::PawnShop}}) {
        SCOPED_TRACE(op);
        TearDown();
        SetUp();
        MakeEngine();
        // Without this key the inventory and pawn-shop buttons are not shown.
        SetPref(keys::LockAuction(1), 1);
        Open(500);
        ASSERT_TRUE(Press(std::string("SelectionScene.") + op));
        Frames(1);
        EXPECT_EQ(SceneName(), scenes::LoadingScene);
        EXPECT_EQ(Get("LoadingScene.SceneName"), target);
    }
}

TEST_F(SelectionSceneTest, AnAuctionNumberOutsideTheRowIsRefused) {
    Open(100000);
    // One below the row, the first number past its 15 cards, and one far outside.
    for (int32_t n : {-1, 15, 1 << 30}) {
        selection->LevelBtnPress(n);
        EXPECT_TRUE(LogHas("no auction " + std::to_string(n)));
    }
    EXPECT_EQ(Pref(keys::TotalAmount), 100000);
    // Longer than the 1.5 s entry delay, so an entry started by mistake would have left the scene
    // by now.
    Wait(2);
    EXPECT_EQ(SceneName(), scenes::SelectionScene);
}

}  // namespace
}  // namespace sb::test
