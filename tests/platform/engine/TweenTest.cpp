/*
 * Samples running tweens at chosen frames and checks their values, their end and their completion
 * callbacks. The first half is table driven: each entry sets up an object, starts one kind of
 * tween and reads the value it drives, and a single parameterised test runs them all. The later
 * tests cover what the kinds share, namely durations, destroyed targets, time scale and tweens
 * started from callbacks. The numbers assume 60 frames a second, so a quarter of a second is 15
 * frames.
 */
#include "platform/engine/Tween.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace sb {
namespace {

// How far apart two angles are, in degrees, the short way round.
float AngleBetween(float a, float b) { return std::fabs(std::remainder(a - b, 360.f)); }

// A tween over one second and the value it drives, sampled at a quarter, a half and the end.
struct TweenCase {
    const char* name;
    // Runs before start, so the tween begins from the value set here.
    std::function<void(GameObject& object)> prepare;
    std::function<Tween&(TweenEngine& tweens, GameObject& object)> start;
    std::function<Vec3(const GameObject& object)> read;
    Vec3 quarter, half, end;
    bool angles = false;  // compare the samples as angles
};

// Builds a fresh table on each call. The test parameter is an index into it, and each name becomes
// part of a test name, so names must be unique and hold only letters, digits or underscores.
std::vector<TweenCase> Cases() {
    auto local = [](const GameObject& o) { return o.transform.localPosition; };
    return {
        {"Fill",
         [](GameObject& o) { o.AddComponent<Image>()->fillAmount = 0; },
         [](TweenEngine& t, GameObject& o) -> Tween& { return t.Fill(o.GetComponent<Image>(), 1, 1); },
         [](const GameObject& o) {
             return Vec3{o.GetComponent<Image>()->fillAmount, 0, 0};
         },
         {0.25f, 0, 0},
         {0.5f, 0, 0},
         {1, 0, 0}},
        {"LocalMove",
         [](GameObject& o) {
             o.transform.localPosition = {4, 0, 0};
         },
         [](TweenEngine& t, GameObject& o) -> Tween& {
             // From (4, 0) to (8, -4) the change is (4, -4), so a quarter of the way is (5, -1).
             return t.LocalMove(&o, {8, -4, 0}, 1);
         },
         local,
         {5, -1, 0},
         {6, -2, 0},
         {8, -4, 0}},
        // The object sits under a parent at x = 100: a world move ends at local x = 10.
        {"MoveInWorldSpace",
         [](GameObject& o) {
             o.parent()->transform.localPosition = {100, 0, 0};
         },
         [](TweenEngine& t, GameObject& o) -> Tween& {
             return t.Move(&o, {110, 20, 0}, 1);
         },
         local,
         {2.5f, 5, 0},
         {5, 10, 0},
         {10, 20, 0}},
        {"RotateTheShortWayThroughZero",
         [](GameObject& o) {
             o.transform.localEulerAngles = {0, 0, 350};
         },
         [](TweenEngine& t, GameObject& o) -> Tween& {
             // Going from 350 to 10 is 20 degrees forward through zero, not 340 back. A quarter
             // adds 5 and gives 355; half adds 10 and gives 360, which compares equal to 0.
             return t.Rotate(&o, {0, 0, 10}, 1);
         },
         [](const GameObject& o) { return o.transform.localEulerAngles; },
         {0, 0, 355},
         {0, 0, 0},
         {0, 0, 10},
         true},
        {"RotateTheShortWayBackwards",
         [](GameObject& o) {
             o.transform.localEulerAngles = {0, 0, 10};
         },
         [](TweenEngine& t, GameObject& o) -> Tween& {
             // Going from 10 to 290 is 80 degrees backwards against 280 forwards. A quarter gives
             // -10, the same angle as 350, and half gives -30, the same as 330.
             return t.Rotate(&o, {0, 0, 290}, 1);
         },
         [](const GameObject& o) { return o.transform.localEulerAngles; },
         {0, 0, 350},
         {0, 0, 330},
         {0, 0, 290},
         true},
        // Two jumps of height 3: at the top of the first at a quarter, on the ground at half.
        {"LocalJump",
         [](GameObject&) {},
         [](TweenEngine& t, GameObject& o) -> Tween& {
             return t.LocalJump(&o, {8, 0, 0}, 3, 2, 1);
         },
         local,
         {2, 3, 0},
         {4, 0, 0},
         {8, 0, 0}},
    };
}

class TweenKindTest : public EngineFixture, public ::testing::WithParamInterface<size_t> {};

void ExpectNear(Vec3 actual, Vec3 expected, bool angles, const char* when) {
    SCOPED_TRACE(when);
    if (angles) {
        // Compares z alone, the axis the rotation cases turn about. Measured this way 359.9995 and
        // 0 are close, though as plain numbers they are far apart.
        EXPECT_NEAR(AngleBetween(actual.z, expected.z), 0, 1e-3);
    } else {
        EXPECT_NEAR(actual.x, expected.x, 1e-3);
        EXPECT_NEAR(actual.y, expected.y, 1e-3);
        EXPECT_NEAR(actual.z, expected.z, 1e-3);
    }
}

TEST_P(TweenKindTest, MovesLinearlyAndLandsOnItsTarget) {
    // Has to be a copy: the vector returned by Cases is gone after this statement, and a reference
    // into it would dangle.
    const TweenCase c = Cases()[GetParam()];
    // The parent is needed by the world-space case, whose prepare step moves it.
    GameObject* object = engine->CreateObject("Parent")->CreateChild("Target");
    c.prepare(*object);
    int completions = 0;
    Vec3 atCompletion;
    c.start(engine->tweens, *object).OnComplete([&] {
        ++completions;
        atCompletion = c.read(*object);
    });

    Frames(15);
    ExpectNear(c.read(*object), c.quarter, c.angles, "a quarter");
    Frames(15);
    ExpectNear(c.read(*object), c.half, c.angles, "half");
    // 15 + 15 + 29 makes 59 frames, one short of a full second.
    Frames(29);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1) << "a one-second tween ends in the 60th frame";
    // Compared as plain numbers even for angles: a rotation to 290 must end at 290, not at the
    // equal angle -70.
    ExpectNear(c.read(*object), c.end, false, "the end, exactly the requested value");
    EXPECT_EQ(completions, 1);
    // The final value is written before the callback runs, so a callback can rely on the target's
    // end state.
    ExpectNear(atCompletion, c.end, false, "seen by the completion callback");
    Frames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine->tweens.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenKindTest, ::testing::Range<size_t>(0, Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].name); });

TEST(EaseLinearTest, IsTheClampedNormalisedTime) {
    for (const auto& [t, eased] : std::vector<std::pair<float, float>>{{-1, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2, 1}})
        EXPECT_FLOAT_EQ(EaseLinear(t), eased) << t;
}

class TweenTest : public EngineFixture {};

// A tween ends in the frame in which its duration has passed, as a routine's wait does, however
// long it is.
TEST_F(TweenTest, EndsInTheFrameItsDurationHasPassed) {
    // A frame's 1/60 second has no exact float value, so rounding error can build up over a long
    // tween. The 1200-frame case shows that it does not move the end by a frame.
    for (const int frames : {30, 60, 120, 180, 270, 1200}) {
        GameObject* object = engine->CreateObject("Card");
        int completions = 0;
        engine->tweens.LocalMove(object, {1, 0, 0}, static_cast<float>(frames) / 60.f).OnComplete([&] {
            ++completions;
        });
        Frames(frames - 1);
        EXPECT_EQ(completions, 0) << frames;
        Frames(1);
        EXPECT_EQ(completions, 1) << frames;
    }
}

TEST_F(TweenTest, ATweenStopsWithoutCallingBackWhenItsTargetIsDestroyed) {
    GameObject* object = engine->CreateObject("Card");
    int completions = 0;
    engine->tweens.LocalMove(object, {60, 0, 0}, 1).OnComplete([&] { ++completions; });
    Frames(30);
    engine->Destroy(object);
    // Taken halfway, just after Destroy. The later comparison shows that the tween writes nothing
    // more to the object.
    const float x = object->transform.localPosition.x;
    Frames(60);
    EXPECT_EQ(object->transform.localPosition.x, x);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(engine->tweens.Count(), 0u);
}

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroAndRealTimeOnesDoNot) {
    GameObject* scaled = engine->CreateObject("Scaled");
    GameObject* real = engine->CreateObject("Real");
    engine->tweens.LocalMove(scaled, {1, 0, 0}, 1);
    engine->tweens.LocalMove(real, {1, 0, 0}, 1).SetUpdateRealTime(true);
    Frames(30);
    engine->timeScale = 0;
    // The real-time tween needs only 30 of these frames to finish, while the scaled one stays at
    // its halfway value.
    Frames(300);
    EXPECT_NEAR(scaled->transform.localPosition.x, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(real->transform.localPosition.x, 1);
    engine->timeScale = 1;
    // The remaining half second takes 30 frames, so 31 is enough to reach the end.
    Frames(31);
    EXPECT_FLOAT_EQ(scaled->transform.localPosition.x, 1);
}

TEST_F(TweenTest, ACompletionCallbackMayStartTheNextTween) {
    GameObject* object = engine->CreateObject("Card");
    std::vector<uint64_t> done;
    engine->tweens.LocalMove(object, {1, 0, 0}, 0.5f).OnComplete([&] {
        done.push_back(engine->frameCount);
        // The second tween starts inside the frame 30 callback and ends in frame 60, so chaining
        // loses no frame. The captured locals live until the test ends, after both callbacks have
        // run.
        engine->tweens.LocalMove(object, {1, 1, 0}, 0.5f).OnComplete([&] { done.push_back(engine->frameCount); });
    });
    Frames(70);
    EXPECT_EQ(done, (std::vector<uint64_t>{30, 60}));
    EXPECT_EQ(object->transform.localPosition, (Vec3{1, 1, 0}));
}

}  // namespace
}  // namespace sb
