/*
 * Plays clips described in JSON and checks in which frame their events reach a sibling component.
 * The receiver offers its methods by name through reflection, and a clip event names the one to
 * call. Each call is noted with the engine's frame count, so the expected strings hold both the
 * order and the timing at 60 frames a second.
 */
#include "platform/media/Animation.h"

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/engine/GameObject.h"

namespace sb {
namespace {

// A sibling that receives the clip's events and notes the frame of each.
class Receiver final : public Component {
    SB_COMPONENT(Receiver)
public:
    std::vector<std::string> calls;
    void OnOpened() { Note("OnOpened"); }
    void OnHalf() { Note("OnHalf"); }
    // These names are what a clip's "function" entry is matched against. A method left out here
    // cannot be called by an event.
    void Reflect(Reflector& r) override {
        r.Operation("OnOpened", this, &Receiver::OnOpened);
        r.Operation("OnHalf", this, &Receiver::OnHalf);
    }

private:
    void Note(const char* what) { calls.push_back(std::string(what) + "@" + std::to_string(Engine::Get().frameCount)); }
};

class AnimationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WriteContent("animations.json", R"({
            "DoorOpen": {"length": 2.0, "events": [{"time": 0.5, "function": "OnHalf"},
                                                     {"time": 2.0, "function": "OnOpened"}]},
            "Blink": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "OnHalf"}]},
            "Silent": {"length": 0.2, "events": [{"time": 0.1, "function": "NoSuchOperation"}]}
        })");
        GameObject* door = engine->CreateObject("Door");
        animation = door->AddComponent<Animation>();
        receiver = door->AddComponent<Receiver>();
    }
    Animation* animation = nullptr;
    Receiver* receiver = nullptr;
};

TEST_F(AnimationTest, EventsCallASiblingsOperationWhenTheClipTimePassesThem) {
    animation->Play("DoorOpen");
    EXPECT_TRUE(animation->isPlaying());
    Frames(150);
    // 0.5 s is frame 30 and 2.0 s is frame 120. An event placed exactly at the clip's length still
    // fires before playing stops.
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnHalf@30", "OnOpened@120"}));
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->clip(), "DoorOpen");
}

TEST_F(AnimationTest, ClipsRunInScaledTime) {
    engine->timeScale = 0;
    animation->Play("DoorOpen");
    Frames(120);
    EXPECT_TRUE(receiver->calls.empty());
    EXPECT_TRUE(animation->isPlaying());
    engine->timeScale = 5;
    Frames(24);
    // The first 120 frames add no clip time. At scale 5 the event at 0.5 s needs 0.1 s, or 6
    // frames, and the one at 2.0 s needs 24.
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnHalf@126", "OnOpened@144"}));
}

TEST_F(AnimationTest, ALoopingClipFiresItsEventsOnEveryLoop) {
    animation->Play("Blink");
    Frames(100);
    // The loop is 30 frames long with the event 15 frames in. The next call would come in frame
    // 105, after the 100 run here.
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnHalf@15", "OnHalf@45", "OnHalf@75"}));
    EXPECT_TRUE(animation->isPlaying());
    animation->Stop();
    Frames(60);
    EXPECT_EQ(receiver->calls.size(), 3u);
}

TEST_F(AnimationTest, AnEventWithoutAReceiverIsAWarning) {
    animation->Play("Silent");
    Frames(20);
    EXPECT_TRUE(test::Logged(LogLevel::Warning, "NoSuchOperation"));
    EXPECT_TRUE(receiver->calls.empty());
}

}  // namespace
}  // namespace sb
