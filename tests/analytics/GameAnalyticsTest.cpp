/*
 * Drives the analytics reporter in a running engine and compares what reaches the events file with
 * the exact events expected. The fixture starts the loading scene when no engine exists, hands out
 * the surviving reporter instance and reads the file back without its time and session members.
 * The file grows through a test, so a check either counts from a remembered size or relies on
 * nothing having been written before. The tests cover the events of the operations, the name used
 * for level events, a report made before the first frame, and calls by operation name.
 */
#include "analytics/GameAnalytics.h"

#include <functional>

#include "analytics/AnalyticsEvents.h"
#include "platform/engine/ReflectionJson.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

class GameAnalyticsTest : public GameFixture {
protected:
    // The run a returning player starts: the single instances, then an auction scene directly.
    GameAnalytics& Reporter() {
        // The loading scene reports nothing of its own, so every event seen is the test's.
        if (!engine) Start("LoadingScene");
        // A non-fatal check, because a fatal one returns without a value and so does not compile
        // in a function that returns a reference.
        EXPECT_NE(GameAnalytics::instance, nullptr);
        return *GameAnalytics::instance;
    }
    // Reads the whole file again at each call, so the result holds everything written since the
    // test began and not just the latest events.
    std::vector<Json> Events() { return WrittenEvents(dataDir); }
};

// Builds the parameters as JSON text values, so a number must be given as the text that is
// written, such as "5.99". Starting from an object keeps an empty list equal to {} and not to
// null.
Json P(std::initializer_list<std::pair<const char*, const char*>> params) {
    Json j = Json::object();
    for (const auto& [k, v] : params) j[k] = v;
    return j;
}

// Runs the operations one after the other on a single reporter and checks for each the slice of
// the file that it added. Kind, name, parameters and order must all match.
TEST_F(GameAnalyticsTest, EachOperationSendsItsEventsInOrder) {
    const char* fallback = GameAnalytics::kFallbackProvider;
    // In the rows marked (mode) the first argument takes the place of the environment and the
    // level text moves down one step. LevelStarted("Auction_3") gives environment Auction and
    // stage Auction_3, while LevelStarted("Easy", "Auction_0") gives environment Easy, stage
    // Auction and value Auction_0, and its custom event gains a Mode.
    const struct {
        const char* what;
        std::function<void(GameAnalytics&)> call;
        std::vector<Json> events;
    } table[] = {
        {"PlayBtnPress", [](auto& a) { a.PlayBtnPress(); }, {Event("custom", "PlayBtnPressed")}},
        {"RateUs", [](auto& a) { a.RateUs(); }, {Event("custom", "RateUsBtnPressed")}},
        {"RateUs(scene)", [](auto& a) { a.RateUs("MainMenu"); }, {Event("custom", "MainMenu_RateUsBtnPressed")}},
        {"ApplicationQuit", [](auto& a) { a.ApplicationQuit("PawnShop"); }, {Event("custom", "PawnShop_GameQuit")}},
        {"ExtraCustomEvent", [](auto& a) { a.ExtraCustomEvent("Anything"); }, {Event("custom", "Anything")}},
        {"LevelStarted",
         [](auto& a) { a.LevelStarted("Auction_3"); },
         {Event("progression", "Started", P({{"environment", "Auction"}, {"stage", "Auction_3"}})),
          Event("custom", "Auction", P({{"Number", "Auction_3"}, {"Status", "Started"}}))}},
        {"LevelStarted(mode)",
         [](auto& a) { a.LevelStarted("Easy", "Auction_0"); },
         {Event("progression", "Started", P({{"environment", "Easy"}, {"stage", "Auction"}, {"value", "Auction_0"}})),
          Event("custom", "Auction", P({{"Mode", "Easy"}, {"Number", "Auction_0"}, {"Status", "Started"}}))}},
        {"LevelSelection",
         [](auto& a) { a.LevelSelection("Auction_3"); },
         {Event("custom", "SelectionScene", P({{"Number", "Auction_3"}, {"Status", "Selected"}}))}},
        {"LevelCompleted",
         [](auto& a) { a.LevelCompleted("Auction_14"); },
         {Event("progression", "Completed", P({{"environment", "Auction"}, {"stage", "Auction_14"}})),
          Event("custom", "Auction", P({{"Number", "Auction_14"}, {"Status", "Completed"}}))}},
        {"LevelCompleted(mode)",
         [](auto& a) { a.LevelCompleted("Easy", "Auction_1"); },
         {Event("progression", "Completed", P({{"environment", "Easy"}, {"stage", "Auction"}, {"value", "Auction_1"}})),
          Event("custom", "Auction", P({{"Mode", "Easy"}, {"Number", "Auction_1"}, {"Status", "Completed"}}))}},
        {"LevelFailed",
         [](auto& a) { a.LevelFailed("Auction_2"); },
         {Event("progression", "Failed", P({{"environment", "Auction"}, {"stage", "Auction_2"}})),
          Event("custom", "Auction", P({{"Number", "Auction_2"}, {"Status", "Failed"}}))}},
        {"LevelFailed(mode)",
         [](auto& a) { a.LevelFailed("Easy", "Auction_2"); },
         {Event("progression", "Failed", P({{"environment", "Easy"}, {"stage", "Auction"}, {"value", "Auction_2"}})),
          Event("custom", "Auction", P({{"Mode", "Easy"}, {"Number", "Auction_2"}, {"Status", "Failed"}}))}},
        {"LevelRestarted",
         [](auto& a) { a.LevelRestarted("Auction_5"); },
         {Event("custom", "Auction", P({{"Number", "Auction_5"}, {"Status", "Restarted"}}))}},
        {"LevelRestarted(mode)",
         [](auto& a) { a.LevelRestarted("Easy", "Auction_5"); },
         {Event("custom", "Auction", P({{"Mode", "Easy"}, {"Number", "Auction_5"}, {"Status", "Restarted"}}))}},
        {"AdmobOpenAppShown", [](auto& a) { a.AdmobOpenAppShown(); }, {Event("custom", "Admob_OpenApp_Displayed")}},
        {"ApplovinOpenApShown",
         [](auto& a) { a.ApplovinOpenApShown(); },
         {Event("custom", "Applovin_OpenApp_Displayed")}},
        {"AdmobIntersititalShown",
         [](auto& a) { a.AdmobIntersititalShown("Loading"); },
         {Event("ad", "Interstitial", P({{"location", "Loading"}, {"adId", "0"}, {"provider", "Admob"}}))}},
        {"AdmobIntersititalShown(unit)",
         [](auto& a) { a.AdmobIntersititalShown("Loading", "unit-7"); },
         {Event("ad", "Interstitial", P({{"location", "Loading"}, {"adId", "unit-7"}, {"provider", "Admob"}}))}},
        {"FallbackIntersititalShown",
         [](auto& a) { a.FallbackIntersititalShown("Loading"); },
         {Event("ad", "Interstitial", P({{"location", "Loading"}, {"adId", "0"}, {"provider", fallback}}))}},
        {"ApplovinIntersititalShown",
         [](auto& a) { a.ApplovinIntersititalShown("Loading"); },
         {Event("ad", "Interstitial", P({{"location", "Loading"}, {"adId", "0"}, {"provider", "Applovin"}}))}},
        {"AdmobRewardedShown",
         [](auto& a) { a.AdmobRewardedShown("Shop"); },
         {Event("ad", "Reward", P({{"location", "Shop"}, {"adId", "0"}, {"provider", "Admob"}}))}},
        {"AdmobRewardedShown(type)",
         [](auto& a) { a.AdmobRewardedShown("Shop", "RewardedInterstitial"); },
         {Event("ad", "Reward", P({{"location", "Shop"}, {"adId", "RewardedInterstitial"}, {"provider", "Admob"}}))}},
        {"FallbackRewardedShown",
         [](auto& a) { a.FallbackRewardedShown("Shop"); },
         {Event("ad", "Reward", P({{"location", "Shop"}, {"adId", "0"}, {"provider", fallback}}))}},
        {"ApplovinRewardedShown",
         [](auto& a) { a.ApplovinRewardedShown("Shop"); },
         {Event("ad", "Reward", P({{"location", "Shop"}, {"adId", "0"}, {"provider", "Applovin"}}))}},
        {"IAPTrackingEvent",
         [](auto& a) { a.IAPTrackingEvent(); },
         {Event(
             "purchase", "currencyPack01",
             P({{"store", "Apple App Store"}, {"currency", "USD"}, {"amount", "5.99"}, {"category", "Currencies"}}))}},
    };
    // Fetched before the loop because this call starts the engine; the sizes taken below then
    // count from a running game.
    GameAnalytics& reporter = Reporter();
    std::vector<Json> expected;
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        // Remembers where this row's events begin. The first five rows write one event each, so
        // the LevelStarted row finds 5 and must leave 7.
        const size_t before = Events().size();
        row.call(reporter);
        const auto all = Events();
        // Fatal, since the slice below starts at `before` and is only meaningful when the count is
        // right. It catches an extra event as well as a missing one, and ends the test at the row
        // named by the trace.
        ASSERT_EQ(all.size(), before + row.events.size());
        EXPECT_EQ(std::vector<Json>(all.begin() + static_cast<long>(before), all.end()), row.events);
    }
    // The rows above compare the provider with the constant itself and would pass with any text,
    // so the text that goes into the file is pinned here.
    EXPECT_STREQ(fallback, "SandboxFallback");
}

// Level events take their name from the game type, while the selection event keeps the name
// SelectionScene for both types.
TEST_F(GameAnalyticsTest, TheGameTypeChoosesTheLevelEventNameButNotTheSelectionEvent) {
    GameAnalytics& reporter = Reporter();
    EXPECT_EQ(Get("GameAnalytics.gameType"), "Game2D");
    EXPECT_EQ(Get("GameAnalytics.eventName"), "Auction");

    // Changing the field is not enough for the reports below: the name is a separate field, and it
    // has to follow the type before LevelStarted uses it.
    reporter.gameType = GameType::Game3D;
    Frames(1);  // its start step sets the name again
    EXPECT_EQ(Get("GameAnalytics.eventName"), "Level");
    reporter.LevelStarted("Level_1");
    reporter.LevelSelection("Level_1");
    const auto events = Events();
    // LevelStarted writes a progression and a custom event, and LevelSelection one more, which
    // puts the selection at index 2.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], Event("progression", "Started", P({{"environment", "Level"}, {"stage", "Level_1"}})));
    EXPECT_EQ(events[1]["name"], "Level");
    EXPECT_EQ(events[2]["name"], "SelectionScene");
}

// A scene entered directly starts before the surviving reporter does, so its first level event
// must already carry the name.
TEST_F(GameAnalyticsTest, AReportFromTheFirstFrameOfADirectlyEnteredSceneIsNamed) {
    // No frame may be run between this start and the report. A frame would let the reporter's
    // start step set the name, and the test would no longer cover the early report.
    Start("GamePlay4");
    ASSERT_NE(GameAnalytics::instance, nullptr);
    GameAnalytics::instance->LevelStarted("Auction_3");
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["parameters"]["environment"], "Auction");
    EXPECT_EQ(events[1]["name"], "Auction");
}

// Calls operations through their names in text form, one with an argument and one with an empty
// list, and checks that they write the same events as direct calls. When a call returns false, the
// text left in `error` is printed with the failure.
TEST_F(GameAnalyticsTest, OperationsCanBeCalledByName) {
    Reporter();
    Frames(1);
    std::string error;
    const std::vector<Arg> args{std::string("Auction_3")};
    ASSERT_TRUE(GameAnalytics::instance->CallOperation("LevelSelection", args, error)) << error;
    ASSERT_TRUE(GameAnalytics::instance->CallOperation("PlayBtnPress", {}, error)) << error;
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "SelectionScene");
    EXPECT_EQ(events[1]["name"], "PlayBtnPressed");
}

}  // namespace
}  // namespace sb::test
