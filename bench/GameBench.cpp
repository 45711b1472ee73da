// Benchmarks of the whole game, headless: one auction from its scene's start to the car leaving
// (a returning player who bids at every chance and takes the plain payout), and one whole
// 15-auction playthrough of the simulator's careful style, with its data folder in memory.
// Targets: an auction at most 6 ms of CPU (10,000 times faster than its game time), a
// playthrough at most 90 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "app/SimulatedShutterbid.h"
#include "auction/GameController.h"
#include "frontends/common/Console.h"
#include "frontends/simulator/Playthrough.h"
#include "frontends/simulator/SharedContent.h"
#include "platform/engine/Log.h"
#include "platform/services/AdServices.h"
#include "platform/storage/MemoryStorage.h"
#include "platform/ui/Button.h"
#include "scenes/Game.h"

namespace sb::bench {
namespace {

// One auction scene (the fifth), from its start until it hands over to the loading scene, on a
// fresh engine each time (the content parsed once for all of them).
void BM_WholeAuction(benchmark::State& state) {
    Log::SetEcho(false);
    double gameSeconds = 0;
    // As in `shutterbid simulate`: content parsed once, so that the figure is the auction's.
    const auto content = std::make_shared<sim::SharedContent>();
    for (auto _ : state) {
        ResetGameStatics();
        EngineConfig config{{}, SHUTTERBID_CONTENT_DIR, 1, true};
        auto storage = std::make_shared<MemoryStorage>();
        config.storage = storage;
        config.content = content;
        Engine engine(config);
        RegisterGame(engine);
        std::ostringstream answers;
        Console console(engine, ConsoleGame{}, answers);
        console.AddCommand("ads", services::AdsSandboxCommand);
        engine.device.SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        for (const char* key : {"TutorialIndication", "GameFirstTimePlay", "InventoryHint"})
            engine.prefs.SetInt(key, 1);
        engine.prefs.SetInt("TotalAmount", 100000);
        StartGame(engine, "GamePlay5");
        std::string error;
        auto press = [&](const char* binding) { return console.Execute(std::string("press ") + binding, error); };
        const double start = engine.realtime;
        auto* gc = engine.FindObjectOfType<GameController>();
        auto shown = [](GameObject* o) { return o && o->activeInHierarchy(); };
        int step = 0;
        // The player's part, in the order the auction asks for it; the console presses only what
        // the screen shows, looked at every few frames.
        for (long frame = 0; gc && frame < 60 * 300 && engine.ActiveSceneName() == "GamePlay5"; frame += 3) {
            if (step == 0 && gc->bidButton && gc->bidButton->CanBeTapped()) press("GameController.BidBtnPress");
            if (step == 0 && shown(gc->CollectAllItemsBtn) && press("GameController.CollectAllItemBtnPress") &&
                press("GameController.SkipBtnPress"))
                step = 1;
            else if (step == 1 && shown(gc->ContinueBtn) && press("GameController.ContinueBtnPress"))
                step = 2;
            else if (step == 2 && press("TakeItemsToInventary.TakeInventoryBtn") &&
                     press("TakeItemsToInventary.BadProfitBtn"))
                step = 3;
            console.StepFrames(3);
        }
        if (step != 3) state.SkipWithError("the auction did not end with a payout");
        gameSeconds = engine.realtime - start;
        ResetGameStatics();
    }
    state.counters["game_s"] = gameSeconds;
}
BENCHMARK(BM_WholeAuction)->Unit(benchmark::kMillisecond);

void BM_WholePlaythrough(benchmark::State& state) {
    Log::SetEcho(false);
    const sim::SimulatedGame game = SimulatedShutterbid();
    long frames = 0;
    int finished = 0;
    // As in `shutterbid simulate`: content parsed once for all the playthroughs.
    const sim::PlayOptions options{SHUTTERBID_CONTENT_DIR, {}, false, std::make_shared<sim::SharedContent>()};
    for (auto _ : state) {
        const sim::PlaythroughResult r = sim::Play(game, options, sim::Style::Careful, 1);
        frames = r.frames;
        finished = r.finished;
    }
    if (finished != sim::kAuctions) state.SkipWithError("the careful style did not finish");
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_WholePlaythrough)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb::bench
