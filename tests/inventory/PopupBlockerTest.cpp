// Every popup and hint on screen takes the taps meant for what lies beneath it: a tap at the
// drawn centre of any button outside the popup (the take-to-inventory panel's buttons under its
// hint, the settings button under the rewarded-video offer, …) reaches the popup's blocker, not
// the button. Checked through the hit rule the window and the browser share.
#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "frontends/common/SceneWalk.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

struct PopupCase {
    const char* scene;
    const char* popup;
    std::vector<const char*> alsoShown;  // what lies under it in play
};

bool Within(const GameObject* object, const GameObject* ancestor) {
    for (; object; object = object->parent())
        if (object == ancestor) return true;
    return false;
}

class PopupBlocker : public GameFixture {};

TEST_F(PopupBlocker, APopupOnScreenTakesTheTapsMeantForTheButtonsBeneathIt) {
    const PopupCase cases[] = {
        {"GamePlay1", "Canvas/Hint1", {}},
        // "Tick the items you want to keep" over the panel, whose buttons peek out below it.
        {"GamePlay1", "Canvas/Hint2", {"Canvas/TakeInventoryPanal"}},
        {"GamePlay1", "Canvas/Hint3", {"Canvas/FinalScorePanal"}},
        {"GamePlay1", "Canvas/Hint4", {"Canvas/BidUiPanal"}},
        {"GamePlay1", "Canvas/BidBoardLayer/LostPanel", {}},
        {"GamePlay1", "Canvas/TakeInventoryPanal/Content/ProfitPanal", {"Canvas/TakeInventoryPanal"}},
        {"GamePlay1", "Canvas/RewardOffers/videoAdPopUp", {"Canvas/BidUiPanal"}},
        {"GamePlay1", "Canvas/RewardOffers/NoInternetPopUpReward", {}},
        {"GamePlay1", "Canvas/RewardOffers/NoInternetPopUp", {}},
        {"GamePlay1", "Canvas/RewardOffers/RewardedVideoNotAvailablePopUp", {}},
        {"GamePlay1", "Canvas/RewardOffers/VideoNotAvailablePopUpReward", {}},
        {"SelectionScene", "Canvas/RewardOffers/videoAdPopUp", {}},
        {"Inventory", "Canvas/HintCharacter", {}},
        {"PawnShop", "Canvas/HintCharacter", {}},
        {"PawnShop", "Canvas/Hint2Character", {}},
        {"PawnShop", "Canvas/Hint3Character", {}},
        {"MainMenu", "Canvas/HintCharacter", {}},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.popup);
        MakeEngine(3);
        for (const char* key : {keys::GameFirstTimePlay, keys::TutorialIndication}) SetPref(key, 1);
        SetPref(keys::TotalAmount, 5000);
        SetPref(keys::LockAuction(1), 1);
        Start(c.scene, 3);
        Frames(30);
        for (const char* path : c.alsoShown) {
            GameObject* under = engine->activeScene()->Find(path);
            ASSERT_TRUE(under) << path;
            under->SetActive(true);
        }
        Frames(1);  // what was shown starts (and hides its own popups) before the popup shows
        GameObject* popup = engine->activeScene()->Find(c.popup);
        ASSERT_TRUE(popup);
        popup->SetActive(true);
        Frames(1);

        SceneWalk walk;
        walk.Draw(*engine, {}, nullptr);
        int covered = 0;
        for (const HitTarget& t : walk.Targets()) {
            if (t.kind != HitTarget::Kind::Button || !t.object || t.object->scene() == &engine->Survivors() ||
                Within(t.object, popup))
                continue;
            const float x = (t.left + t.right) / 2, y = (t.top + t.bottom) / 2;
            if (x < 0 || x > 1280 || y < 0 || y > 720) continue;  // scrolled out of sight: no one taps it
            ++covered;
            const HitTarget* hit = walk.TargetAt(*engine, x, y);
            EXPECT_TRUE(!hit || Within(hit->object, popup))
                << t.object->Path() << " is reached through the popup (by " << (hit ? hit->object->Path() : "") << ")";
        }
        EXPECT_GT(covered, 0) << "the scene has buttons under the popup";
    }
}

}  // namespace
}  // namespace sb::test
