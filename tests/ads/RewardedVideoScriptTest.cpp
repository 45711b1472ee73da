// The reward offers on small stand-in scenes: an auction controller, a take-to-inventory panel
// and a selection screen that reflect the fields and operations the offers use.
#include "ads/AdsFixture.h"
#include "ads/RewardedVideoScript.h"
#include "core/PrefKeys.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/RewardOffersBuilder.h"
#include "scenes/SceneKit.h"

namespace sb::test {

// Stand-ins named as the game's classes; the offers reach them by these names.
class GameController final : public Component {
    SB_COMPONENT(GameController)
public:
    GameObject* bidButton = nullptr;
    GameObject* passButton = nullptr;
    Text* TotalAmountValue = nullptr;
    ParticleEffect* RewardAmountCollect = nullptr;
    int okPresses = 0;
    // Counts passes of the loop in NextBid, not calls to it, so a second loop running alongside
    // shows up as extra counts.
    int callouts = 0;
    void OkBtn4Press() { ++okPresses; }
    // The auctioneer's call-out loop.
    Routine NextBid(float initialDelay) {
        // With a delay of 0 the first call-out comes straight away; the next ones follow 3 s
        // apart. The loop has no exit of its own and ends only when the routine is stopped.
        co_await WaitForSeconds{initialDelay};
        for (;;) {
            ++callouts;
            co_await WaitForSeconds{3.f};
        }
    }
    // A bid stops every routine of the controller, then calls out afresh.
    void BidBtnPress() {
        // The stop has to come before the new start: in the other order it would end the fresh
        // loop as well. It reaches only routines that run on this controller, so a NextBid started
        // on another component would go on calling out.
        StopAllCoroutines();
        StartCoroutine(NextBid(0.5f));
    }
    // The quoted names are the contract: the offers and the console paths in the tests look
    // members up by these strings, so a renamed string breaks them without a compile error.
    void Reflect(Reflector& r) override {
        r.Field("bidButton", bidButton);
        r.Field("passButton", passButton);
        r.Field("TotalAmountValue", TotalAmountValue);
        r.Field("RewardAmountCollect", RewardAmountCollect);
        r.Operation("OkBtn4Press", this, &GameController::OkBtn4Press);
        r.Operation("NextBid", this, &GameController::NextBid);
        r.Operation("BidBtnPress", this, &GameController::BidBtnPress);
    }
};

class TakeItemsToInventary final : public Component {
    SB_COMPONENT(TakeItemsToInventary)
public:
    int bestProfit = 0;
    // Counts instead of setting a flag, so that a profit granted twice is seen.
    void BestProfitBtn() { ++bestProfit; }
    void Reflect(Reflector& r) override { r.Operation("BestProfitBtn", this, &TakeItemsToInventary::BestProfitBtn); }
};

// This screen has no operation to call after a reward; the free-cash offer needs just the wallet
// text and the coin effect.
class SelectionScene final : public Component {
    SB_COMPONENT(SelectionScene)
public:
    Text* TotalAmountValue = nullptr;
    ParticleEffect* RewardCashParticles = nullptr;
    void Reflect(Reflector& r) override {
        r.Field("TotalAmountValue", TotalAmountValue);
        r.Field("RewardCashParticles", RewardCashParticles);
    }
};

namespace {

class RewardOffers : public AdsFixture {
protected:
    // Finds the object at the path or creates it, then makes it a button. For "Hint4/WatchAd" the
    // parent is "Hint4" and the new child "WatchAd". The parent must already exist: otherwise a
    // root object is created that carries the whole path as its name.
    GameObject* Button(const std::string& path) {
        GameObject* o = engine->activeScene()->Find(path);
        if (!o) {
            const auto slash = path.rfind('/');
            GameObject* parent =
                slash == std::string::npos ? nullptr : engine->activeScene()->Find(path.substr(0, slash));
            o = parent ? parent->CreateChild(path.substr(slash + 1)) : engine->activeScene()->CreateRoot(path);
        }
        // Laid side by side along the top of the canvas, where a tap reaches each of them.
        o->transform.size = {100, 60};
        // Buttons are 100 wide and 120 apart, which leaves gaps of 20: the first is at x -560, the
        // second at -440, the third at -320. The counter goes up with every call, so no two share
        // a place.
        o->transform.localPosition = {-560.f + 120.f * static_cast<float>(buttons++), 320, 0};
        // The sb:: is needed because this method's own name hides the component type inside the
        // fixture.
        o->AddComponent<sb::Button>();
        return o;
    }
    int buttons = 0;
    // An auction scene: the controller, the take-to-inventory panel and the two offer buttons.
    void Auction(const Json& sandbox = Json::object()) {
        // The sandbox settings are written before the start, so that the ads loaded during it
        // already follow them.
        SandboxFile(sandbox);
        StartLoaded("Stage");
        engine->activeScene()->CreateRoot("Canvas");
        Scene& scene = *engine->activeScene();
        GameObject* root = scene.CreateRoot("Controllers");
        controller = root->AddComponent<GameController>();
        controller->bidButton = Button("BidButton");
        controller->bidButton->GetComponent<sb::Button>()->AddListener(controller, "BidBtnPress");
        controller->passButton = scene.CreateRoot("PassButton");
        controller->passButton->AddComponent<Animation>();
        controller->TotalAmountValue = scene.CreateRoot("TotalAmountValue")->AddComponent<Text>();
        controller->RewardAmountCollect = scene.CreateRoot("RewardAmountCollect")->AddComponent<ParticleEffect>();
        panel = root->AddComponent<TakeItemsToInventary>();
        // Must come before the next line, which hangs the WatchAd button under it.
        scene.CreateRoot("Hint4");
        Button("Hint4/WatchAd");
        Button("BestProfitBtnObj");
        SceneKit kit(scene, "rewardOffers.json");
        // Each pair ties a button's path to the operation that a tap on it runs. The buttons and
        // the controllers are in place by now, since the offers have to find both.
        offers =
            AddRewardOffers(kit, {{"Hint4/WatchAd", "VideoAdForReward"}, {"BestProfitBtnObj", "VideoAdForProfit"}});
        // A failed ASSERT leaves only this helper, not the test that called it; the same goes for
        // OutOfFunds.
        ASSERT_TRUE(kit.ok());
        // The offers look up the controller and the panel when they start, which takes a frame.
        Frames(1);
    }
    bool Shown(const char* popup) { return Get(std::string("RewardedVideoScript.") + popup)["active"].get<bool>(); }
    // Out of funds: the bid button was hidden when the bid was refused.
    void OutOfFunds() {
        // With 40 in the wallet a payout of 100 reads 140, and an unchanged 40 means that nothing
        // was paid.
        SetPref(keys::TotalAmount, 40);
        controller->bidButton->SetActive(false);
        ASSERT_TRUE(Press("RewardedVideoScript.VideoAdForReward"));
        ASSERT_TRUE(Press("RewardedVideoScript.YesPlayAd"));
    }

    // These three belong to the scene that Auction builds. They stay null in a test that does not
    // call it, and must not be used once another scene has been loaded.
    GameController* controller = nullptr;
    TakeItemsToInventary* panel = nullptr;
    RewardedVideoScript* offers = nullptr;
};

TEST_F(RewardOffers, AWatchedVideoPaysAHundredAfterOneAndAHalfSecondsAndTheCallOutRepeats) {
    Auction();
    EXPECT_EQ(offers->gameController, controller);
    EXPECT_EQ(offers->takeItemsToInventary, panel);
    OutOfFunds();
    EXPECT_EQ(controller->okPresses, 1);
    EXPECT_TRUE(Shown("videoAdPopUp")) << "the question stays open while the video runs";
    EXPECT_EQ(Showing(), "Rewarded");

    Wait(3.05);  // the reward is earned
    EXPECT_FALSE(Shown("videoAdPopUp"));
    // The effect plays as soon as the reward is earned, well before the money is booked.
    EXPECT_EQ(controller->RewardAmountCollect->playCount, 1);
    Close();
    // The 1.5 s are game time, which stands still under the video, so they run from the close:
    // nothing at 1.4 s, paid at 1.5 s.
    Wait(1.4);
    EXPECT_EQ(Pref(keys::TotalAmount), 40);
    Wait(0.1);
    EXPECT_EQ(Pref(keys::TotalAmount), 140);
    EXPECT_EQ(controller->TotalAmountValue->text, "$140");
    EXPECT_TRUE(controller->bidButton->activeSelf());
    EXPECT_EQ(controller->callouts, 1) << "NextBid(0) calls out the same amount again";

    // A bid during that call-out leaves one call-out loop, not two.
    ASSERT_TRUE(Press("GameController.BidBtnPress"));
    // Both owners are counted. If the offers had started NextBid on themselves, the bid could not
    // have stopped it and the second count would be 1.
    EXPECT_EQ(engine->routines.CountFor(controller), 1u);
    EXPECT_EQ(engine->routines.CountFor(offers), 0u);
    // The bid's loop calls out at 0.5 s and at 3.5 s, which takes the count from 1 to 3. The
    // earlier loop, had it survived, would have added a call-out about 3 s after its first and
    // made it 4.
    Wait(3.6);
    EXPECT_EQ(controller->callouts, 3);
}

TEST_F(RewardOffers, AVideoThatFailsShowsTheNotAvailablePopup) {
    // With both primary formats empty the request falls to the fallback, and that one fails to
    // show.
    Auction({{"fillRewarded", false}, {"fillRewardedInterstitial", false}, {"end", "failed"}});
    OutOfFunds();
    Frames(2);
    EXPECT_FALSE(Shown("videoAdPopUp"));
    EXPECT_TRUE(Shown("RewardedVideoNotAvailablePopUp"));
    ASSERT_TRUE(Press("RewardedVideoScript.OKBtnForRewardedPopups"));
    EXPECT_FALSE(Shown("RewardedVideoNotAvailablePopUp"));
    // Closing the popup does not bring the bid button back; the pass button is animated instead.
    EXPECT_FALSE(controller->bidButton->activeSelf());
    auto* pass = controller->passButton->GetComponent<Animation>();
    EXPECT_EQ(pass->clip(), "BidBtnAnim");
    EXPECT_TRUE(pass->isPlaying());
    // Longer than the 1.5 s a payout takes, so one still on its way would be seen.
    Wait(2);
    EXPECT_EQ(Pref(keys::TotalAmount), 40);
}

TEST_F(RewardOffers, ASkippedFallbackVideoStillPays) {
    Auction({{"fillRewarded", false}, {"fillRewardedInterstitial", false}, {"end", "skipped"}});
    OutOfFunds();
    Frames(1);
    EXPECT_EQ(Showing(), "Fallback");
    // Covers the video and the 1.5 s that follow its close.
    Wait(3);
    EXPECT_EQ(Pref(keys::TotalAmount), 140);
}

TEST_F(RewardOffers, WithoutNetworkNoRequestIsMadeAndDecliningPointsAtThePassButton) {
    Auction();
    Run("net none");
    // The helper also accepts the offer, and that press is what meets the missing network and
    // swaps the question for the popup.
    OutOfFunds();
    EXPECT_FALSE(Shown("videoAdPopUp"));
    EXPECT_TRUE(Shown("NoInternetPopUpReward"));
    Frames(2);
    EXPECT_EQ(Showing(), "");
    ASSERT_TRUE(Press("RewardedVideoScript.OKBtnForRewardedPopups"));
    EXPECT_FALSE(Shown("NoInternetPopUpReward"));

    ASSERT_TRUE(Press("RewardedVideoScript.VideoAdForReward"));
    ASSERT_TRUE(Press("RewardedVideoScript.NoPressed"));
    EXPECT_FALSE(Shown("videoAdPopUp"));
    EXPECT_EQ(controller->passButton->GetComponent<Animation>()->clip(), "BidBtnAnim");
}

TEST_F(RewardOffers, TheBetterProfitComesAtTheEndOfTheFirstFrameTheGameRunsAfterTheReward) {
    Auction({{"end", "completed"}});  // the reward at 3 s, the close at 5 s
    ASSERT_TRUE(Press("RewardedVideoScript.VideoAdForProfit"));
    Wait(3.1);
    EXPECT_EQ(panel->bestProfit, 0) << "the game is paused under the video";
    // Now at 4.95 s, just short of the close at 5 s; the next wait ends at 5.05 s. The profit is
    // there by then, so this offer has no 1.5 s delay like the cash ones.
    Wait(1.85);
    EXPECT_EQ(Showing(), "Rewarded");
    EXPECT_EQ(panel->bestProfit, 0);
    Wait(0.1);
    EXPECT_EQ(Showing(), "");
    EXPECT_EQ(panel->bestProfit, 1);
    // The profit must be granted once only, not again on later frames.
    Wait(3);
    EXPECT_EQ(panel->bestProfit, 1);
}

TEST_F(RewardOffers, AResultAfterTheSceneClosedIsIgnored) {
    Auction();
    OutOfFunds();
    // The load takes the offers away with their scene while the video keeps running in the ad
    // manager. The fixture's pointers are stale from here on, so the checks use only the log and
    // the wallet.
    engine->LoadSceneNow("Stage");
    Wait(3.1);  // the reward is earned with its offer gone
    Close();
    Wait(2);
    EXPECT_TRUE(LogHas("Rewarded video success arrived with nothing waiting for it"));
    EXPECT_EQ(Pref(keys::TotalAmount), 40);
}

TEST_F(RewardOffers, VideoButtonsHiddenByTheirKeyAndTheNoInternetOkChecksItsIndex) {
    Auction();
    GameObject* watched = Button("VideoBtnA");
    GameObject* fresh = Button("VideoBtnB");
    // The key is the button object's own name. The value 1 hides the button, while 2 leaves it
    // visible.
    SetPref("VideoBtnA", 1);
    SetPref("VideoBtnB", 2);
    Scene& scene = *engine->activeScene();
    auto* second = scene.CreateRoot("MoreOffers")->AddComponent<RewardedVideoScript>();
    // The list and the keys are set before the frame below, in which the script starts and hides
    // the buttons.
    second->videoAdButton = {watched, fresh};
    second->NoInternetPopUp = scene.CreateRoot("NoInternet");
    Frames(1);
    EXPECT_FALSE(watched->activeSelf());
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_EQ(RewardedVideoScript::instance, second) << "the one that started last";

    // The press stores the index and the OK brings back the button at that index, here the hidden
    // one at 0.
    second->VideoAdButtonPressed(0);
    second->OKButtonPressedForNoInternet();
    EXPECT_TRUE(watched->activeSelf());
    // The list holds two buttons, so only 0 and 1 are valid. Index 5 is logged instead of being
    // used to reach into the list.
    second->VideoAdButtonPressed(5);
    second->OKButtonPressedForNoInternet();
    EXPECT_TRUE(LogHas("no video button 5"));
}

TEST_F(RewardOffers, TheFreeCashOnTheSelectionScreen) {
    StartLoaded("Stage");
    Scene& scene = *engine->activeScene();
    scene.CreateRoot("Canvas");
    auto* selection = scene.CreateRoot("SelectionController")->AddComponent<SelectionScene>();
    selection->TotalAmountValue = scene.CreateRoot("Wallet")->AddComponent<Text>();
    selection->RewardCashParticles = scene.CreateRoot("Coins")->AddComponent<ParticleEffect>();
    Button("FreeCash");
    SceneKit kit(scene, "rewardOffers.json");
    AddRewardOffers(kit, {{"FreeCash", "VideoAdForSelectionScene"}});
    Frames(1);
    // Leaves room for 47 below the largest int, so adding 100 would overflow; the wallet stops at
    // 2147483647 instead.
    SetPref(keys::TotalAmount, 2147483600);

    ASSERT_TRUE(Press("RewardedVideoScript.VideoAdForSelectionScene"));
    ASSERT_TRUE(Press("RewardedVideoScript.YesPlayRewardSelectionScene"));
    Wait(3.05);
    EXPECT_EQ(selection->RewardCashParticles->playCount, 1);
    Close();
    Wait(1.5);
    EXPECT_EQ(Pref(keys::TotalAmount), 2147483647) << "the wallet saturates";
    EXPECT_EQ(selection->TotalAmountValue->text, "$2147483647");
    // This scene has no auction controller, so the whole payout above ran with that reference
    // null.
    EXPECT_EQ(Get("RewardedVideoScript.gameController"), Json(nullptr));
}

}  // namespace
}  // namespace sb::test
