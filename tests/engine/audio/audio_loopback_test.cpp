// Audio rendered through OpenAL Soft's loopback device: real mixing, clocked by the frames the
// test renders, no sound card.

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "tests/engine/audio/audio_test_util.h"

namespace sr {
namespace {

using test::Levels;
using test::Measure;
using test::Tone;

constexpr int kRate = 48000;

class LoopbackAudio : public ::testing::Test {
 protected:
  LoopbackAudio() { audio.Install(engine); }

  void SetUp() override { ASSERT_EQ(audio.Output(), AudioOutput::Loopback); }

  Scene& GetScene() { return engine.Scenes().Active(); }

  AudioSource& MakeSource(const char* name, Vec3 position = Vec3(0.0f)) {
    Object& o = GetScene().CreateObject(name);
    o.GetTransform().SetPosition(position);
    return o.AddComponent<AudioSource>();
  }

  // Renders `seconds` of output and measures it.
  Levels Render(double seconds) {
    block.resize(size_t(2 * std::lround(seconds * kRate)));
    EXPECT_EQ(audio.RenderLoopback(block), int(block.size() / 2));
    return Measure(block);
  }

  // Renders in 1 ms steps until the source stops; returns the seconds that took.
  double SecondsUntilStopped(const AudioSource& source, double limit) {
    std::vector<float> ms(2 * kRate / 1000);
    double t = 0.0;
    while (source.IsPlaying() && t < limit) {
      audio.RenderLoopback(ms);
      t += 0.001;
    }
    return t;
  }

  // Applies field changes and the listener pose, as the frame loop does after late update.
  void Sync() { audio.Render(engine, 0.0f); }

  Engine engine;
  AudioSystem audio{AudioSettings{.output = AudioOutput::Loopback, .sampleRate = kRate}};
  ClipSynth synth{kRate};
  std::vector<float> block;
};

TEST_F(LoopbackAudio, OneShotIsHeardAndListenerVolumeZeroSilencesIt) {
  AudioSource& ui = MakeSource("Ui");
  ui.PlayOneShot(synth.Get("click"));
  EXPECT_GT(Render(0.05).peak, 0.1f);

  audio.SetListenerVolume(0.0f);
  EXPECT_EQ(audio.ListenerVolume(), 0.0f);
  ui.PlayOneShot(synth.Get("click"));
  EXPECT_EQ(audio.BusyVoices(), 1);  // it plays, unheard
  EXPECT_LT(Render(0.05).peak, 1e-6f);
}

TEST_F(LoopbackAudio, ListenerVolumeMutesAPlayingSoundWhichKeepsItsTime) {
  AudioSource& music = MakeSource("Music");
  music.clip = Tone(1.0);
  music.Play();
  double loud = Render(0.1).left;
  EXPECT_GT(loud, 0.05);

  audio.SetListenerVolume(0.25f);
  Render(0.02);  // OpenAL eases gain changes over a few milliseconds
  EXPECT_NEAR(Render(0.05).left / loud, 0.25, 0.02);

  audio.SetListenerVolume(0.0f);
  Render(0.02);
  EXPECT_LT(Render(0.1).peak, 1e-6f);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_NEAR(music.Time(), 0.29f, 0.01f);
}

TEST_F(LoopbackAudio, StoppedSourceIsSilent) {
  AudioSource& horn = MakeSource("Horn");
  horn.clip = Tone(2.0);
  horn.Play();
  EXPECT_GT(Render(0.05).left, 0.05);
  horn.Stop();
  EXPECT_FALSE(horn.IsPlaying());
  EXPECT_EQ(audio.BusyVoices(), 0);
  EXPECT_LT(Render(0.05).peak, 1e-6f);
}

TEST_F(LoopbackAudio, LoopingSourceKeepsPlayingUntilTheLoopIsCleared) {
  AudioSource& engineSound = MakeSource("Engine");
  engineSound.clip = Tone(0.1);
  engineSound.loop = true;
  engineSound.Play();
  Render(1.0);
  EXPECT_TRUE(engineSound.IsPlaying());
  EXPECT_GT(Render(0.05).left, 0.05);  // ten times round and still sounding

  engineSound.loop = false;
  Sync();
  EXPECT_LE(SecondsUntilStopped(engineSound, 1.0), 0.1);
}

TEST_F(LoopbackAudio, PitchScalesTheDurationOfAClip) {
  struct Case {
    float pitch;
    double seconds;
  };
  AudioSource& source = MakeSource("Pitched");
  source.clip = Tone(0.5);
  for (Case c : {Case{1.0f, 0.5}, Case{2.0f, 0.25}, Case{0.5f, 1.0}}) {
    SCOPED_TRACE(c.pitch);
    source.pitch = c.pitch;
    source.Play();
    EXPECT_NEAR(SecondsUntilStopped(source, 2.0), c.seconds, 0.003);
  }
}

TEST_F(LoopbackAudio, ThreeDimensionalSoundComesFromItsSideOfTheListener) {
  Object& camera = GetScene().CreateObject("Camera");
  camera.SetTag("MainCamera");
  AudioSource& siren = MakeSource("Siren", Vec3(3.0f, 0.0f, 0.0f));  // right of the origin
  siren.clip = Tone(1.0);
  siren.loop = true;
  siren.spatialBlend = 1.0f;
  siren.Play();
  auto hear = [&] {
    Sync();
    Render(0.02);  // OpenAL eases panning and gain changes over a few milliseconds
    return Render(0.1);
  };
  Levels right = hear();
  EXPECT_GT(right.right, 2.0 * right.left);

  // The listener follows the main camera. Turned right (facing +x) it has the siren ahead,
  // and a sound at +z on its left.
  camera.GetTransform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  Levels ahead = hear();
  EXPECT_NEAR(ahead.left, ahead.right, 0.02 * ahead.right);
  siren.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 3.0f));
  Levels left = hear();
  EXPECT_GT(left.left, 2.0 * left.right);

  // An AudioListener wins over the camera: facing +z, the same sound is ahead.
  GetScene().CreateObject("Ears").AddComponent<AudioListener>();
  Levels front = hear();
  EXPECT_NEAR(front.left, front.right, 0.02 * front.right);

  // Far away it is quieter: inverse distance beyond minDistance (5 m).
  siren.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 50.0f));
  Levels far = hear();
  EXPECT_NEAR(far.left / front.left, 5.0 / 50.0, 0.02);

  // Blend 0 plays centred at full level wherever the object is.
  siren.GetTransform().SetPosition(Vec3(50.0f, 0.0f, 0.0f));
  siren.spatialBlend = 0.0f;
  Levels flat = hear();
  EXPECT_NEAR(flat.left, flat.right, 0.01 * flat.right);
  EXPECT_NEAR(flat.left, front.left, 0.02 * front.left);
}

TEST_F(LoopbackAudio, DeactivatedObjectStopsItsSoundsAndPlayOnAwakeStartsThemAgain) {
  Object* car = nullptr;
  AudioSource* sound = nullptr;
  {
    Scene::BuildScope build(GetScene());
    car = &GetScene().CreateObject("Car");
    sound = &car->AddComponent<AudioSource>();
    sound->clip = Tone(5.0);
    sound->loop = true;
    sound->playOnAwake = true;
  }
  EXPECT_TRUE(sound->IsPlaying());
  sound->PlayOneShot(synth.Get("crash"));
  EXPECT_EQ(audio.BusyVoices(), 2);
  EXPECT_GT(Render(0.05).peak, 0.05f);

  car->SetActive(false);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(audio.BusyVoices(), 0);
  EXPECT_LT(Render(0.05).peak, 1e-6f);
  sound->Play();  // not live: refused
  EXPECT_FALSE(sound->IsPlaying());

  car->SetActive(true);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(audio.BusyVoices(), 1);
}

TEST_F(LoopbackAudio, FramesRenderTheirUnscaledTimeIntoTheMeter) {
  AudioSource& music = MakeSource("Music");
  music.clip = synth.Get("music");
  music.loop = true;
  music.Play();
  engine.GetTime().SetTimeScale(0.0f);  // a paused game: audio time still runs
  audio.ResetMeter();
  engine.RunFrames(30, 1.0f / 60.0f);
  EXPECT_NEAR(double(audio.Meter().frames), 0.5 * kRate, 2.0);
  EXPECT_GT(audio.Meter().Rms(), 0.02f);
  EXPECT_NEAR(music.Time(), 0.5f, 0.01f);
}

}  // namespace
}  // namespace sr
