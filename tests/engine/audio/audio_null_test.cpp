// The silent paths: no device, the null backend, no audio system at all.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "tests/engine/audio/audio_test_util.h"

namespace sr {
namespace {

using test::Tone;

// Fixture with the null backend installed in a bare engine. Tests move playback themselves, either
// with audio.Advance, which takes seconds directly, or by running engine frames.
class NullAudio : public ::testing::Test {
 protected:
  explicit NullAudio(int voices = 32)
      : audio(AudioSettings{.output = AudioOutput::Null, .voices = voices}) {
    audio.Install(engine);
  }

  AudioSource& MakeSource(const char* name) {
    return engine.Scenes().Active().CreateObject(name).AddComponent<AudioSource>();
  }

  // Declared before audio, so it is built first and destroyed last: the system goes away while its
  // engine still exists.
  Engine engine;
  AudioSystem audio;
};

// The capture must exist before the AudioSystem, or the message about the missing device could be
// missed. The 31 frames come to about 0.517 s, just past the 0.5 s tone, so by then both the
// source and the short click have freed their voices.
TEST(AudioDevice, NoDeviceMeansSilenceAndOneLogLine) {
  Log::Capture capture;
  Engine engine;
  AudioSystem audio;  // the default device; these tests run with no playback driver
  audio.Install(engine);
  EXPECT_EQ(audio.Output(), AudioOutput::Null);
  EXPECT_EQ(audio.BackendName(), "null");
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Audio: no output device, sound is off"));

  // Everything still works, silently.
  AudioSource& source = engine.Scenes().Active().CreateObject("Car").AddComponent<AudioSource>();
  source.clip = Tone(0.5);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  audio.SetListenerVolume(0.0f);
  EXPECT_TRUE(audio.PlayOneShot(ClipSynth().Click()));
  engine.RunFrames(31, 1.0f / 60.0f);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(audio.BusyVoices(), 0);
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(NullAudio, VoiceClockFollowsClipLengthPitchAndLoop) {
  struct Case {
    float pitch;
    bool loop;
    double advance;
    bool playing;
    float time;
  };
  const Case cases[] = {
      {1.0f, false, 0.3, true, 0.3f},  {1.0f, false, 0.55, false, 0.0f},
      {2.0f, false, 0.2, true, 0.4f},  {2.0f, false, 0.3, false, 0.0f},
      {0.5f, false, 0.9, true, 0.45f}, {1.0f, true, 1.2, true, 0.2f},
  };
  AudioSource& source = MakeSource("Source");
  source.clip = Tone(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "pitch " << c.pitch << " loop " << c.loop << " after " << c.advance);
    source.pitch = c.pitch;
    source.loop = c.loop;
    source.Play();
    audio.Advance(c.advance);
    EXPECT_EQ(source.IsPlaying(), c.playing);
    EXPECT_NEAR(source.Time(), c.time, 1e-4f);
  }
}

// The clip is 1 s long: 0.4 s played, 5 s held, then 0.5 s more reads 0.9. The last 0.2 s passes
// the end.
TEST_F(NullAudio, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource& source = MakeSource("Source");
  source.clip = Tone(1.0);
  source.Play();
  audio.Advance(0.4);
  source.Pause();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  audio.Advance(5.0);
  EXPECT_NEAR(source.Time(), 0.4f, 1e-4f);
  EXPECT_EQ(audio.BusyVoices(), 1);  // a paused voice stays taken
  source.UnPause();
  EXPECT_TRUE(source.IsPlaying());
  audio.Advance(0.5);
  EXPECT_NEAR(source.Time(), 0.9f, 1e-4f);
  audio.Advance(0.2);
  EXPECT_FALSE(source.IsPlaying());
}

// Fifteen frames are 0.25 s and twelve more are 0.2 s. A scaled clock would still read 0 after the
// first run, and at scale 4 would pass the end of the clip in the second.
TEST_F(NullAudio, TimeScaleNeitherSlowsNorStopsAudio) {
  AudioSource& source = MakeSource("Source");
  source.clip = Tone(0.5);
  source.Play();
  engine.GetTime().SetTimeScale(0.0f);
  engine.RunFrames(15, 1.0f / 60.0f);
  EXPECT_NEAR(source.Time(), 0.25f, 1e-3f);
  engine.GetTime().SetTimeScale(4.0f);
  engine.RunFrames(12, 1.0f / 60.0f);
  EXPECT_NEAR(source.Time(), 0.45f, 1e-3f);
}

class SmallVoicePool : public NullAudio {
 protected:
  SmallVoicePool() : NullAudio(3) {}
};

// The 0.1 s steps give the two one-shots different ages, and their 2 s length keeps them both
// sounding throughout. The engine loop is the oldest sound of all, so its survival shows that
// looping counts before age.
TEST_F(SmallVoicePool, FullPoolTakesTheOldestSoundThatEndsBeforeAnyLoop) {
  AudioSource& engineSound = MakeSource("Engine");
  engineSound.clip = Tone(1.0);
  engineSound.loop = true;
  engineSound.Play();
  AudioSource& effects = MakeSource("Effects");
  AudioClipPtr bang = Tone(2.0);
  effects.PlayOneShot(bang);
  audio.Advance(0.1);
  effects.PlayOneShot(bang);
  audio.Advance(0.1);
  EXPECT_EQ(audio.BusyVoices(), 3);
  EXPECT_EQ(audio.StolenVoices(), 0);

  // The fourth sound takes the first one-shot's voice; the engine loop plays on.
  EXPECT_TRUE(audio.PlayOneShot(bang));
  EXPECT_EQ(audio.StolenVoices(), 1);
  EXPECT_EQ(audio.BusyVoices(), 3);
  EXPECT_TRUE(engineSound.IsPlaying());

  // With only loops left to take, the oldest loop goes.
  AudioSource& siren = MakeSource("Siren");
  siren.clip = Tone(1.0);
  siren.loop = true;
  AudioSource& music = MakeSource("Music");
  music.clip = Tone(1.0);
  music.loop = true;
  siren.Play();
  music.Play();
  EXPECT_TRUE(siren.IsPlaying());
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_TRUE(engineSound.IsPlaying());
  // Siren and music have by now replaced the two remaining one-shots, steals two and three. The
  // horn finds three loops and takes the one started first, which makes four.
  AudioSource& horn = MakeSource("Horn");
  horn.clip = Tone(1.0);
  horn.loop = true;
  horn.Play();
  EXPECT_FALSE(engineSound.IsPlaying());
  EXPECT_TRUE(horn.IsPlaying());
  EXPECT_EQ(audio.StolenVoices(), 4);
}

TEST_F(NullAudio, FreeOneShotOutlivesASceneLoadWhileSourcesStop) {
  engine.Scenes().Register(0, "Menu", [](Scene& scene) {
    AudioSource& music = scene.CreateObject("Music").AddComponent<AudioSource>();
    music.clip = Tone(10.0);
    music.loop = true;
    music.playOnAwake = true;
  });
  engine.Scenes().Register(1, "Game", [](Scene&) {});
  engine.Scenes().LoadSceneNow(0);
  AudioSource* music = engine.Scenes().Active().Find("Music")->GetComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->IsPlaying());

  // A button: the click plays, and the load takes effect at the end of the frame.
  EXPECT_TRUE(audio.PlayOneShot(ClipSynth().Click()));
  engine.Scenes().LoadScene(1);
  // The click lasts 0.05 s, so it outlives this 0.01 s frame, and the five frames after it bring
  // the total to 0.06 s, past its end.
  engine.Frame(0.01f);
  EXPECT_EQ(audio.BusyVoices(), 1);  // the click, still sounding; the menu music is gone
  engine.RunFrames(5, 0.01f);
  EXPECT_EQ(audio.BusyVoices(), 0);
}

TEST(AudioWithoutSystem, SourcesStaySilentAndSafe) {
  Engine engine;
  Object& car = engine.Scenes().Active().CreateObject("Car");
  AudioSource& source = car.AddComponent<AudioSource>();
  source.clip = Tone(0.5);
  source.Play();
  source.PlayOneShot(Tone(0.1));
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0f);

  // A system that goes away first leaves its sources detached, never dangling.
  auto audio = std::make_unique<AudioSystem>(AudioSettings{.output = AudioOutput::Null});
  // The source was added before this system existed, so the next Play has to find the newly
  // installed system by itself.
  audio->Install(engine);
  EXPECT_EQ(engine.Service<AudioSystem>(), audio.get());
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  audio.reset();
  EXPECT_EQ(engine.Service<AudioSystem>(), nullptr);
  EXPECT_FALSE(source.IsPlaying());
  // With the system gone, the calls a source gets up to its destruction must still work; the
  // frames at the end let the deferred Destroy happen.
  source.Play();
  source.Stop();
  car.SetActive(false);
  car.Destroy();
  engine.RunFrames(2);
}

}  // namespace
}  // namespace sr
