// The sandbox ad networks: settings and the stored consent answer read defensively, callbacks
// delivered in a later frame, single-use full-screen ads, banners and the fallback listener.
#include <filesystem>

#include "platform/services/AdServices.h"
#include "platform/services/AdsSandbox.h"
#include "platform/storage/Files.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

using services::AdsSandbox;

class AdsSandboxTest : public GameFixture {
protected:
    // Has to be called before the first Sandbox call, because building the engine is when the
    // sandbox reads its files.
    void Write(const char* name, const std::string& text) { files::WriteText(dataDir / name, text); }
    // Counts the files in the data folder whose names start with the given name and the
    // ".unreadable-" suffix. Calling rfind with position 0 can match only at the start, so it
    // works as a prefix test.
    int MovedAside(const char* name) {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dataDir))
            if (e.path().filename().string().rfind(std::string(name) + ".unreadable-", 0) == 0) ++n;
        return n;
    }
    int Errors() {
        int n = 0;
        for (const auto& l : Log::Lines()) n += l.level == LogLevel::Error;
        return n;
    }
    // Builds the engine on the first call only, which leaves a test time to put its files in
    // place. Later calls return the same running sandbox.
    AdsSandbox& Sandbox() {
        if (!engine) {
            MakeEngine();
            engine->device.SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        }
        return AdsSandbox::Get();
    }
};

TEST_F(AdsSandboxTest, UnreadableFilesAreMovedAsideWithOneErrorEachAndDefaultsUsed) {
    Write(AdsSandbox::kSettingsFile, "{\"end\": ");
    // This is valid JSON but an array, not an object, and it is handled like the cut-off text
    // above.
    Write(AdsSandbox::kConsentFile, "[1, 2]");
    AdsSandbox& s = Sandbox();
    EXPECT_EQ(MovedAside(AdsSandbox::kSettingsFile), 1);
    EXPECT_EQ(MovedAside(AdsSandbox::kConsentFile), 1);
    EXPECT_FALSE(files::Exists(dataDir / AdsSandbox::kSettingsFile));
    EXPECT_EQ(Errors(), 2);
    EXPECT_EQ(s.settings().end, "player");
    EXPECT_EQ(s.primary().Consent().Status(), services::ConsentStatus::Required);
}

TEST_F(AdsSandboxTest, BadSettingsAreWarnedAndKeepTheirDefaults) {
    // Each entry is judged by itself: a string is no boolean, "sometimes" is no known ending and
    // colour is no known key, yet loadSeconds beside them is still taken, as a whole number for a
    // float.
    Write(AdsSandbox::kSettingsFile, R"({"fillBanner": "yes", "loadSeconds": 2, "end": "sometimes", "colour": 1})");
    AdsSandbox& s = Sandbox();
    EXPECT_TRUE(s.settings().fillBanner);
    EXPECT_EQ(s.settings().loadSeconds, 2.f);
    EXPECT_EQ(s.settings().end, "player");
    EXPECT_EQ(Errors(), 0);
    EXPECT_TRUE(LogHas("unknown ads setting colour"));
}

TEST_F(AdsSandboxTest, TheConsoleCommandSetsKnownKeysOnly) {
    Sandbox();
    struct Case {
        const char* line;
        bool ok;
    };
    // The lines run in order against one sandbox. The accepted ones come first, so the values read
    // afterwards also show that a refused line, such as "ads end never", left the earlier setting
    // alone.
    for (const Case c :
         {Case{"ads end skipped", true}, Case{"ads loadSeconds 0.25", true}, Case{"ads fillRewarded false", true},
          Case{"ads consent NotRequired", true}, Case{"ads volume 3", false}, Case{"ads end never", false},
          Case{"ads loadSeconds -1", false}, Case{"ads fillRewarded maybe", false}, Case{"ads end", false}}) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_EQ(console->Execute(c.line, error), c.ok) << error;
    }
    EXPECT_EQ(Get("AdsSandbox.settings.end"), "skipped");
    EXPECT_EQ(Get("AdsSandbox.settings.loadSeconds"), 0.25);
    EXPECT_EQ(Get("AdsSandbox.settings.fillRewarded"), false);
    EXPECT_FALSE(AdsSandbox::Get().primary().Consent().Status() != services::ConsentStatus::NotRequired);
}

TEST_F(AdsSandboxTest, AFullScreenAdLoadsLaterAndIsSingleUse) {
    auto& primary = Sandbox().primary();
    std::shared_ptr<services::InterstitialAd> ad;
    int opened = 0, closed = 0;
    std::vector<std::string> failures;
    // The callback runs in a later frame, during the Wait below, and hands over the ad. The
    // handlers are attached there, before anything can show it.
    primary.LoadInterstitial("unit", {}, [&](std::shared_ptr<services::InterstitialAd> a, services::AdError e) {
        ASSERT_FALSE(e);
        ad = a;
        // The handlers capture the local pointer by reference. A captured copy of the shared
        // pointer would make the ad own itself and keep it alive.
        ad->OnAdFullScreenContentOpened = [&] { ++opened; };
        ad->OnAdFullScreenContentFailed = [&](const std::string& why) { failures.push_back(why); };
        // Destroying the ad from its own close handler is allowed.
        ad->OnAdFullScreenContentClosed = [&] {
            ++closed;
            ad->Destroy();
            ad.reset();
        };
    });
    EXPECT_FALSE(ad) << "never from within the call";
    // Nothing in this test sets loadSeconds, so the default load time has to be shorter than this.
    Wait(1.1);
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ad->CanShowAd());
    ad->Show();
    // The overlay is up as soon as Show returns, but the opened callback comes a frame later.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Get("AdsSandbox.overlay")["active"], true);
    Frames(1);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(ad->CanShowAd());
    // Showing the ad a second time is reported through the failure callback in the next frame, and
    // opened is not raised again.
    ad->Show();
    Frames(1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "The ad has already been shown");
    ASSERT_TRUE(Press("AdsSandbox.CloseAd"));
    // Closing works the same way: the overlay goes at once and the closed callback follows in the
    // next frame.
    EXPECT_EQ(Get("AdsSandbox.overlay")["active"], false);
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ad);
    std::string error;
    EXPECT_FALSE(console->Execute("press AdsSandbox.CloseAd", error)) << "the close button went with the overlay";
}

// Hears what a game component hears: the application's notices, and its own frames.
class NoticeRecorder final : public Component {
    SB_COMPONENT(NoticeRecorder)
public:
    // Must be set before the first pause notice, since OnApplicationPause uses it without a check.
    std::vector<std::string>* events = nullptr;
    int updates = 0;
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override { events->push_back(paused ? "pause" : "resume"); }
};

// Notes the start and end of a show with the same words as the handlers of the primary network's
// ads, so one expected list fits every format in the test below.
class RecordingListener final : public services::FallbackAdListener {
public:
    explicit RecordingListener(std::vector<std::string>& e) : events(e) {}
    void OnInitializationComplete() override {}
    void OnInitializationFailed(const std::string&, const std::string&) override {}
    void OnAdLoaded(const std::string&) override { loaded = true; }
    void OnFailedToLoad(const std::string&, const std::string&, const std::string&) override {}
    void OnShowStart(const std::string&) override { events.push_back("opened"); }
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string&, services::ShowCompletionState) override { events.push_back("closed"); }
    void OnShowFailure(const std::string&, const std::string&, const std::string&) override {}
    // A reference, so listener and component write into one shared list and the order between them
    // is kept. The vector must outlive the listener.
    std::vector<std::string>& events;
    bool loaded = false;
};

// As on a device: the pause notice when the ad takes the screen, the close callback and then
// the resume notice when it goes; under it the game has no frames and no game time. The
// device's own notices while the ad is up (the player leaves and comes back) change nothing.
TEST_F(AdsSandboxTest, EveryFullScreenFormatPausesTheGameUntilItsCloseHasBeenHeard) {
    auto& primary = Sandbox().primary();
    std::vector<std::string> events;
    auto* recorder = engine->Survivors().CreateRoot("Game")->AddComponent<NoticeRecorder>();
    recorder->events = &events;
    RecordingListener listener(events);
    Sandbox().fallback().Initialize("game", true, &listener);
    Wait(0.6);
    // Loaded once, ahead of the loop, which is why the Fallback row has an empty load step. It has
    // to follow Initialize and the wait for it.
    Sandbox().fallback().Load("Rewarded_Android", &listener);

    std::shared_ptr<services::FullScreenAd> ad;
    // Generic, because each format delivers its own ad type. The ad is kept as the common base and
    // gets the same two handlers whichever format it is.
    const auto keep = [&](auto a, services::AdError) {
        ad = a;
        ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
        ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    };
    // A show step casts the shared pointer back to its own type without a check. That holds only
    // because the load step of the same row has just replaced the ad.
    const struct {
        const char* format;
        std::function<void()> load, show;
    } formats[] = {
        {"Interstitial", [&] { primary.LoadInterstitial("unit", {}, keep); },
         [&] { std::static_pointer_cast<services::InterstitialAd>(ad)->Show(); }},
        {"App open", [&] { primary.LoadAppOpen("unit", {}, keep); },
         [&] { std::static_pointer_cast<services::AppOpenAd>(ad)->Show(); }},
        {"Rewarded", [&] { primary.LoadRewarded("unit", {}, keep); },
         [&] { std::static_pointer_cast<services::RewardedAd>(ad)->Show([](const services::Reward&) {}); }},
        {"Rewarded interstitial", [&] { primary.LoadRewardedInterstitial("unit", {}, keep); },
         [&] { std::static_pointer_cast<services::RewardedInterstitialAd>(ad)->Show([](const services::Reward&) {}); }},
        {"Fallback", [] {}, [&] { Sandbox().fallback().Show("Rewarded_Android", &listener); }},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        f.load();
        Wait(1.1);
        events.clear();
        f.show();
        ASSERT_EQ(Get("AdsSandbox.showing"), f.format);
        Frames(1);
        // Sampled after the frame that delivers "opened", so whatever is added from here on would
        // be a game frame run under the ad.
        const int updates = recorder->updates;
        const double gameTime = engine->time;
        // Plays the device's own leave and return while the ad is up. The expected list has one
        // "pause" and one "resume", so these two must not reach the component.
        Run("pause\nresume");
        // Two seconds would add about 120 updates if the game were still running.
        Wait(2);
        EXPECT_EQ(recorder->updates, updates) << "no game frames under the ad";
        EXPECT_EQ(engine->time, gameTime);
        ASSERT_TRUE(Press("AdsSandbox.CloseAd"));
        // Leaves room for the close callback, the resume notice after it and a game frame, which
        // the checks below need.
        Frames(2);
        EXPECT_EQ(events, (std::vector<std::string>{"pause", "opened", "closed", "resume"}));
        EXPECT_GT(recorder->updates, updates);
        EXPECT_GT(engine->time, gameTime);
    }
}

TEST_F(AdsSandboxTest, RewardedFormatsPayAfterTheWatchingTimeOnly) {
    auto& primary = Sandbox().primary();
    int rewards = 0;
    // Closing after 1 second is too early for a reward, while 3.5 seconds is past the watching
    // time and pays once.
    for (double closeAfter : {1.0, 3.5}) {
        SCOPED_TRACE(closeAfter);
        // A fresh ad for each round, because an ad can be shown only once. The load callback
        // writes to this local and has run before the round ends.
        std::shared_ptr<services::RewardedAd> ad;
        primary.LoadRewarded("unit", {}, [&](std::shared_ptr<services::RewardedAd> a, services::AdError) { ad = a; });
        Wait(1.1);
        ASSERT_TRUE(ad);
        rewards = 0;
        ad->Show([&](const services::Reward&) { ++rewards; });
        Wait(closeAfter);
        ASSERT_TRUE(Press("AdsSandbox.CloseAd"));
        // Waits on after the close to catch a late payment: for the first round 1 + 3 seconds
        // would pass the watching time if its clock went on running.
        Wait(3);
        EXPECT_EQ(rewards, closeAfter > 3 ? 1 : 0);
    }
}

TEST_F(AdsSandboxTest, BannersShowAfterLoadingAndHideOrGo) {
    auto& primary = Sandbox().primary();
    auto banner = primary.CreateBannerView("unit", services::BannerSize::Standard, services::AdPosition::Bottom);
    int loaded = 0;
    banner->OnBannerAdLoaded = [&] { ++loaded; };
    // The banner object stays inactive until its ad has loaded, and the engine-wide lookup passes
    // over inactive objects. That lookup is therefore used only for the parent, and the banner
    // itself is searched for from its scene.
    GameObject* object =
        engine->FindObject("AdsSandbox/Banners") ? engine->Survivors().Find("AdsSandbox/Banners/Banner1") : nullptr;
    ASSERT_NE(object, nullptr);
    banner->LoadAd({});
    EXPECT_FALSE(object->activeSelf());
    Wait(1.1);
    EXPECT_EQ(loaded, 1);
    // Loading alone makes the banner appear; no Show call is needed.
    EXPECT_TRUE(object->activeSelf());
    EXPECT_LT(object->transform.localPosition.y, 0) << "at the bottom";
    banner->Hide();
    EXPECT_FALSE(object->activeSelf());
    banner->Show();
    EXPECT_TRUE(banner->visible);
    banner->Destroy();
    EXPECT_TRUE(object->IsDestroyed());
    // The view can still be called after Destroy, but Show no longer makes it visible.
    banner->Show();
    EXPECT_FALSE(banner->visible);

    // Changes the setting in the running sandbox, and the next load already follows it. A load
    // without an ad to give calls the failure handler and leaves the banner hidden.
    Run("ads fillBanner false");
    auto empty = primary.CreateBannerView("unit", services::BannerSize::Standard, services::AdPosition::Top);
    std::string failure;
    empty->OnBannerAdLoadFailed = [&](const std::string& why) { failure = why; };
    empty->LoadAd({});
    Wait(1.1);
    EXPECT_EQ(failure, "No fill");
    EXPECT_FALSE(empty->visible);
}

// Writes each callback down with its placement and error code, so a test can compare the whole
// conversation with the network as one list.
class Listener final : public services::FallbackAdListener {
public:
    std::vector<std::string> events;
    void OnInitializationComplete() override { events.push_back("init"); }
    void OnInitializationFailed(const std::string& e, const std::string&) override {
        events.push_back("init failed " + e);
    }
    void OnAdLoaded(const std::string& p) override { events.push_back("loaded " + p); }
    void OnFailedToLoad(const std::string& p, const std::string& e, const std::string&) override {
        events.push_back("load failed " + p + " " + e);
    }
    void OnShowStart(const std::string& p) override { events.push_back("start " + p); }
    void OnShowClick(const std::string& p) override { events.push_back("click " + p); }
    void OnShowComplete(const std::string& p, services::ShowCompletionState s) override {
        events.push_back("complete " + p + " " + services::ToString(s));
    }
    void OnShowFailure(const std::string& p, const std::string& e, const std::string&) override {
        events.push_back("show failed " + p + " " + e);
    }
};

TEST_F(AdsSandboxTest, TheFallbackNetworkReportsToItsListenerAndForgetsIt) {
    auto& fallback = Sandbox().fallback();
    Listener l;
    // Requested before Initialize, so it is answered with a failure and not kept for later.
    fallback.Load("Rewarded_Android", &l);
    fallback.Initialize("id", true, &l);
    Wait(0.6);
    // Initialised by now, but the earlier load failed and there is no ad to show, hence NOT_READY.
    fallback.Show("Rewarded_Android", &l);
    fallback.Load("Rewarded_Android", &l);
    Wait(1.1);
    // With this ending the ad finishes by itself, so the test does not press the close button and
    // only waits long enough for it to run out.
    Run("ads end completed");
    fallback.Show("Rewarded_Android", &l);
    Wait(5.1);
    const std::vector<std::string> expected = {"load failed Rewarded_Android INITIALIZE_FAILED",
                                               "init",
                                               "show failed Rewarded_Android NOT_READY",
                                               "loaded Rewarded_Android",
                                               "start Rewarded_Android",
                                               "complete Rewarded_Android Completed"};
    EXPECT_EQ(l.events, expected);

    fallback.Load("Rewarded_Android", &l);
    // Called while a load is still pending. The 1.1 seconds that were enough to deliver "loaded"
    // before now bring nothing. A listener that is about to go away needs this call, or a late
    // callback would reach a dead object.
    fallback.Forget(&l);
    Wait(1.1);
    EXPECT_EQ(l.events.size(), expected.size()) << "nothing reaches a forgotten listener";
}

TEST_F(AdsSandboxTest, TheStoredAnswerMakesConsentObtainedUnlessForced) {
    // The player has answered, but with no to personalised ads. The status depends on there being
    // an answer, not on which one it was.
    Write(AdsSandbox::kConsentFile, R"({"answered": true, "personalised": false})");
    AdsSandbox& s = Sandbox();
    auto& consent = s.primary().Consent();
    EXPECT_EQ(consent.Status(), services::ConsentStatus::Obtained);
    // A status forced from the console wins over the stored answer, and "auto" below hands the
    // decision back to it.
    Run("ads consent Required");
    EXPECT_EQ(consent.Status(), services::ConsentStatus::Required);
    // The geography is changed together with the return to "auto", and the stored answer still
    // yields Obtained.
    Run("ads consent auto\nads geography NotEEA");
    EXPECT_EQ(consent.Status(), services::ConsentStatus::Obtained);
}

}  // namespace
}  // namespace sb::test
