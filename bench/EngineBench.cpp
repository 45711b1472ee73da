// Benchmarks of the engine layer: resuming and starting routines, the frame of a busy scene,
// heap allocations per steady frame, a preferences write, the pawn shop's opening and the peak
// memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AllocationCounter.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Image.h"
#include "scenes/Game.h"

namespace sb::bench {
namespace {
namespace fs = std::filesystem;

constexpr float kFrame = 1 / 60.f;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "shutterbid-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    fs::path path;
};

EngineConfig ConfigFor(const fs::path& dataDir) {
    EngineConfig config;
    config.dataDir = dataDir;
    config.contentDir = SHUTTERBID_CONTENT_DIR;
    config.seed = 1;
    config.seedGiven = true;
    return config;
}

double PeakRssMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

Routine FrameLoop(uint64_t* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame{};
    }
}

Routine TimedLoop(float seconds, uint64_t* ticks) {
    for (;;) {
        co_await WaitForSeconds{seconds};
        ++*ticks;
    }
}

Routine Finishes(uint64_t* ticks) {
    ++*ticks;
    co_return;
}

// An owner for routines started by the benchmarks themselves.
class Owner final : public Component {
    SB_COMPONENT(Owner)
public:
    uint64_t ticks = 0;
};

// ---------------------------------------------------------------------------------------------
// 1. Routines.

// Resumes `range(0)` routines that loop on NextFrame, one scheduler pass per iteration.
void BM_RoutineResume(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    TempFolder data;
    Engine engine(ConfigFor(data.path));
    auto* owner = engine.CreateObject("Owner")->AddComponent<Owner>();
    for (int i = 0; i < count; ++i) owner->StartCoroutine(FrameLoop(&owner->ticks));
    auto& scheduler = engine.routines;
    uint64_t frame = engine.frameCount;
    constexpr int kWindow = 1000;
    const uint64_t before = AllocationCount();
    for (int i = 0; i < kWindow; ++i) scheduler.ResumeDue(0, 0, ++frame);
    const uint64_t allocations = AllocationCount() - before;
    for (auto _ : state) scheduler.ResumeDue(0, 0, ++frame);
    const auto resumes = static_cast<double>(state.iterations()) * count;
    if (owner->ticks != static_cast<uint64_t>(count) * (state.iterations() + kWindow + 1))
        state.SkipWithError("a routine was not resumed once per pass");
    state.SetItemsProcessed(static_cast<int64_t>(resumes));
    // Seconds per resume, shown with its prefix ("12.3ns").
    state.counters["per_resume"] =
        benchmark::Counter(resumes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_resume"] = static_cast<double>(allocations) / (static_cast<double>(kWindow) * count);
}
BENCHMARK(BM_RoutineResume)->Arg(1)->Arg(50)->Arg(1000);

// Starts a routine that ends without waiting: its frame is made, run, destroyed and its entry
// removed. `range(0)` other routines stay suspended in the scheduler meanwhile.
void BM_StartCoroutine_Completes(benchmark::State& state) {
    TempFolder data;
    Engine engine(ConfigFor(data.path));
    auto* owner = engine.CreateObject("Owner")->AddComponent<Owner>();
    uint64_t background = 0;
    for (int64_t i = 0; i < state.range(0); ++i) owner->StartCoroutine(FrameLoop(&background));
    owner->StartCoroutine(Finishes(&background));  // the scheduler's list reaches its size
    constexpr int kWindow = 1000;
    const uint64_t before = AllocationCount();
    for (int i = 0; i < kWindow; ++i) owner->StartCoroutine(Finishes(&owner->ticks));
    const uint64_t allocations = AllocationCount() - before;
    for (auto _ : state) owner->StartCoroutine(Finishes(&owner->ticks));
    if (owner->ticks != static_cast<uint64_t>(state.iterations()) + kWindow)
        state.SkipWithError("a routine did not run");
    // The routine's frame: one allocation per start.
    state.counters["allocs_per_start"] = static_cast<double>(allocations) / kWindow;
}
BENCHMARK(BM_StartCoroutine_Completes)->Arg(0)->Arg(50);

// Starts a routine that suspends on NextFrame, then stops it.
void BM_StartCoroutine_WaitsThenStopped(benchmark::State& state) {
    TempFolder data;
    Engine engine(ConfigFor(data.path));
    auto* owner = engine.CreateObject("Owner")->AddComponent<Owner>();
    uint64_t background = 0;
    for (int64_t i = 0; i < state.range(0); ++i) owner->StartCoroutine(FrameLoop(&background));
    for (auto _ : state) owner->StopCoroutine(owner->StartCoroutine(FrameLoop(&owner->ticks)));
    if (engine.routines.Count() != static_cast<size_t>(state.range(0)))
        state.SkipWithError("a routine was left running");
}
BENCHMARK(BM_StartCoroutine_WaitsThenStopped)->Arg(0)->Arg(50);

// ---------------------------------------------------------------------------------------------
// 2, 3 and 5. A busy scene.

// Every object of the scene carries one: an Update that turns it, and, on some objects, a
// routine or a tween started in Start.
class Busy final : public Component {
    SB_COMPONENT(Busy)
public:
    enum class RoutineKind { None, EveryFrame, Timed };
    enum class TweenKind { None, LocalMove, Rotate, Jump, Fill };

    RoutineKind routine = RoutineKind::None;
    float wait = 0;
    TweenKind tween = TweenKind::None;
    float tweenDuration = 0;
    bool loopTween = false;  // restart on completion

    uint64_t updates = 0;
    uint64_t ticks = 0;
    uint64_t restarts = 0;

    void Start() override {
        if (routine == RoutineKind::EveryFrame) StartCoroutine(FrameLoop(&ticks));
        if (routine == RoutineKind::Timed) StartCoroutine(TimedLoop(wait, &ticks));
        if (tween != TweenKind::None) StartTween();
    }
    void Update() override {
        ++updates;
        gameObject()->transform.localEulerAngles.z += 0.5f;
    }

private:
    void StartTween() {
        auto& tweens = Engine::Get().tweens;
        GameObject* o = gameObject();
        outward = !outward;
        const Vec3 to = outward ? Vec3{100, 50, 0} : Vec3{0, 0, 0};
        Tween* t = nullptr;
        switch (tween) {
            case TweenKind::LocalMove:
                t = &tweens.LocalMove(o, to, tweenDuration);
                break;
            case TweenKind::Rotate:
                t = &tweens.Rotate(o, outward ? Vec3{0, 0, 170} : Vec3{0, 0, -170}, tweenDuration);
                break;
            case TweenKind::Jump:
                t = &tweens.LocalJump(o, to, 30, 2, tweenDuration);
                break;
            case TweenKind::Fill:
                t = &tweens.Fill(o->GetComponent<Image>(), outward ? 0.f : 1.f, tweenDuration);
                break;
            case TweenKind::None:
                return;
        }
        if (loopTween)
            t->OnComplete([this] {
                ++restarts;
                StartTween();
            });
    }
    bool outward = false;
};

constexpr int kRoots = 50;
constexpr int kObjects = 200;  // each root: two children, the second with a child of its own
constexpr int kRoutines = 50;
constexpr int kTweens = 20;

// Builds the scene: objects 0..49 run a routine (every other one each frame, the rest on timed
// waits of 0.1 s to 1 s), objects 50..69 run a tween (looping ones last 0.5 s to 2 s).
void BuildBusyScene(Scene& scene, bool loopingTweens) {
    int index = 0;
    auto dress = [&](GameObject* o) {
        auto* busy = o->AddComponent<Busy>();
        const int i = index++;
        if (i < kRoutines) {
            busy->routine = i % 2 == 0 ? Busy::RoutineKind::EveryFrame : Busy::RoutineKind::Timed;
            busy->wait = 0.1f + 0.9f * static_cast<float>(i % 10) / 9.f;
        } else if (i < kRoutines + kTweens) {
            const int k = i - kRoutines;
            busy->tween = static_cast<Busy::TweenKind>(1 + k % 4);
            if (busy->tween == Busy::TweenKind::Fill) o->AddComponent<Image>()->filled = true;
            busy->loopTween = loopingTweens;
            busy->tweenDuration = loopingTweens ? 0.5f + 1.5f * static_cast<float>(k) / (kTweens - 1) : 1e6f;
        }
    };
    for (int r = 0; r < kRoots; ++r) {
        GameObject* root = scene.CreateRoot("Root" + std::to_string(r));
        dress(root);
        GameObject* a = root->CreateChild("A");
        dress(a);
        GameObject* b = root->CreateChild("B");
        dress(b);
        dress(b->CreateChild("Leaf"));
    }
}

// Steps the busy scene. range(0): 0 tweens of very long duration, 1 tweens that restart when
// they complete. Warms up for 10 s of game time, counts allocations over the next 10 s of
// frames, then times frames.
void BM_SceneFrame(benchmark::State& state) {
    const bool looping = state.range(0) != 0;
    TempFolder data;
    Engine engine(ConfigFor(data.path));
    engine.RegisterScene("Busy", [looping](Scene& s) { BuildBusyScene(s, looping); });
    engine.LoadSceneNow("Busy");

    constexpr int kWindow = 600;
    for (int i = 0; i < kWindow; ++i) engine.Step(kFrame);
    uint64_t restartsBefore = 0;
    for (auto* b : engine.FindObjectsOfType<Busy>()) restartsBefore += b->restarts;
    const uint64_t allocationsBefore = AllocationCount();
    for (int i = 0; i < kWindow; ++i) engine.Step(kFrame);
    const uint64_t allocations = AllocationCount() - allocationsBefore;
    uint64_t restarts = 0;
    for (auto* b : engine.FindObjectsOfType<Busy>()) restarts += b->restarts;
    restarts -= restartsBefore;

    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) engine.Step(kFrame);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;

    const auto frames = static_cast<double>(state.iterations());
    if (engine.routines.Count() != kRoutines || engine.tweens.Count() != kTweens)
        state.SkipWithError("the scene lost routines or tweens");
    uint64_t updates = 0;
    for (auto* b : engine.FindObjectsOfType<Busy>()) updates += b->updates;
    if (updates != static_cast<uint64_t>(kObjects) * engine.frameCount)
        state.SkipWithError("an object missed an update");

    state.SetItemsProcessed(static_cast<int64_t>(frames));
    // Frames per second of wall time, and game seconds stepped per wall second.
    state.counters["fps"] = frames / elapsed.count();
    state.counters["x_realtime"] = frames * kFrame / elapsed.count();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kWindow;
    state.counters["tween_restarts_per_frame"] = static_cast<double>(restarts) / kWindow;
    if (restarts > 0)
        state.counters["allocs_per_restart"] = static_cast<double>(allocations) / static_cast<double>(restarts);
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(1);

// ---------------------------------------------------------------------------------------------
// 4. Preferences: one durable write into a store of range(0) keys.
// The write's cost stays flat in the store's size (30 against 30,000 keys): one pass to serialise,
// one durable replace.
void BM_PreferencesSetInt(benchmark::State& state) {
    TempFolder data;
    {
        std::string file = "{\n  \"key0\": 0";
        for (int64_t i = 1; i < state.range(0) - 1; ++i)
            file += ",\n  \"key" + std::to_string(i) + "\": " + std::to_string(i);
        std::ofstream(data.path / Preferences::kFileName) << file << "\n}\n";
    }
    Preferences prefs(data.path / Preferences::kFileName);
    int32_t value = 0;
    for (auto _ : state) prefs.SetInt("Money", ++value);
    Preferences reread(data.path / Preferences::kFileName);
    if (reread.GetInt("Money") != value) state.SkipWithError("the last write was not kept");
}
BENCHMARK(BM_PreferencesSetInt)->Arg(2)->Arg(30)->Arg(30000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 5. The pawn shop opening with range(0) slots (and an item on sale in every tenth): the scene's
// build and its start, which saves once for the whole row.
void BM_PawnShopOpening(benchmark::State& state) {
    const int64_t slots = state.range(0);
    TempFolder data;
    std::string row = "{\"slote\": [0";
    for (int64_t i = 1; i < slots; ++i) row += "," + std::to_string(i);
    row += "]}";
    std::string cards = "{\"cards\": [", records = "{\"activeSlotes\": [";
    for (int64_t i = 0; i < slots / 10; ++i) {
        cards +=
            std::string(i ? "," : "") + R"({"spriteName": "3", "amount": 35, "ActiveCard": "PawnShop/ItemsSlote"})";
        records += std::string(i ? "," : "") +
                   R"({"ForActiveObject": true, "ActiveNumberIndex": 0, "SellingObject": null, "SellingAmount": 40,
                       "SpriteSellingImageNumber": 3, "ForActiveSliderPrice": false, "OldSellingAmount": 35})";
    }
    const auto write = [&](const char* name, const std::string& text) { std::ofstream(data.path / name) << text; };
    write("prefs.json", R"({"GameFirstTimePlay": 1, "IsFirstTime": 1, "PawnShopSlotHint": 1, "TotalAmount": 100})");
    for (auto _ : state) {
        state.PauseTiming();
        write("SellingItemData.json", row);
        write("SellingCardsItemData.json", cards + "]}");
        write("ActiveSellingCardsItemData.json", records + "]}");
        ResetGameStatics();
        state.ResumeTiming();
        {
            Engine engine(ConfigFor(data.path));
            RegisterGame(engine);
            StartGame(engine, "PawnShop");
            engine.Step(kFrame);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PawnShopOpening)->Arg(50)->Arg(5000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb::bench

BENCHMARK_MAIN();
