/*
 * Tests when routines resume, who owns them and how they end. Most routines here append a tag and
 * the frame count to a list before and after a wait, so the list shows in which frame each part
 * ran. Starting a routine runs it at once to its first wait; the engine then resumes it as the
 * test steps frames. A counter raised by a destructor inside the routine tells a freed one from
 * one that is merely idle.
 */
#include "platform/engine/Routine.h"

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace sb {
namespace {

class Owner final : public Component {
    SB_COMPONENT(Owner)
public:
    // Raised by Ping, which the Invoke tests reach by its registered name.
    int pings = 0;
    void Ping() { ++pings; }
    void Reflect(Reflector& r) override { r.Operation("Ping", this, &Owner::Ping); }
};

// Counts how many routine frames were destroyed, so that a stopped routine is seen to be
// freed rather than merely never resumed.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

// Marks "<tag>:<frame>" before its wait and after it.
template <class Wait>
Routine MarkAround(Wait wait, std::string tag, std::vector<std::string>* marks, int* destroyed = nullptr) {
    // Gives the guard a valid target when no counter is passed. It is declared before the guard
    // and so destroyed after it, which the guard's destructor relies on.
    int unused = 0;
    Guard guard{destroyed ? destroyed : &unused};
    marks->push_back(tag + ":" + std::to_string(Engine::Get().frameCount));
    co_await wait;
    marks->push_back(tag + ":" + std::to_string(Engine::Get().frameCount));
}

Routine StopsItsOwner(Component* owner, std::vector<std::string>* marks) {
    marks->push_back("before");
    // Stops a set of routines that includes the one now running. It still carries on to its next
    // wait, where it ends, so "after stop" is recorded and "resumed" is not.
    owner->StopAllCoroutines();
    marks->push_back("after stop");
    co_await NextFrame{};
    marks->push_back("resumed");
}

Routine EndOfFrameThrice(std::vector<uint64_t>* frames) {
    for (int i = 0; i < 3; ++i) {
        co_await WaitForEndOfFrame{};
        frames->push_back(Engine::Get().frameCount);
    }
}

class StartsInUpdate final : public Component {
    SB_COMPONENT(StartsInUpdate)
public:
    std::vector<uint64_t>* frames = nullptr;
    void Update() override {
        // Starts the routine once, in the middle of frame 2, so that its first wait begins before
        // that frame has ended.
        if (Engine::Get().frameCount == 2) StartCoroutine(EndOfFrameThrice(frames));
    }
};

class RoutineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object = engine->CreateObject("Owner");
        owner = object->AddComponent<Owner>();
    }
    GameObject* object = nullptr;
    Owner* owner = nullptr;
    std::vector<std::string> marks;
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnceAndFinishedRoutinesAreDropped) {
    owner->StartCoroutine(MarkAround(NextFrame{}, "r", &marks));
    // The mark holds frame 0 because no frame has been stepped yet.
    EXPECT_EQ(marks, (std::vector<std::string>{"r:0"}));
    EXPECT_EQ(engine->routines.CountFor(owner), 1u);

    Frames(3);
    EXPECT_EQ(marks, (std::vector<std::string>{"r:0", "r:1"}));
    EXPECT_EQ(engine->routines.CountFor(owner), 0u);
}

// The frame in which a wait begun before the first frame is over.
struct WaitCase {
    const char* name;
    enum { Scaled, Real, Next } kind;
    float seconds;
    float timeScale;
    // The expected number of frames stepped until the wait is over; 401 stands for a wait that
    // outlasts the limit of 400.
    int frame;
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesInTheFrameTheWaitIsOver) {
    const WaitCase& c = GetParam();
    // Set before the routine starts, so the whole wait runs at this scale.
    engine->timeScale = c.timeScale;
    switch (c.kind) {
        case WaitCase::Scaled:
            owner->StartCoroutine(MarkAround(WaitForSeconds{c.seconds}, "w", &marks));
            break;
        case WaitCase::Real:
            owner->StartCoroutine(MarkAround(WaitForSecondsRealtime{c.seconds}, "w", &marks));
            break;
        case WaitCase::Next:
            owner->StartCoroutine(MarkAround(NextFrame{}, "w", &marks));
            break;
    }
    // The second mark is written only after the wait, so two marks mean that it is over.
    const int frames = FramesUntil([&] { return marks.size() == 2; }, 400);
    EXPECT_EQ(frames, c.frame);
}

// At 60 frames a second, one scaled second takes 60 frames at normal speed and 60 / 5 = 12 at five
// times the speed. Half a second at half speed takes 60 again. Real-time waits ignore the scale,
// and a wait of zero seconds still gives up one frame.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{"ScaledOneSecond", WaitCase::Scaled, 1.f, 1.f, 60},
                                           WaitCase{"ScaledFiveTimesFaster", WaitCase::Scaled, 1.f, 5.f, 12},
                                           WaitCase{"ScaledHalfSpeed", WaitCase::Scaled, 0.5f, 0.5f, 60},
                                           WaitCase{"ScaledZeroStillYieldsAFrame", WaitCase::Scaled, 0.f, 1.f, 1},
                                           WaitCase{"ScaledFrozen", WaitCase::Scaled, 0.1f, 0.f, 401},
                                           WaitCase{"RealIgnoresFreeze", WaitCase::Real, 1.f, 0.f, 60},
                                           WaitCase{"RealIgnoresFastForward", WaitCase::Real, 1.f, 5.f, 60},
                                           WaitCase{"NextFrameWhileFrozen", WaitCase::Next, 0.f, 0.f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Half of the second passes in the first 30 frames, none of it in the 600 frozen ones, and the
// other half in the last 30. Progress made before the freeze is kept.
TEST_F(RoutineTest, ScaledWaitPausesWhileTimeIsFrozenAndGoesOnAfter) {
    owner->StartCoroutine(MarkAround(WaitForSeconds{1.f}, "w", &marks));
    Frames(30);
    engine->timeScale = 0;
    Frames(600);
    EXPECT_EQ(marks.size(), 1u);
    engine->timeScale = 1;
    EXPECT_EQ(FramesUntil([&] { return marks.size() == 2; }), 30);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameOnceAndThenInEachFollowingFrame) {
    std::vector<uint64_t> before, during;
    owner->StartCoroutine(EndOfFrameThrice(&before));
    object->AddComponent<StartsInUpdate>()->frames = &during;
    Frames(6);
    // Started before any frame, the routine first resumes at the end of frame 1. The one started
    // during Update of frame 2 resumes at the end of that same frame. Neither resumes twice in one
    // frame, and six frames leave room to see that both stop after three.
    EXPECT_EQ(before, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(during, (std::vector<uint64_t>{2, 3, 4}));
}

TEST_F(RoutineTest, StopAllCoroutinesDestroysTheSuspendedOnesOfThatOwnerOnly) {
    auto* other = engine->CreateObject("Other")->AddComponent<Owner>();
    int destroyed = 0;
    owner->StartCoroutine(MarkAround(NextFrame{}, "a", &marks, &destroyed));
    owner->StartCoroutine(MarkAround(WaitForSeconds{0.5f}, "b", &marks, &destroyed));
    other->StartCoroutine(MarkAround(NextFrame{}, "c", &marks));

    owner->StopAllCoroutines();
    // Checked before any frame is stepped: the suspended routines are freed by the call itself,
    // not at their next turn.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(engine->routines.CountFor(owner), 0u);
    // Long enough for the half-second wait of "b" to have ended, at frame 30, had it survived.
    Frames(60);
    EXPECT_EQ(marks, (std::vector<std::string>{"a:0", "b:0", "c:0", "c:1"}));
}

TEST_F(RoutineTest, ARoutineThatStopsItsOwnerEndsAtItsNextWait) {
    int destroyed = 0;
    owner->StartCoroutine(MarkAround(NextFrame{}, "sibling", &marks, &destroyed));
    // The routine stops its owner before its first wait, so this happens within StartCoroutine and
    // its effects can be checked straight afterwards.
    owner->StartCoroutine(StopsItsOwner(owner, &marks));
    EXPECT_EQ(destroyed, 1) << "the suspended sibling is stopped at once";
    EXPECT_EQ(engine->routines.CountFor(owner), 0u);
    Frames(3);
    EXPECT_EQ(marks, (std::vector<std::string>{"sibling:0", "before", "after stop"}));
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatRoutine) {
    const RoutineId a = owner->StartCoroutine(MarkAround(NextFrame{}, "a", &marks));
    owner->StartCoroutine(MarkAround(NextFrame{}, "b", &marks));
    // The id returned at the start picks out one routine; "b", with the same owner and the same
    // kind of wait, still resumes in frame 1.
    owner->StopCoroutine(a);
    Frames(1);
    EXPECT_EQ(marks, (std::vector<std::string>{"a:0", "b:0", "b:1"}));
}

// A tap is handled before the routines of its frame: the routine of an object destroyed by
// it must not run again, though the object leaves the tree only at the end of the frame.
TEST_F(RoutineTest, DestroyingTheOwnersObjectStopsItsRoutinesBeforeTheyResumeAgain) {
    auto* child = object->CreateChild("Child")->AddComponent<Owner>();
    int destroyed = 0;
    owner->StartCoroutine(MarkAround(NextFrame{}, "own", &marks, &destroyed));
    // Belongs to a child of the destroyed object, so destruction has to reach the routines of the
    // whole subtree.
    child->StartCoroutine(MarkAround(WaitForEndOfFrame{}, "child", &marks, &destroyed));
    // With no delay to wait out, this call would come due in the frames stepped below unless the
    // destruction cancelled it.
    owner->Invoke("Ping", 0.f);

    engine->Destroy(object);
    Frames(2);
    EXPECT_EQ(marks, (std::vector<std::string>{"own:0", "child:0"}));
    EXPECT_EQ(owner->pings, 0);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(engine->routines.Count(), 0u);
    EXPECT_EQ(owner->StartCoroutine(MarkAround(NextFrame{}, "late", &marks)), 0u) << "a destroyed owner starts none";
}

class Starter final : public Component {
    SB_COMPONENT(Starter)
public:
    // Code of this component starting a routine on another one.
    void StartOn(Component* target, std::vector<std::string>* marks) {
        target->StartCoroutine(MarkAround(WaitForSeconds{0.5f}, "started by B", marks));
    }
};

// Ownership follows the component on which StartCoroutine is called. That decides both which
// StopAllCoroutines ends the routine and whose destruction does.
TEST_F(RoutineTest, ARoutineBelongsToTheComponentItWasStartedOnNotToTheCaller) {
    GameObject* bObject = engine->CreateObject("B");
    auto* b = bObject->AddComponent<Starter>();
    b->StartOn(owner, &marks);
    EXPECT_EQ(engine->routines.CountFor(owner), 1u);
    EXPECT_EQ(engine->routines.CountFor(b), 0u);

    b->StopAllCoroutines();
    engine->Destroy(bObject);
    Frames(1);
    EXPECT_EQ(engine->routines.CountFor(owner), 1u) << "stopping or destroying the caller leaves it running";

    // The first starter went with its object, so a new one is needed to start the second routine.
    b = engine->CreateObject("B2")->AddComponent<Starter>();
    b->StartOn(owner, &marks);
    // Ends both routines on the owner, the one from frame 0 and the one from frame 1. The 60
    // frames that follow exceed their half-second waits, so a survivor would add a mark.
    owner->StopAllCoroutines();
    EXPECT_EQ(engine->routines.Count(), 0u);
    Frames(60);
    EXPECT_EQ(marks, (std::vector<std::string>{"started by B:0", "started by B:1"}));
}

TEST_F(RoutineTest, InvokeCallsTheNamedOperationAfterScaledSeconds) {
    engine->timeScale = 2;
    owner->Invoke("Ping", 0.5f);
    // At double speed, 0.5 scaled seconds are 0.25 real ones, or 15 frames: nothing after 14, the
    // call in the next. The 60 frames after that show that it does not repeat.
    Frames(14);
    EXPECT_EQ(owner->pings, 0);
    Frames(1);
    EXPECT_EQ(owner->pings, 1);
    Frames(60);
    EXPECT_EQ(owner->pings, 1);
}

// The name is looked up when the call is due, not when it is scheduled. The delay of 0.1 s is
// about 6 frames, so 10 are enough, and the logged message names the class as well as the
// operation.
TEST_F(RoutineTest, InvokeOfAnUnknownOperationLogsAnErrorWhenItIsDue) {
    owner->Invoke("Pong", 0.1f);
    EXPECT_FALSE(test::LoggedError("Pong"));
    Frames(10);
    EXPECT_TRUE(test::LoggedError("Owner.Pong"));
}

}  // namespace
}  // namespace sb
