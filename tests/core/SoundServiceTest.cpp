// The per-scene sound service and the surviving music object.
#include "core/BgSoundController.h"
#include "core/SoundManager.h"
#include "platform/media/Audio.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

// Checks who owns the sound service as scenes come and go, which source each play call reaches and
// what a busy source does with a new clip, and that the music plays on across scene loads. The
// tests call the service directly and then read the state of its sources: the clip, the play
// serial, the time and the one-shot count. Checks that follow a destroy or a scene load run frames
// first, so that the change has taken effect.
class SoundServiceTest : public GameFixture {};

TEST_F(SoundServiceTest, EachSceneHasItsOwnServiceAndTheNewestIsTheInstance) {
    Start("LoadingScene");
    SoundManager* first = SoundManager::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->scene(), engine->activeScene());
    EXPECT_EQ(engine->FindObjectsOfType<SoundManager>(true), std::vector<SoundManager*>{first});

    // One made later takes the instance while the first still lives; when it goes, the first
    // is not brought back.
    auto* second = engine->activeScene()->CreateRoot("SecondSound")->AddComponent<SoundManager>();
    EXPECT_EQ(SoundManager::instance, second);
    EXPECT_NE(second, first);
    engine->Destroy(second->gameObject());
    Frames(1);
    EXPECT_EQ(SoundManager::instance, nullptr);

    // The load starts with a null instance, so the new scene's service has to register itself
    // without help from an earlier one.
    engine->LoadScene("LoadingScene");
    Frames(1);
    ASSERT_NE(SoundManager::instance, nullptr);
    EXPECT_EQ(SoundManager::instance->gameObject()->scene(), engine->activeScene());
    EXPECT_EQ(engine->FindObjectsOfType<SoundManager>(true), std::vector<SoundManager*>{SoundManager::instance})
        << "the first one went with its scene";
}

TEST_F(SoundServiceTest, VoiceSlotsStartOnlyWhenIdleAndNarrationRestarts) {
    Start("LoadingScene");
    SoundManager& s = *SoundManager::instance;
    const AudioClip* a = engine->library.Clip("MaleBid0");
    const AudioClip* b = engine->library.Clip("MaleBid1");

    s.PlayMaleVoiceAmountAvailableEffect(a, 1);
    AudioSource& voice = *s.MaleVoiceEffect[1];
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.clip, a);
    // isPlaying would be true after a restart as well; an unchanged serial is what shows that the
    // slot was not started again.
    const unsigned serial = voice.playSerial;
    Frames(6);
    // A busy slot takes the new clip but is not started again.
    s.PlayMaleVoiceAmountAvailableEffect(b, 1);
    EXPECT_EQ(voice.clip, b);
    EXPECT_EQ(voice.playSerial, serial);
    EXPECT_GT(voice.time(), 0.f);

    s.PlayHosteEffect(a);
    EXPECT_TRUE(s.HosteEffectSource->isPlaying());

    s.PlayTextVoicesEffect(a);
    Frames(10);
    // Unlike a male voice slot, narration cuts off the clip that is playing. No frame runs between
    // this call and the check, so the new clip must stand at exactly 0.
    s.PlayTextVoicesEffect(b);
    EXPECT_EQ(s.playOtherEffectSource->clip, b);
    EXPECT_FLOAT_EQ(s.playOtherEffectSource->time(), 0.f);
    // Stopping also drops the clip. Narration uses the same source as PlayOtherEffect, so the two
    // calls share its state.
    s.StopTextVoiceEffect();
    EXPECT_FALSE(s.playOtherEffectSource->isPlaying());
    EXPECT_EQ(s.playOtherEffectSource->clip, nullptr);

    s.PlayLoop(engine->library.Clip("HintTyping"));
    Wait(3);  // longer than the clip: a loop keeps playing
    EXPECT_TRUE(s.loopSource->isPlaying());
    s.StopLoop();
    EXPECT_FALSE(s.loopSource->isPlaying());
    EXPECT_EQ(s.loopSource->clip, nullptr);
}

TEST_F(SoundServiceTest, OneShotsGoToTheirChannelsAndBadVoiceIndexIsIgnored) {
    Start("LoadingScene");
    SoundManager& s = *SoundManager::instance;
    s.PlayEffect(s.CoinsSound);
    s.PlayOtherEffect(s.TimerBeepSound);
    s.PlayFemaleAmountAvailableEffect(s.CoinsSound);
    EXPECT_EQ(s.effectSource->lastOneShot, s.CoinsSound);
    EXPECT_EQ(s.playOtherEffectSource->lastOneShot, s.TimerBeepSound);
    EXPECT_EQ(s.FemaleEffectSource->lastOneShot, s.CoinsSound);

    // 2 is the first index past the voice slots, and -1 lies before them. Each call must return
    // without touching a source; the log is checked for the last index only.
    for (int bad : {-1, 2, 1000}) s.PlayMaleVoiceAmountAvailableEffect(s.CoinsSound, bad);
    EXPECT_TRUE(LogHas("no male voice source 1000"));

    // Empty clip lists are logged, not indexed.
    s.PlayDragUpDown();
    s.PlayCherUp();
    // The one shot counted here is the PlayEffect call at the top; the two calls with empty lists
    // added nothing.
    EXPECT_EQ(s.effectSource->oneShotCount, 1);
    s.DragUpDown = {s.CoinsSound};
    s.PlayDragUpDown();
    // With a clip in the list, a single call plays two one-shots, taking the count from 1 to 3,
    // and hitPSEffect is the later one. With the list empty, neither was played.
    EXPECT_EQ(s.effectSource->oneShotCount, 3);
    EXPECT_EQ(s.effectSource->lastOneShot, s.hitPSEffect);
}

TEST_F(SoundServiceTest, OneMusicObjectSurvivesSceneLoadsWithoutRestarting) {
    Start("");  // the splash scene, as a player's run starts
    Frames(1);
    ASSERT_NE(BgSoundController::instance, nullptr);
    AudioSource* music = BgSoundController::instance->gameObject()->GetComponent<AudioSource>();
    ASSERT_TRUE(music->isPlaying());
    // The source and its serial are kept from the splash scene. After two scene changes the same
    // pointer shows that the object survived, and the same serial that its music was never started
    // over.
    const unsigned serial = music->playSerial;

    AnswerConsentForm();
    Wait(2.2);  // the splash hands over to the main menu
    EXPECT_EQ(SceneName(), "MainMenu");
    GoToScene("PawnShop");
    Wait(7);
    EXPECT_EQ(SceneName(), "PawnShop");

    int musicObjects = 0;
    // Counting by name over all objects would also find a second music object that a later scene
    // had made and that BgSoundController::instance does not point to.
    engine->ForEachObject([&](GameObject& o) { musicObjects += o.name == "BgSound"; });
    EXPECT_EQ(musicObjects, 1);
    EXPECT_EQ(BgSoundController::instance->gameObject()->GetComponent<AudioSource>(), music);
    EXPECT_EQ(music->playSerial, serial);
    EXPECT_TRUE(music->isPlaying());
}

}  // namespace
}  // namespace sb::test
