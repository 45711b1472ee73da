/*
 * Steps an engine through a single frame and compares the recorded phases with one fixed list.
 * Small components append a phase name and the active scene's name to a shared list each time the
 * engine calls them. The test points that list at a local vector, builds a scene holding the
 * components and a button, queues a tap and steps once. Entries are compared as a whole, so an
 * extra, missing or reordered phase fails.
 */
#include "platform/engine/Engine.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/ui/Button.h"

namespace sb {
namespace {

// What each phase of a frame saw: the phase and the active scene's name.
using Seen = std::vector<std::pair<std::string, std::string>>;
// Must point at a live vector before a recording component gets a callback, because Record
// dereferences it without a check.
Seen* seen = nullptr;
void Record(const char* phase) { seen->emplace_back(phase, Engine::Get().ActiveSceneName()); }

class Doomed final : public Component {
    SB_COMPONENT(Doomed)
public:
    void OnDestroy() override { Record("destroyed"); }
};

class Probe final : public Component {
    SB_COMPONENT(Probe)
public:
    GameObject* doomed = nullptr;

    // Neither call records anything here: the routine suspends before its first Record, and the
    // tween reports only on completion. That keeps the list empty until the first frame. The tween
    // lasts 0.001 s, well under one frame, so its completion falls in that same frame.
    void Awake() override {
        StartCoroutine(Resumes());
        Engine::Get().tweens.LocalMove(gameObject(), {1, 0, 0}, 0.001f).OnComplete([] { Record("tween"); });
    }
    void Start() override { Record("start"); }
    void Update() override {
        Record("update");
        // Limits the requests to the first frame. The load is asked for before the destroy, yet
        // the expected list has "destroyed" ahead of "unload": the phase decides the order, not
        // the order of the calls.
        if (Engine::Get().frameCount != 1) return;
        Engine::Get().LoadScene("Next");
        Engine::Get().Destroy(doomed);
    }
    void OnDestroy() override { Record("unload"); }
    void OnTap() { Record("tap"); }
    void Reflect(Reflector& r) override { r.Operation("OnTap", this, &Probe::OnTap); }

private:
    Routine Resumes() {
        co_await NextFrame{};
        Record("routine");
        co_await WaitForEndOfFrame{};
        Record("end of frame");
    }
};

TEST(FrameOrderTest, EachPhaseOfAFrameRunsInTheDocumentedOrder) {
    Log::SetEcho(false);
    test::TempFolder temp;
    Seen frame;  // outlives the engine, whose teardown still records
    seen = &frame;
    Engine engine(EngineConfig{temp.path() / "data", temp.path() / "content", 1, true});
    Button* button = nullptr;
    // Captures by reference so that the builder can hand the button out to the test; the button is
    // null until the scene has been built.
    engine.RegisterScene("First", [&](Scene& scene) {
        auto* probe = scene.CreateRoot("Probe")->AddComponent<Probe>();
        probe->doomed = scene.CreateRoot("Doomed");
        probe->doomed->AddComponent<Doomed>();
        button = scene.CreateRoot("Button")->AddComponent<Button>();
        button->AddListener(probe, "OnTap");
    });
    engine.RegisterScene("Next", [](Scene&) { Record("build"); });
    ASSERT_TRUE(engine.LoadSceneNow("First"));
    ASSERT_TRUE(frame.empty()) << "nothing but creation steps runs before the first frame";

    // The tap only waits in a queue here and is handled inside Step, ahead of Start in the
    // expected order.
    engine.QueueTap(button);
    engine.Step(test::kFrame);
    const Seen expected = {
        {"tap", "First"},    {"start", "First"},        {"update", "First"},    {"routine", "First"},
        {"tween", "First"},  {"end of frame", "First"}, {"destroyed", "First"},  // objects destroyed during the frame
                                                                                 // leave the tree
        {"unload", "First"},  // then the requested load unloads the old scene...
        {"build", "Next"},    // ...and builds the new one
    };
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(engine.ActiveSceneName(), "Next");
}

}  // namespace
}  // namespace sb
