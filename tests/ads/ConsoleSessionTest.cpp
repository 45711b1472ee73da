// The consent path as a tester drives it: the real program, its console and a fresh data folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string RunScript(const std::filesystem::path& dir, const std::string& script, const std::string& args = "") {
    const auto file = dir / "session.txt";
    std::ofstream(file) << script;
    const std::string command = std::string(SHUTTERBID_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                                " --script " + file.string() + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 512> buffer{};
        while (fgets(buffer.data(), buffer.size(), p)) out += buffer.data();
        pclose(p);
    }
    return out;
}

TEST(AdsConsoleSession, TheConsentFormThenTheMainMenuTwoSecondsAfterTheAnswer) {
    const auto dir = std::filesystem::temp_directory_path() / ("shutterbid-ads-session-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string out = RunScript(dir, R"(net lan
ads consent Required
wait 1
get AdsSandbox.consentForm
press AdsSandbox.Consent
wait 1.9
scene
wait 0.2
scene
)");
    EXPECT_EQ(out, "{\"active\":true,\"sprite\":\"\",\"fill\":1.0}\n\"SplashScene\"\n\"MainMenu\"\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "ads-consent.json"));
    std::filesystem::remove_all(dir);
}

// The interstitial the loading scene schedules comes up as the auction starts: the auction waits
// under it, count-down and all, until the player closes it; the resume notice that follows the
// close shows no app-open ad, and the player's next return to the game shows one.
TEST(AdsConsoleSession, TheAuctionWaitsUnderTheInterstitialAndTheNextReturnShowsTheAppOpenAd) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("shutterbid-ads-pause-session-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string state = R"(get AdsSandbox.showing
get GameController.BidAmountIncrease
get GameController.Counter
get GameController.BiddingStart
get GameController.StartTimerPopup
get GameController.TimerForRepeatBid
)";
    const std::string out = RunScript(dir, R"(setpref GameFirstTimePlay 1
setpref TutorialIndication 1
setpref TotalAmount 5000
goto GamePlay1
wait 6.05
scene
)" + state + "wait 10\n" + state + R"(press AdsSandbox.CloseAd
frames 2
get AdsSandbox.showing
get MobAdsNetwork.isAdClosed
wait 4
get GameController.Counter
wait 6
get GameController.BiddingStart
pause
resume
frames 2
get AdsSandbox.showing
)",
                                      " --start SelectionScene");
    const std::string under =
        "\"Interstitial\"\n0\n5\nfalse\n"
        R"({"active":false,"sprite":"","fill":1.0,"clip":"RightPopupCounterAnim","playing":false})"
        "\n0.0\n";
    EXPECT_EQ(out, "\"GamePlay1\"\n" + under + under +
                       // closed: no app-open ad on the resume that follows, the count-down runs on
                       "\"\"\nfalse\n4\ntrue\n"
                       // the player leaves the game and comes back
                       "\"App open\"\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
