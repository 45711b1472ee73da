// The game's moments reach the analytics file in the order the players make them: the main
// menu's play button, the selection of an auction, and the auction's start.
#include "analytics/AnalyticsEvents.h"
#include "core/PrefKeys.h"
#include "platform/engine/ReflectionJson.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

class AnalyticsCallersTest : public GameFixture {
protected:
    // The events written since `from`, by kind and name only where parameters do not matter.
    std::vector<Json> EventsSince(size_t from) {
        const auto all = WrittenEvents(dataDir);
        return from < all.size() ? std::vector<Json>(all.begin() + static_cast<long>(from), all.end())
                                 : std::vector<Json>{};
    }
};

TEST_F(AnalyticsCallersTest, EnteringAuctionThreeFromTheSelectionScreen) {
    MakeEngine();
    SetPref(keys::GameFirstTimePlay, 1);
    SetPref(keys::TutorialIndication, 1);
    SetPref(keys::TotalAmount, 100000);
    for (int n = 0; n <= 3; ++n) SetPref(keys::LockAuction(n), 1);
    Start("SelectionScene");
    Frames(2);
    const size_t before = WrittenEvents(dataDir).size();

    Run("press SelectionScene.LevelBtnPress 3\nwait 9");
    ASSERT_EQ(SceneName(), "GamePlay4");
    EXPECT_EQ(Get("GameManager.LevelNumber"), 3);
    const auto events = EventsSince(before);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], Event("custom", "SelectionScene", Json{{"Number", "Auction_3"}, {"Status", "Selected"}}));
    // Only the loading scene lies between; the auction's start reports progression first.
    EXPECT_EQ(events[1], Event("progression", "Started", Json{{"environment", "Auction"}, {"stage", "Auction_3"}}));
    EXPECT_EQ(events[2], Event("custom", "Auction", Json{{"Number", "Auction_3"}, {"Status", "Started"}}));
}

TEST_F(AnalyticsCallersTest, ThePlayButtonOfTheMainMenu) {
    MakeEngine();
    SetPref(keys::GameFirstTimePlay, 1);
    Start("MainMenu");
    Frames(2);
    const size_t before = WrittenEvents(dataDir).size();
    Run("press MainMenu.PlayBtn");
    const auto events = EventsSince(before);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], Event("custom", "PlayBtnPressed"));
}

}  // namespace
}  // namespace sb::test
