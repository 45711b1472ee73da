/*
 * Checks how clips are looked up and how long a source plays them, counted in frames at 60 a
 * second. The library reads clip lengths from a JSON file written in SetUp, and the source needs
 * only that length to know when a sound is over. The main clip and one-shots are tracked apart:
 * play, pause and stop act on the first, while each one-shot runs out by itself.
 */
#include "platform/media/Audio.h"

#include "platform/EngineFixture.h"
#include "platform/engine/GameObject.h"

namespace sb {
namespace {

class AudioSourceTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A clip is given either as a bare length or as an object with a "length" entry, and both
        // forms are used here.
        WriteContent("clips.json", R"({"Coin": 1.0, "Hammer": {"length": 0.5}, "Crowd": {"length": 2.0}})");
        source = engine->CreateObject("Speaker")->AddComponent<AudioSource>();
    }
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, ClipsComeFromContentAndUnknownOnesAreEmpty) {
    EXPECT_FLOAT_EQ(engine->library.Clip("Coin")->length, 1.f);
    EXPECT_FLOAT_EQ(engine->library.Clip("Hammer")->length, 0.5f);
    // Repeated lookups return the same pointer, so clips can be compared by address.
    EXPECT_EQ(engine->library.Clip("Coin"), engine->library.Clip("Coin"));
    const AudioClip* unknown = engine->library.Clip("Nope");
    EXPECT_EQ(unknown->name, "Nope");
    EXPECT_FLOAT_EQ(unknown->length, 0.f);
    EXPECT_TRUE(test::Logged(LogLevel::Warning, "Nope"));
}

// Sound is timed in real time: it plays for the clip's length however the game's time runs.
TEST_F(AudioSourceTest, PlaysForTheClipsLengthInRealTimeAtAnyTimeScale) {
    for (const float scale : {1.f, 0.f, 5.f}) {
        SCOPED_TRACE(scale);
        engine->timeScale = scale;
        source->clip = engine->library.Clip("Crowd");
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        Frames(119);
        EXPECT_TRUE(source->isPlaying());
        Frames(1);
        EXPECT_FALSE(source->isPlaying()) << "two seconds of a two-second clip have passed";
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    source->clip = engine->library.Clip("Coin");
    source->Play();
    Frames(30);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->paused());
    Frames(120);
    // 30 frames make 0.5 s, and the 120 paused frames add nothing. The other half of the
    // one-second clip then takes 30 frames more.
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Frames(29);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    Frames(10);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "nothing plays without a clip";
}

TEST_F(AudioSourceTest, OneShotsSoundForTheirLengthBesideTheMainClip) {
    const AudioClip* hammer = engine->library.Clip("Hammer");
    source->PlayOneShot(hammer);
    Frames(15);
    source->PlayOneShot(hammer, 0.5f);
    EXPECT_FALSE(source->isPlaying()) << "a one-shot is not the main clip";
    EXPECT_EQ(source->Shots().size(), 2u);
    EXPECT_EQ(source->lastOneShot, hammer);
    EXPECT_EQ(source->oneShotCount, 2);
    // Each shot lasts 30 frames. The first started 15 frames before the second, so it is over now
    // and the one with volume scale 0.5 has 15 frames left.
    Frames(15);
    ASSERT_EQ(source->Shots().size(), 1u);
    EXPECT_FLOAT_EQ(source->Shots()[0].volumeScale, 0.5f);
    Frames(15);
    EXPECT_TRUE(source->Shots().empty());
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->oneShotCount, 2);
}

}  // namespace
}  // namespace sb
