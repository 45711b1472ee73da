// The storage unit opening and the customers' walk: they run by themselves from the scene's start.
#include "auction/BlinkEffect.h"
#include "auction/CharactersStop.h"
#include "auction/LockCutterAnimationController.h"
#include "auction/LockWorking.h"
#include "auction/StageUnits.h"
#include "core/SoundManager.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/ui/Image.h"
#include "scenes/SceneKit.h"
#include "tests/auction/AuctionFixture.h"

namespace sb::test {
namespace {

// Checks what the stage does with no input from the player, by stepping game time and reading
// positions, clips and triggers between the steps. The lock tests build a small scene of their own
// and run it with and without the relay component, to show that the shutter depends on the relayed
// cut. The customer test uses a full auction scene and follows one customer who walks in and one
// who already stands in place. The waits add up, so changing one moves every later check, and
// timeScale is set to 0 to show that nothing advances while the game is frozen.
class LockCutting : public GameFixture, public ::testing::WithParamInterface<bool> {
protected:
    // A unit with padlock, cutter and shutter; the cutter relays its clip's events only when it
    // carries the relay.
    void StartUnit(bool relay) {
        MakeEngine();
        engine->RegisterScene("Unit", [relay](Scene& s) {
            SceneKit(s, "scenes/Auction.json").AddSoundManager();
            GameObject* unit = s.CreateRoot("Unit");
            auto* lock = unit->AddComponent<LockWorking>();
            lock->LockObject = unit->CreateChild("Padlock");
            lock->LockObject->AddComponent<Animation>();
            lock->LockCutter = unit->CreateChild("Cutter");
            lock->LockCutter->AddComponent<Animation>();
            if (relay) lock->LockCutter->AddComponent<LockCutterAnimationController>();
            lock->Shutter = unit->CreateChild("Shutter");
        });
        Start("Unit");
        // The lock inside the scene builder is a local of the lambda, which captures only relay.
        // The member is filled here, from the loaded scene, and stays null until then.
        lock = engine->FindObjectOfType<LockWorking>();
    }
    Animation* Clip(GameObject* o) { return o->GetComponent<Animation>(); }
    LockWorking* lock = nullptr;
};

TEST_P(LockCutting, TheUnitOpensOnlyWhenTheCuttingClipCuts) {
    const bool relay = GetParam();
    StartUnit(relay);
    engine->timeScale = 0;  // frozen (settings open): nothing moves
    Wait(3);
    EXPECT_EQ(lock->LockCutter->transform.localEulerAngles.z, 0.f);
    engine->timeScale = 1;
    // The time counts from the unfreezing: the 3 s spent frozen used up none of the first wait.
    // The last 0.05 s is a margin of three frames at 60 a second.
    Wait(1.05);  // 0.5 s wait, 0.5 s swing onto the lock
    EXPECT_NEAR(lock->LockCutter->transform.localEulerAngles.z, 90.f, 0.01f);
    EXPECT_EQ(lock->LockCutter->transform.localPosition, stage::ToPixels(LockWorking::kCutterOnLock));
    EXPECT_EQ(Clip(lock->LockCutter)->clip(), "LockCuttingAnim");
    Wait(3);
    // One check for both parameters: the padlock's clip must be LockAnim with the relay and must
    // not be without it.
    EXPECT_EQ(Clip(lock->LockObject)->clip() == "LockAnim", relay);
    const Vec3 shutter = lock->Shutter->transform.localPosition;
    if (relay) {
        EXPECT_EQ(shutter, stage::ToPixels(LockWorking::kShutterUp));
        EXPECT_EQ(lock->LockCutter->transform.localPosition, stage::ToPixels(LockWorking::kCutterAway));
        EXPECT_NEAR(lock->LockCutter->transform.localEulerAngles.z, 0.f, 0.01f);
        AudioSource* effects = SoundManager::instance->effectSource;
        EXPECT_EQ(effects->oneShotCount, 2);  // the cut, then the shutter
        EXPECT_EQ(effects->lastOneShot, SoundManager::instance->ShopShutterOpenSound);
    } else {
        // StartUnit gives the shutter no position, so zero means it has never moved.
        EXPECT_EQ(shutter, Vec3{});
    }
}

INSTANTIATE_TEST_SUITE_P(Relay, LockCutting, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithCut" : "WithoutCut"; });

class Actors : public AuctionFixture {};

TEST_F(Actors, CustomersArriveAfterThreeSecondsAndEyesBlink) {
    Json content = ReadFixture("small.json");
    content["customers"][0]["from"] = {-760, -190};  // walks in; the others start where they stop
    StartAuction(content, 1000, 1);
    GameObject* walker = gc().CustomerBidPopup[0]->parent();
    GameObject* stander = gc().CustomerBidPopup[2]->parent();
    Wait(1.5 + 1.0 / 60);
    // Half of the 3 s walk should cover half the way, to x = -652.5. The whole way is 215 pixels,
    // about 1.2 a frame, so the tolerance of 2 allows for one frame more or less.
    EXPECT_NEAR(walker->position().x, (-760.f + -545.f) / 2, 2.f);
    // This brings the clock to about 2.92 s, just short of the arrival, and the 0.2 s wait further
    // down takes it past 3 s. The customer who does not walk is held to the same moment, so
    // arrival goes by time and not by distance.
    Wait(1.4);
    for (GameObject* c : {walker, stander}) {
        EXPECT_EQ(c->GetComponent<Animator>()->triggerCount, 0);
        EXPECT_FALSE(c->Find("Board")->GetComponent<Animation>()->isPlaying());
    }
    Wait(0.2);
    for (GameObject* c : {walker, stander}) {
        EXPECT_EQ(c->GetComponent<Animator>()->lastTrigger, "Arrive");
        EXPECT_EQ(c->Find("Board")->GetComponent<Animation>()->clip(), "BoardShowAnim");
    }
    EXPECT_EQ(walker->position(), (Vec3{-545, -190, 0}));

    // Each blink phase lasts 0.1 s plus 0.1 to 1 s.
    Image* eye = walker->Find("Eye")->GetComponent<Image>();
    int toggles = 0;
    int frames = 0;
    bool last = eye->enabled;
    for (int f = 0; f < 60 * 20; ++f) {
        Frames(1);
        ++frames;
        if (eye->enabled != last) {
            // The first toggle ends a phase that had begun before the counting did, so its length
            // says nothing and is skipped.
            if (toggles > 0) {
                // The shortest phase, 0.2 s, is 12 frames and the longest, 1.1 s, is 66; one more
                // is allowed for rounding up to a whole frame.
                EXPECT_GE(frames, 12);
                EXPECT_LE(frames, 67);
            }
            ++toggles;
            frames = 0;
            last = eye->enabled;
        }
    }
    EXPECT_GE(toggles, 15);

    // Blinking runs on game time: none while the game is frozen, five times as many at 5x.
    const struct {
        float timeScale;
        // At 5x the 600 frames are 50 s of game time. Phases of 1.1 s would give about 45 toggles,
        // and phases of 0.2 s, which take at least 3 whole frames each, at most 200.
        int fewest, most;
    } scales[] = {{0, 0, 0}, {5, 40, 200}};
    for (const auto& s : scales) {
        SCOPED_TRACE(s.timeScale);
        engine->timeScale = s.timeScale;
        int n = 0;
        last = eye->enabled;
        for (int f = 0; f < 60 * 10; ++f) {
            Frames(1);
            // The comma keeps both the count and the update of last under the if.
            if (eye->enabled != last) ++n, last = eye->enabled;
        }
        EXPECT_GE(n, s.fewest);
        EXPECT_LE(n, s.most);
    }
    engine->timeScale = 1;
}

}  // namespace
}  // namespace sb::test
