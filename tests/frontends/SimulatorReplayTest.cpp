// A simulated playthrough and the console script it emits: the same seed driven through the
// automation console from an empty data folder on disk ends in the same state as the simulation
// did in memory (money, inventory, the pawn shop's files, the auction locks).
#include <gtest/gtest.h>

#include <sstream>

#include "app/SimulatedShutterbid.h"
#include "frontends/common/Console.h"
#include "frontends/simulator/Playthrough.h"
#include "platform/engine/Log.h"
#include "platform/services/AdServices.h"
#include "scenes/Game.h"

namespace sb::test {
namespace {

struct Replayed {
    int32_t wallet = 0;
    std::vector<int32_t> locks;
    std::string cards;
};

// The script through the console, as `shutterbid --headless --seed SEED --script FILE` runs it.
Replayed Replay(const std::vector<std::string>& script, uint64_t seed, const std::filesystem::path& dir) {
    ResetGameStatics();
    Log::SetEcho(false);
    Replayed out;
    {
        Engine engine(EngineConfig{dir, SHUTTERBID_CONTENT_DIR, seed, true});
        RegisterGame(engine);
        std::ostringstream answers;
        Console console(engine, ConsoleGame{}, answers);
        console.AddCommand("ads", services::AdsSandboxCommand);
        EXPECT_TRUE(StartGame(engine, ""));
        for (const auto& line : script) {
            std::string error;
            if (!console.Execute(line, error)) {
                ADD_FAILURE() << line << ": " << error;
                break;
            }
        }
        out.wallet = engine.prefs.GetInt("TotalAmount");
        for (int k = 0; k <= sim::kAuctions; ++k)
            out.locks.push_back(engine.prefs.GetInt("LockAuction" + std::to_string(k)));
        out.cards = engine.data.Read("cardsData.json").value_or("");
    }
    ResetGameStatics();
    return out;
}

class SimulatorReplay : public ::testing::TestWithParam<sim::Style> {};

TEST_P(SimulatorReplay, TheConsoleScriptOfAPlaythroughEndsInTheSameState) {
    const uint64_t seed = 11;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("shutterbid-replay-" + std::to_string(::getpid()) + "-" + sim::StyleName(GetParam()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    sim::PlayOptions options{SHUTTERBID_CONTENT_DIR, {}, true};
    const sim::PlaythroughResult played = sim::Play(SimulatedShutterbid(), options, GetParam(), seed);
    ASSERT_FALSE(played.failed) << played.failure;
    ASSERT_GT(played.finished, 1) << played.stoppedBy;
    ASSERT_FALSE(played.script.empty());

    const Replayed replayed = Replay(played.script, seed, dir);
    EXPECT_EQ(replayed.wallet, played.finalWallet);
    EXPECT_EQ(replayed.locks, played.locks);
    EXPECT_EQ(replayed.cards, played.cards);
    if (GetParam() == sim::Style::Random) {
        EXPECT_NE(played.cards.find("spriteName"), std::string::npos) << "the random style keeps cards";
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Styles, SimulatorReplay,
                         ::testing::Values(sim::Style::Trader, sim::Style::Random, sim::Style::Replayer),
                         [](const auto& info) { return std::string(sim::StyleName(info.param)); });

}  // namespace
}  // namespace sb::test
