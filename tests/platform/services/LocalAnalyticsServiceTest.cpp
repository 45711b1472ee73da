/*
 * Drives the local analytics service against a real temporary folder, a device whose network the
 * test switches, and a clock the test owns. Time passes only when Advance moves the clock and
 * polls, so the delays of the handshake and of the remote fetch can be bracketed to a few frames.
 * Event tests read the written file back raw; the others switch the network or change the
 * configuration file between advances. A remote fetch is answered only after Initialize has
 * finished. The last test goes through Engine, where Step takes the place of Advance.
 */
#include "platform/services/LocalAnalyticsService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/DiskStorage.h"
#include "platform/storage/Files.h"

namespace sb {
namespace {
namespace fs = std::filesystem;

// The service is handed data, device and a lambda that reads now. It is declared after all three,
// and members are destroyed in reverse order, so it goes first.
class LocalAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The log is shared by the whole process; without this, Errors() would count what earlier
        // tests logged.
        Log::Clear();
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // tests of one process apart.
        dir = fs::temp_directory_path() /
              ("shutterbid-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        device.SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        data = std::make_unique<DataFolder>(std::make_shared<DiskStorage>(dir));
        service = std::make_unique<LocalAnalyticsService>(*data, device, [this] { return now; });
    }
    void TearDown() override { fs::remove_all(dir); }
    std::unique_ptr<DataFolder> data;

    // Advances the real clock in frames, polling as the engine does.
    void Advance(double seconds) {
        // Sixtieths do not add up exactly in binary. Without the tolerance, a sum that falls just
        // short of end would cost an extra frame; with it, Advance(0.4) is 24 frames.
        for (double end = now + seconds; now < end - 1e-9;) {
            now += 1.0 / 60.0;
            service->Poll();
        }
    }
    void Net(bool on) {
        device.SetReachability(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                  : NetworkReachability::NotReachable);
    }
    // Reads from the disk rather than through data, so it sees only what has really been written.
    // A missing file gives no lines, and an unterminated last line is still returned.
    std::vector<std::string> RawLines() {
        std::ifstream in(dir / LocalAnalyticsService::kEventsFile);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // One second is well over the handshake. A failing ASSERT ends only this helper; the calling
    // test goes on.
    void Initialise() {
        service->Initialize();
        Advance(1);
        ASSERT_TRUE(service->IsInitialized());
    }
    static size_t Errors() {
        size_t n = 0;
        for (const auto& l : Log::Lines()) n += l.level == LogLevel::Error;
        return n;
    }

    fs::path dir;
    Device device;
    double now = 0;
    std::unique_ptr<LocalAnalyticsService> service;
    static inline int counter = 0;
};

// Nothing here calls Initialize: events are recorded without the handshake.
TEST_F(LocalAnalyticsTest, EachEventIsOneLineInTheOrderSentWithItsMembersInOrder) {
    service->CustomEvent("Auction", {{"Number", "Auction_3"}, {"Status", "Started"}});
    service->ProgressionEvent(ProgressionStatus::Completed, "Auction", "Auction_3");
    service->ProgressionEvent(ProgressionStatus::Failed, "Mode", "Auction", "Auction_3");
    service->AdEvent(AdType::Reward, "Shop", "Rewarded", "Admob");
    // 5.99f is really about 5.9899998, so the amount has to be rounded when it is turned into the
    // expected text 5.99.
    service->PurchaseEvent("Apple App Store", "USD", 5.99f, "currencyPack01", "Currencies");
    service->CustomEvent("PlayBtnPressed");

    const auto lines = RawLines();
    ASSERT_EQ(lines.size(), 6u);
    const std::vector<Json> expected = {
        {{"kind", "custom"}, {"name", "Auction"}, {"parameters", {{"Number", "Auction_3"}, {"Status", "Started"}}}},
        {{"kind", "progression"},
         {"name", "Completed"},
         {"parameters", {{"environment", "Auction"}, {"stage", "Auction_3"}}}},
        {{"kind", "progression"},
         {"name", "Failed"},
         {"parameters", {{"environment", "Mode"}, {"stage", "Auction"}, {"value", "Auction_3"}}}},
        {{"kind", "ad"},
         {"name", "Reward"},
         {"parameters", {{"location", "Shop"}, {"adId", "Rewarded"}, {"provider", "Admob"}}}},
        {{"kind", "purchase"},
         {"name", "currencyPack01"},
         {"parameters",
          {{"store", "Apple App Store"}, {"currency", "USD"}, {"amount", "5.99"}, {"category", "Currencies"}}}},
        {{"kind", "custom"}, {"name", "PlayBtnPressed"}, {"parameters", Json::object()}},
    };
    // UTC with milliseconds: digits where the pattern has 9, the rest as written.
    auto isUtc = [](const std::string& t) {
        const std::string pattern = "9999-99-99T99:99:99.999Z";
        if (t.size() != pattern.size()) return false;
        for (size_t i = 0; i < t.size(); ++i)
            if (pattern[i] == '9' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != pattern[i]) return false;
        return true;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        Json line = Json::parse(lines[i]);
        std::vector<std::string> keys;
        for (auto it = line.begin(); it != line.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"kind", "name", "parameters", "time", "session"})) << lines[i];
        EXPECT_TRUE(isUtc(line["time"].get<std::string>())) << lines[i];
        EXPECT_EQ(line["session"], service->SessionId());
        line.erase("time");
        line.erase("session");
        EXPECT_EQ(line, expected[i]) << "line " << i;  // ordered_json: parameter order counts too
    }
    // Same folder, same process, same clock reading, and still a different session: the id belongs
    // to the service object.
    LocalAnalyticsService another(*data, device, [this] { return now; });
    EXPECT_NE(another.SessionId(), service->SessionId());
}

// The service exists before the torn line is written, so the file's ending has to be looked at
// when an event is appended, not just at construction. A gets a line break before it and B needs
// none: three lines, with no blank one between.
TEST_F(LocalAnalyticsTest, ATornLastLineIsEndedBeforeTheNextEvent) {
    { std::ofstream(dir / LocalAnalyticsService::kEventsFile, std::ios::binary) << "{\"kind\":\"custom\",\"na"; }
    service->CustomEvent("A");
    service->CustomEvent("B");
    const auto lines = RawLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"kind\":\"custom\",\"na");
    EXPECT_EQ(Json::parse(lines[1])["name"], "A");
    EXPECT_EQ(Json::parse(lines[2])["name"], "B");
}

// 0xff never occurs in UTF-8, and 0xc3 lacks its second byte. Both have to be replaced on writing,
// or the line would not parse as JSON again; U+FFFD is the bytes ef bf bd.
TEST_F(LocalAnalyticsTest, TextsThatAreNotUtf8AreWrittenWithReplacementCharacters) {
    service->CustomEvent(
        "Bad\xff"
        "Name",
        {{"Number", "\xc3"}});
    const auto lines = RawLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Json::parse(lines[0])["name"], "Bad\xef\xbf\xbdName");
}

TEST_F(LocalAnalyticsTest, AnEventsFileThatCannotBeWrittenLogsAnErrorAndTheGameGoesOn) {
    fs::create_directories(dir / LocalAnalyticsService::kEventsFile);  // a folder where the file should be
    service->CustomEvent("A");
    EXPECT_GE(Errors(), 1u);
    fs::remove(dir / LocalAnalyticsService::kEventsFile);
    service->CustomEvent("B");
    const auto lines = RawLines();
    // Event A is gone, not queued: only B is there once the file can be written.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Json::parse(lines[0])["name"], "B");
}

TEST_F(LocalAnalyticsTest, InitialisingTakesAShortRealTimeAndNeedsTheNetworkThroughout) {
    Net(false);
    service->Initialize();
    Advance(2);
    EXPECT_FALSE(service->IsInitialized()) << "no network: the request is dropped";

    Net(true);
    service->Initialize();
    Advance(0.3);
    EXPECT_FALSE(service->IsInitialized());
    Net(false);
    Advance(1);
    EXPECT_FALSE(service->IsInitialized()) << "the network went away during the handshake";

    Net(true);
    service->Initialize();
    service->Initialize();  // a second request while one is under way changes nothing
    // 0.4 s is too early and 0.6 s is enough, which brackets the handshake's length.
    Advance(0.4);
    EXPECT_FALSE(service->IsInitialized());
    Advance(0.2);
    EXPECT_TRUE(service->IsInitialized());
}

TEST_F(LocalAnalyticsTest, RemoteValuesArriveWithTheCompletionAfterAShortDelay) {
    files::WriteText(dir / LocalAnalyticsService::kRemoteConfigFile,
                     R"({"interstitialDisplay": "false", "other": "x"})");
    Initialise();
    int completions = 0;
    service->UpdateRemoteConfig([&] {
        ++completions;
        // Read inside the callback: the new values have to be in place before the completion runs.
        EXPECT_EQ(service->RemoteValue("interstitialDisplay", "true"), "false");
    });
    EXPECT_EQ(service->RemoteValue("interstitialDisplay", "true"), "true") << "nothing fetched yet";
    // Not yet at 0.9 s, done by 1.1 s.
    Advance(0.9);
    EXPECT_EQ(completions, 0);
    Advance(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(service->RemoteValue("bannerDisplay", "dflt"), "dflt");
    Advance(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Errors(), 0u);
}

// Three requests share one counter: one before initialising, one with no network, one that loses
// it halfway. A failed request is dropped silently, so a caller cannot count on its completion.
TEST_F(LocalAnalyticsTest, AFetchWithoutNetworkOrBeforeInitialisingNeverCompletes) {
    int completions = 0;
    service->UpdateRemoteConfig([&] { ++completions; });  // not initialised
    Initialise();
    Net(false);
    service->UpdateRemoteConfig([&] { ++completions; });
    Advance(3);
    Net(true);
    service->UpdateRemoteConfig([&] { ++completions; });
    Advance(0.5);
    Net(false);  // lost while the fetch is under way
    Advance(3);
    EXPECT_EQ(completions, 0);
}

TEST_F(LocalAnalyticsTest, ACompletionThatRequestsAgainIsAnsweredInALaterFrame) {
    Initialise();
    int completions = 0;
    // Calls one and two ask again, the third does not. The function refers to itself by reference,
    // so it must outlive the polling below.
    std::function<void()> again = [&] {
        ++completions;
        if (completions < 3) service->UpdateRemoteConfig(again);
    };
    service->UpdateRemoteConfig(again);
    // One fetch takes about a second. If a request made inside a completion were answered in the
    // same frame, the count would already be 3 here.
    Advance(1.05);
    EXPECT_EQ(completions, 1);
    Advance(2.1);
    EXPECT_EQ(completions, 3);
}

// Every unusable file counts as an empty configuration: defaults everywhere, one error, and the
// completion still arrives (the request was answered; the file will not mend itself).
TEST_F(LocalAnalyticsTest, AnUnusableRemoteConfigurationGivesDefaultsAndOneError) {
    const struct {
        const char* what;
        // A std::string with its own length, since the binary case starts with a zero byte that
        // would end a C string at once.
        std::string bytes;
    } cases[] = {
        {"not JSON", "{\"interstitialDisplay\": \"false\""},
        {"not an object", "[\"false\"]"},
        {"a boolean value", R"({"bannerDisplay": "false", "interstitialDisplay": false})"},
        {"a number value", R"({"interstitialDisplay": "false", "openAppDisplay": 0})"},
        {"binary bytes", std::string("\x00\xff\xfe{", 4)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        service = std::make_unique<LocalAnalyticsService>(*data, device, [this] { return now; });
        files::WriteText(dir / LocalAnalyticsService::kRemoteConfigFile, c.bytes);
        Initialise();
        int completions = 0;
        service->UpdateRemoteConfig([&] { ++completions; });
        Advance(1.1);
        EXPECT_EQ(completions, 1);
        // Asking with "true" shows up any "false" taken from the file. The boolean case also holds
        // a proper text for bannerDisplay, and that is not used either: one bad value rejects the
        // whole file.
        for (const char* key : {"bannerDisplay", "interstitialDisplay", "openAppDisplay"})
            EXPECT_EQ(service->RemoteValue(key, "true"), "true") << key;
        EXPECT_EQ(Errors(), 1u);
        EXPECT_TRUE(files::Exists(dir / LocalAnalyticsService::kRemoteConfigFile))
            << "the operator's file stays as it is";
    }
}

TEST(LocalAnalyticsEngine, TheEngineOwnsTheServiceAndDeliversItsCallbacksInsideAFrame) {
    Log::SetEcho(false);
    const fs::path dir = fs::temp_directory_path() / ("shutterbid-analytics-engine-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        Engine engine(EngineConfig{dir, SHUTTERBID_CONTENT_DIR, 1, true});
        engine.device.SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
        ASSERT_NE(engine.analytics, nullptr);
        engine.analytics->Initialize();
        // 29 frames are 0.483 s and 31 are 0.517 s. Nothing is checked after 30, which is 0.5 s
        // give or take rounding.
        for (int i = 0; i < 29; ++i) engine.Step(1.f / 60.f);
        EXPECT_FALSE(engine.analytics->IsInitialized());
        engine.Step(1.f / 60.f);
        engine.Step(1.f / 60.f);
        EXPECT_TRUE(engine.analytics->IsInitialized());
        engine.analytics->CustomEvent("X");
        EXPECT_TRUE(files::Exists(dir / LocalAnalyticsService::kEventsFile));
    }
    // The engine is destroyed at the end of the block above, so it no longer uses the folder when
    // it is deleted.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sb
