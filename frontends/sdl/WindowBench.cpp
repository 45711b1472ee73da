/*
 * Measures what a frame costs the main thread. RunBench first times frames that only clear and
 * present, then loads each scene of its tour, lets it warm up, and divides the CPU time of a fixed
 * run of frames by their number. The counters in WindowStats keep growing, so values from before
 * and after a run are subtracted to split the cost into recording, compositing and presenting. The
 * synthetic screen is registered as an ordinary scene, so it takes the same loading and drawing
 * path as the others.
 */
#include "frontends/sdl/WindowBench.h"

#include <sys/resource.h>

#include <ctime>
#include <ostream>

#include "frontends/sdl/Sound.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sb {
// Counts only time this thread spends running: sleeping, blocking and other threads' work are left
// out. Only the difference of two readings taken on the same thread means anything.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

namespace {

// A label that changes every frame, as a running timer or a counting total does.
class BenchTicker final : public Component {
    SB_COMPONENT(BenchTicker)
public:
    // Not owned; stays null until BuildBenchScene sets it after adding the component, hence the
    // check in Update.
    Text* label = nullptr;
    void Update() override {
        // Steps by 7 and wraps at 100000, so two successive frames never show the same text: frame
        // 20000 gives 140000 % 100000, shown as $40000.
        if (label) label->text = "<b>$" + std::to_string(Engine::Get().frameCount * 7 % 100000) + "</b>";
    }
};

// A screen as busy as the game's busiest: a grid of thirty item cards with pictures and price
// labels, customers, a pulsing and a popping control, a label rewritten every frame and a
// coin burst that restarts.
void BuildBenchScene(Scene& scene) {
    GameObject* canvas = scene.CreateRoot("Canvas");
    canvas->transform.size = {1280, 720};
    canvas->AddComponent<Image>()->color = {0.11f, 0.17f, 0.23f, 1};
    const char* pictures[] = {"ui/coin", "ui/padlock", "ui/tag", "ui/car", "ui/cutter", "ui/customer_male"};
    for (int i = 0; i < 30; ++i) {
        GameObject* card = canvas->CreateChild("Card" + std::to_string(i));
        // Six columns by five rows, with integer division picking the row: card 0 sits at (-500,
        // 250), card 29 at (500, -210). Steps of 200 and 115 leave gaps of 20 and 10 between cards
        // of 180 x 105.
        card->transform.localPosition = {-500.f + 200.f * static_cast<float>(i % 6),
                                         250.f - 115.f * static_cast<float>(i / 6), 0};
        card->transform.size = {180, 105};
        card->AddComponent<Image>()->sprite = "ui/card";
        card->AddComponent<Button>();
        GameObject* pic = card->CreateChild("Item");
        pic->transform.localPosition = {-45, 5, 0};
        pic->transform.size = {70, 70};
        pic->AddComponent<Image>()->sprite = pictures[i % 6];
        GameObject* price = card->CreateChild("Price");
        price->transform.localPosition = {40, 0, 0};
        price->transform.size = {90, 40};
        auto* t = price->AddComponent<Text>();
        // A different price on each card, from $100 to $1173, so no label's text repeats
        // another's.
        t->text = "<color=#2a7d2a>$" + std::to_string(100 + 37 * i) + "</color>";
        t->fontSize = 24;
        if (i == 7) card->AddComponent<Animation>()->Play("BidBtnAnim");
        if (i == 22) card->AddComponent<Animation>()->Play("ItemPricePopupAnim");
    }
    GameObject* timer = canvas->CreateChild("Timer");
    timer->transform.localPosition = {0, -320, 0};
    timer->transform.size = {400, 50};
    auto* label = timer->AddComponent<Text>();
    label->fontSize = 36;
    label->color = {1, 1, 1, 1};
    timer->AddComponent<BenchTicker>()->label = label;
    timer->AddComponent<ParticleEffect>()->duration = 1e6f;
    timer->GetComponent<ParticleEffect>()->Play();
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so a scene's
    // figure includes whatever earlier scenes needed.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
}  // namespace

int RunBench(Window& window, Engine& engine, const std::vector<std::string>& scenes, std::ostream& out) {
    constexpr int kWarm = 30, kMeasured = 240;
    // Read before the reference screen is registered: the tour below takes every index under this
    // count as the game's own.
    const int gameScenes = engine.SceneCount();
    engine.RegisterScene("WindowBenchScene", BuildBenchScene);
    // The frame's floor in this run: a clear and a present, nothing stepped or drawn.
    window.Frames(kWarm);
    double began = ThreadCpuSeconds();
    window.EmptyFrames(kMeasured);
    const double empty = (ThreadCpuSeconds() - began) / kMeasured * 1000.0;
    out << Json{{"bench", "empty_frame"}, {"cpu_ms_per_frame", empty}}.dump() << std::endl;
    // Stays -1, with an empty name, when the tour holds no scene of the game.
    double busiest = -1;
    std::string busiestName;
    int busiestObjects = 0;
    std::vector<std::pair<std::string, bool>> tour;  // the scene, and whether it is the game's
    for (int i = 0; i < engine.SceneCount(); ++i) tour.emplace_back(engine.SceneNameAt(i), i < gameScenes);
    if (!scenes.empty()) {
        tour.clear();
        for (const std::string& name : scenes) tour.emplace_back(name, name != "WindowBenchScene");
    }
    for (const auto& [name, ofGame] : tour) {
        // An unknown name ends the whole run: figures already printed stand, but the closing
        // summaries are not written.
        if (!engine.LoadSceneNow(name)) {
            out << Json{{"bench", "error"}, {"unknown_scene", name}}.dump() << std::endl;
            return 1;
        }
        window.Frames(kWarm);
        // Must be a copy: stats() returns a reference, and the differences below need the values
        // from before the measured frames.
        const WindowStats before = window.stats();
        began = ThreadCpuSeconds();
        window.Frames(kMeasured);
        const double perFrame = (ThreadCpuSeconds() - began) / kMeasured * 1000.0;
        const WindowStats& after = window.stats();
        const int objects = after.objectsDrawn;
        // Turns a running total of seconds into milliseconds per frame: 0.48 s more over 240
        // frames gives 2 ms.
        auto ms = [&](double WindowStats::*part) { return (after.*part - before.*part) / kMeasured * 1000.0; };
        // A scene may hand over to another while it is measured; the figure names both.
        out << Json{{"bench", ofGame ? "frame" : "busy_reference"},
                    {"scene", name},
                    {"scene_at_end", engine.ActiveSceneName()},
                    {"cpu_ms_per_frame", perFrame},
                    {"record_ms", ms(&WindowStats::recordSeconds)},
                    {"composite_ms", ms(&WindowStats::compositeSeconds)},
                    {"present_ms", ms(&WindowStats::presentSeconds)},
                    {"repainted_pixels", (after.repaintedPixels - before.repaintedPixels) / kMeasured},
                    {"peak_rss_mb_so_far", PeakMegabytes()},
                    {"drawing_caches_mb", after.cacheMegabytes},
                    {"objects_drawn", objects}}
                   .dump()
            << std::endl;
        // The reference screen never competes here, and on a tie the earlier scene stays.
        if (ofGame && perFrame > busiest) {
            busiest = perFrame;
            busiestName = name;
            busiestObjects = objects;
        }
    }
    // Called only for the output size; the returned pixels are dropped.
    int w = 0, h = 0;
    window.Pixels(w, h);
    out << Json{{"bench", "busiest"},
                {"scene", busiestName},
                {"cpu_ms_per_frame", busiest},
                {"objects_drawn", busiestObjects},
                {"times_empty_frame", empty > 0 ? busiest / empty : -1.0},
                {"renderer", window.stats().renderer},
                {"size", std::to_string(w) + "x" + std::to_string(h)}}
               .dump()
        << std::endl;
    out << Json{{"bench", "memory"},
                {"peak_rss_mb", PeakMegabytes()},
                {"drawing_caches_mb", window.stats().cacheMegabytes},
                {"labels_rendered", window.stats().labelsRendered},
                {"labels_extended", window.stats().labelsExtended},
                {"word_runs_rendered", window.stats().runsRendered}}
               .dump()
        << std::endl;
    out << Json{{"bench", "startup"},
                {"first_frame_ms", window.stats().startupSeconds * 1000.0},
                {"open_to_first_frame_ms", window.stats().openToFirstFrameSeconds * 1000.0},
                {"sound_ready_ms", window.sound() ? window.sound()->MadeSeconds() * 1000.0 : -1.0}}
               .dump()
        << std::endl;
    // The error count is not reset or subtracted per scene, so a failure while warming up also
    // makes the status 1.
    return window.stats().drawErrors == 0 ? 0 : 1;
}

}  // namespace sb
