// The consent path as a tester drives it: the real program, its console and a fresh data folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string RunScript(const std::filesystem::path& dir, const std::string& script) {
    const auto file = dir / "session.txt";
    std::ofstream(file) << script;
    const std::string command = std::string(SHUTTERBID_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                                " --script " + file.string() + " 2>/dev/null";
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

}  // namespace
