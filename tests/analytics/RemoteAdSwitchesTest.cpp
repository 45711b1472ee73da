/*
 * Checks how the remote texts turn the five ad switches on and off, and when the switches ask for
 * those texts. Some tests write a configuration file and run the local service from end to end;
 * others replace the engine's service with a recording one whose answers the test can delay,
 * withhold or give by hand. Time is the game clock moved by Wait and Frames, so the expected
 * moments are exact to about a frame. The values arrive once per launch, which is why loops over
 * several cases rebuild the fixture for each case.
 */
#include "analytics/RemoteAdSwitches.h"

#include "analytics/GameAnalytics.h"
#include "core/SceneNames.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/storage/Files.h"
#include "scenes/SceneKit.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

// An analytics service that records what the switches ask of it, on the game clock.
class RecordingService final : public AnalyticsService {
public:
    // Counts every request, also those that do not succeed; the service becomes ready here only
    // when the test has set initialiseAtOnce.
    void Initialize() override {
        ++initialiseRequests;
        if (initialiseAtOnce) initialized = true;
    }
    bool IsInitialized() const override { return initialized; }
    void CustomEvent(std::string_view, const EventParameters&) override {}
    void ProgressionEvent(ProgressionStatus, std::string_view, std::string_view,
                          std::optional<std::string_view>) override {}
    void AdEvent(AdType, std::string_view, std::string_view, std::string_view) override {}
    void PurchaseEvent(std::string_view, std::string_view, float, std::string_view, std::string_view) override {}
    // Notes the time of the request, then answers as answerAfter says. With 1.0, a request at 2 s
    // is answered by the first Poll at or after 3 s. With a negative value the completion is kept,
    // so a test can call it later.
    void UpdateRemoteConfig(std::function<void()> completion) override {
        requests.push_back(Engine::Get().time);
        if (answerAfter == 0)
            completion();
        else if (answerAfter > 0)
            waiting.push_back({Engine::Get().time + answerAfter, std::move(completion)});
        else
            unanswered.push_back(std::move(completion));
    }
    // A key without an entry gives the caller's fallback. The reads are counted so that a test can
    // prove that none took place, and the counter is mutable because this method is const.
    std::string RemoteValue(std::string_view key, std::string_view fallback) const override {
        ++valueReads;
        auto it = values.find(std::string(key));
        return it == values.end() ? std::string(fallback) : it->second;
    }
    // Runs the completions that are due. The index stays in place after an erase, because the next
    // entry has moved into that position.
    void Poll() override {
        for (size_t i = 0; i < waiting.size();) {
            if (waiting[i].first > Engine::Get().time) {
                ++i;
                continue;
            }
            // Moved out and erased before the call: a completion that makes a new request would
            // add to this vector while its own entry was still in use.
            auto completion = std::move(waiting[i].second);
            waiting.erase(waiting.begin() + static_cast<long>(i));
            completion();
        }
    }

    // Ready from the start, so a test that is not about initialising goes straight to the
    // configuration requests.
    bool initialized = true;
    bool initialiseAtOnce = false;
    double answerAfter = -1;  // seconds to a completion; 0 at once; negative never
    int initialiseRequests = 0;
    mutable int valueReads = 0;
    std::vector<double> requests;  // game times of the remote configuration requests
    std::vector<std::pair<double, std::function<void()>>> waiting;
    // Completions held back, oldest first: front() belongs to the first request and back() to the
    // latest.
    std::vector<std::function<void()>> unanswered;
    std::map<std::string, std::string> values;
};

class RemoteAdSwitchesTest : public GameFixture {
protected:
    // Must be called before Start, so that the scene's objects meet this service from their first
    // frame. The engine owns the service; the returned reference stays valid until the engine or
    // its analytics member is replaced.
    RecordingService& UseRecordingService() {
        if (!engine) MakeEngine();
        auto owned = std::make_unique<RecordingService>();
        RecordingService& service = *owned;
        engine->analytics = std::move(owned);
        return service;
    }
    void Net(bool on) {
        engine->device.SetReachability(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                          : NetworkReachability::NotReachable);
    }
    void RemoteConfig(const std::string& text) {
        ASSERT_TRUE(files::WriteText(dataDir / LocalAnalyticsService::kRemoteConfigFile, text));
    }
    RemoteAdSwitches& Switches() {
        EXPECT_NE(RemoteAdSwitches::instance, nullptr);
        return *RemoteAdSwitches::instance;
    }
    // The order here is the order of the keys in the first test, so position k belongs to key k
    // there.
    std::vector<bool> States() {
        const auto& s = Switches();
        return {s.ReturnBannerState(), s.ReturnBannerB2State(), s.ReturnCustomBannerState(),
                s.ReturnInterstitialState(), s.ReturnAppOpenState()};
    }
    // Counts the error lines in the log; each comparison adds 1 or 0.
    size_t Errors() {
        size_t n = 0;
        for (const auto& l : Log::Lines()) n += l.level == LogLevel::Error;
        return n;
    }
};

// Each key feeds its own switch, and only the exact text "true" leaves it on.
TEST_F(RemoteAdSwitchesTest, ASwitchIsOnExactlyWhenItsRemoteTextIsTrue) {
    const struct {
        const char* text;  // null: the key is missing
        bool on;
    } texts[] = {{"true", true},   {"TRUE", false}, {"True", false}, {"1", false},
                 {" true", false}, {"", false},     {nullptr, true}};
    const char* keys[] = {"bannerDisplay", "bannerDisplayB2", "customBannerDisplay", "interstitialDisplay",
                          "openAppDisplay"};
    // Five keys with seven texts make 35 separate launches.
    for (size_t k = 0; k < std::size(keys); ++k) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(keys[k]) + " = " + (t.text ? "\"" + std::string(t.text) + "\"" : "(missing)"));
            // A fresh fixture for each pair, because the values are read once per launch and the
            // configuration file of the previous pair must not carry over.
            TearDown();
            SetUp();
            Json config = Json::object();
            // The other four keys are set to "true", so a key wired to the wrong switch shows up
            // at the wrong position. For openAppDisplay with "TRUE", the expected states are four
            // times true and then false.
            for (const char* other : keys) config[other] = "true";
            if (t.text)
                config[keys[k]] = t.text;
            else
                config.erase(keys[k]);
            RemoteConfig(config.dump());
            MakeEngine();
            Net(true);
            Start("");
            // The request goes out at 2 s and is answered a second later. At 2.5 s the switches
            // still have their starting state, and at 3.5 s the values are in.
            Wait(2.5);
            EXPECT_EQ(States(), std::vector<bool>(5, true)) << "before the values arrive";
            Wait(1);
            ASSERT_TRUE(Switches().connectionBuild);
            std::vector<bool> expected(5, true);
            expected[k] = t.on;
            EXPECT_EQ(States(), expected);
        }
    }
}

TEST_F(RemoteAdSwitchesTest, TheConsoleShowsTheRemoteTexts) {
    RemoteConfig(R"({"interstitialDisplay": "TRUE"})");
    MakeEngine();
    Net(true);
    Start("");
    Wait(4);
    EXPECT_EQ(Get("RemoteAdSwitches.InterstitialHandler"), "TRUE");
    EXPECT_EQ(Get("RemoteAdSwitches.BannerHandler"), "true");
    EXPECT_EQ(Get("RemoteAdSwitches.connectionBuild"), true);
    EXPECT_FALSE(Switches().ReturnInterstitialState());
}

// The three contents are JSON that breaks off, a boolean beside a valid text, and a number. One
// unusable member discards the whole file: in the second content interstitialDisplay is a proper
// "false", yet its switch stays on.
TEST_F(RemoteAdSwitchesTest, AnUnusableRemoteFileLeavesEverySwitchOnWithOneError) {
    for (const char* bytes :
         {"{\"interstitialDisplay\": \"false\",", R"({"interstitialDisplay": "false", "openAppDisplay": false})",
          R"({"bannerDisplay": 0})"}) {
        SCOPED_TRACE(bytes);
        TearDown();
        SetUp();
        RemoteConfig(bytes);
        MakeEngine();
        Net(true);
        Start("");
        // Long enough for the request times 2, 19 and 36 s. The request completes even with a bad
        // file, so no repeat follows and the error is logged once.
        Wait(40);
        EXPECT_TRUE(Switches().connectionBuild);
        EXPECT_EQ(States(), std::vector<bool>(5, true));
        EXPECT_EQ(Errors(), 1u);
        EXPECT_TRUE(LogHas(LocalAnalyticsService::kRemoteConfigFile));
    }
}

TEST_F(RemoteAdSwitchesTest, TheRequestIsRepeatedEvery17SecondsUntilACompletion) {
    RecordingService& service = UseRecordingService();
    Start(scenes::MainMenu);
    Wait(60);
    // Requests fall at 2, 19, 36 and 53 s; the fifth would be due at 70 s, after this wait. The
    // service leaves them all open, as its answerAfter is negative by default.
    ASSERT_EQ(service.requests.size(), 4u);
    const double expected[] = {2, 19, 36, 53};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(service.requests[i], expected[i], 0.05) << i;
    EXPECT_EQ(States(), std::vector<bool>(5, true));

    // The fourth request is answered late; the values are read then and the requests end.
    service.values["openAppDisplay"] = "false";
    // Answers the request of 53 s at 60 s. Without this answer the next minute would bring
    // requests at 70, 87 and 104 s.
    service.unanswered.back()();
    Wait(60);
    EXPECT_EQ(service.requests.size(), 4u);
    EXPECT_EQ(States(), (std::vector<bool>{true, true, true, true, false}));

    // Values are read once per launch: an older request answered now changes nothing.
    service.values["bannerDisplay"] = "false";
    // This is the completion of the very first request, made at 2 s.
    service.unanswered.front()();
    EXPECT_TRUE(Switches().ReturnBannerState());
}

TEST_F(RemoteAdSwitchesTest, ACompletionBeforeTheWaitEndsStopsTheRequests) {
    // An answer within the request itself, one after a second, and one shortly before the wait for
    // an answer is over.
    for (double answerAfter : {0.0, 1.0, 14.9}) {
        SCOPED_TRACE(answerAfter);
        TearDown();
        SetUp();
        RecordingService& service = UseRecordingService();
        service.answerAfter = answerAfter;
        service.values["interstitialDisplay"] = "TRUE";
        Start(scenes::MainMenu);
        Wait(1.9);
        EXPECT_TRUE(Switches().ReturnInterstitialState());
        // Ends 0.1 s after the answer is due: 1.9 + 0.2 + 14.9 gives 17.0 s for the last case,
        // still ahead of the 19 s at which a second request would go out.
        Wait(0.2 + answerAfter);
        EXPECT_FALSE(Switches().ReturnInterstitialState());
        EXPECT_EQ(engine->routines.CountFor(&Switches()), 0u) << "the completion ends the waiting routine";
        Wait(80);
        EXPECT_EQ(service.requests.size(), 1u);
        EXPECT_FALSE(Switches().ReturnInterstitialState());
    }
}

TEST_F(RemoteAdSwitchesTest, InitialisingIsAskedEveryFrameOnlyWhileNeededAndReachable) {
    RecordingService& service = UseRecordingService();
    service.initialized = false;
    Net(false);
    Start(scenes::MainMenu);
    Wait(40);
    EXPECT_EQ(service.initialiseRequests, 1) << "the reporter's own request at its start only";
    EXPECT_TRUE(service.requests.empty()) << "no configuration request to a service that is not ready";

    Net(true);
    Frames(10);
    // The one request from the start plus one for each of the ten frames with a network.
    EXPECT_EQ(service.initialiseRequests, 11);
    service.initialiseAtOnce = true;
    Frames(10);
    // The first of these ten frames makes the twelfth request, which succeeds, and the other nine
    // ask no more.
    EXPECT_EQ(service.initialiseRequests, 12);
}

// End to end with the shipped service: no network from the start keeps every switch on; the
// network arriving later is noticed, and the next 17-second request fetches the values.
TEST_F(RemoteAdSwitchesTest, WithoutNetworkEverySwitchStaysOnUntilALaterRequestSucceeds) {
    RemoteConfig(R"({"bannerDisplay": "false"})");
    MakeEngine();
    Net(false);
    Start("");
    Wait(30);
    EXPECT_FALSE(engine->analytics->IsInitialized());
    EXPECT_FALSE(Switches().connectionBuild);
    EXPECT_EQ(States(), std::vector<bool>(5, true));

    Net(true);  // at 30 s: initialised half a second later; the request at 36 s is answered at 37 s
    // Ends at 36.5 s, between the request and its answer: the service is ready but the values are
    // not there yet. The further second passes the answer at 37 s.
    Wait(6.5);
    EXPECT_TRUE(engine->analytics->IsInitialized());
    EXPECT_FALSE(Switches().connectionBuild);
    Wait(1);
    EXPECT_TRUE(Switches().connectionBuild);
    EXPECT_FALSE(Switches().ReturnBannerState());
}

TEST_F(RemoteAdSwitchesTest, OneInstanceSurvivesSceneLoadsAndASecondCopyGoes) {
    RecordingService& service = UseRecordingService();
    Start("");
    Frames(1);
    // Both pointers are kept from before the copies are built, so the later comparisons prove that
    // the first instances stayed and the second ones went.
    RemoteAdSwitches* first = RemoteAdSwitches::instance;
    GameAnalytics* reporter = GameAnalytics::instance;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(reporter, nullptr);
    AnswerConsentForm();
    Wait(3);
    ASSERT_EQ(SceneName(), scenes::MainMenu);
    BuildSurvivors(*engine);  // second copies of every single instance
    Frames(2);
    Run("goto PawnShop\nwait 8");
    EXPECT_EQ(SceneName(), "PawnShop");
    EXPECT_EQ(RemoteAdSwitches::instance, first);
    EXPECT_EQ(GameAnalytics::instance, reporter);
    EXPECT_EQ(engine->FindObjectsOfType<RemoteAdSwitches>().size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<GameAnalytics>().size(), 1u);

    // A completion that arrives after the switches are gone does nothing.
    Wait(20);
    ASSERT_FALSE(service.unanswered.empty());
    engine->Destroy(first->gameObject());
    // The frame lets the destruction take effect; the completion is called only after the instance
    // pointer has become null.
    Frames(1);
    EXPECT_EQ(RemoteAdSwitches::instance, nullptr);
    service.unanswered.back()();
    // No read at all shows that the late completion stopped before it touched the service or the
    // destroyed switches.
    EXPECT_EQ(service.valueReads, 0);
}

}  // namespace
}  // namespace sb::test
