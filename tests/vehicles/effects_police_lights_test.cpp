/*
 * Runs PoliceLights1 on a car with two red lights, two blue lights and a siren, and checks the
 * flash cycle and the sound frame by frame. The component's time value sets how fast its step
 * number advances, the step decides which group is lit, and activeLight switches both flashing and
 * siren. Expected steps come from counting frames, so each test begins with a fresh engine and
 * component.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "vehicles/police_lights1.h"

namespace sr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PoliceLightsTest : public ::testing::Test {
 protected:
  PoliceLightsTest() {
    // The audio system is connected before the car gets its siren and before any frame runs.
    audio.Install(engine);
    Scene& s = engine.Scenes().Active();
    Object& car = s.CreateObject("PoliceCar");
    siren = &car.AddComponent<AudioSource>();
    siren->loop = true;
    for (int i = 0; i < 2; ++i) {
      red.push_back(&s.CreateObject("Red", &car).AddComponent<Light>(LightType::Point));
      blue.push_back(&s.CreateObject("Blue", &car).AddComponent<Light>(LightType::Point));
    }
    lights = &car.AddComponent<PoliceLights1>();
    lights->policeAudioSource = siren;
    for (const char* name : {"siren_wail", "siren_yelp", "engine", "music"})
      lights->policeAudioClips.push_back(synth.Get(name));
    lights->RedLights = red;
    lights->BlueLights = blue;
  }

  // Asks whether the whole group is in the given state. With false it means every light is dark,
  // which is stricter than not all being lit.
  static bool AllOn(const std::vector<Light*>& group, bool on) {
    for (Light* l : group)
      if (l->Enabled() != on) return false;
    return true;
  }

  Engine engine;
  // Null output keeps the tests free of a sound device. Declared after the engine, so it is
  // destroyed first.
  AudioSystem audio{AudioSettings{.output = AudioOutput::Null}};
  ClipSynth synth{8000};
  AudioSource* siren = nullptr;
  std::vector<Light*> red, blue;
  PoliceLights1* lights = nullptr;
};

TEST_F(PoliceLightsTest, StartPlaysOneOfTheClips) {
  engine.Frame(kFrame);
  EXPECT_TRUE(siren->IsPlaying());
  EXPECT_FALSE(siren->mute);
  const auto& clips = lights->policeAudioClips;
  // Which clip gets picked is left open; it only has to come from the list.
  EXPECT_NE(std::find(clips.begin(), clips.end(), siren->clip), clips.end());
}

TEST_F(PoliceLightsTest, TwelveStepCycleFollowsTheLightTable) {
  lights->time = 60.0f;  // one step per 1/60 s frame
  struct Row {
    bool red, blue;
  };
  // Steps 1..12: red on at 1 and 3, blue on at 5 and 7, dark otherwise.
  const Row table[12] = {{true, false},  {false, false}, {true, false},  {false, false},
                         {false, true},  {false, false}, {false, true},  {false, false},
                         {false, false}, {false, false}, {false, false}, {false, false}};
  // Two full cycles, so the wrap is covered: frame 11 is step 12 and frame 12 is step 1 again.
  for (int frame = 0; frame < 24; ++frame) {
    engine.Frame(kFrame);
    const int step = frame % 12 + 1;
    // An assertion, since a wrong step would make the light checks below compare against the wrong
    // row.
    ASSERT_EQ(lights->LightNum(), step) << "frame " << frame;
    EXPECT_TRUE(AllOn(red, table[step - 1].red)) << "step " << step;
    EXPECT_TRUE(AllOn(blue, table[step - 1].blue)) << "step " << step;
  }
}

TEST_F(PoliceLightsTest, DefaultRateGivesThreeFrameStepsAndASixTenthsCycle) {
  // time 20: a step lasts 0.05 s, three frames at 60 Hz; the cycle takes 0.6 s.
  for (int frame = 0; frame < 36; ++frame) {
    engine.Frame(kFrame);
    // Frames 0 to 2 show step 1 and frames 33 to 35 show step 12.
    EXPECT_EQ(lights->LightNum(), frame / 3 + 1) << "frame " << frame;
  }
}

TEST_F(PoliceLightsTest, SwitchingOffDarkensBothGroupsAndMutesOnce) {
  lights->time = 60.0f;
  engine.RunFrames(5, kFrame);  // step 5: blue on
  ASSERT_TRUE(AllOn(blue, true));
  lights->activeLight = false;
  engine.Frame(kFrame);
  EXPECT_TRUE(AllOn(red, false));
  EXPECT_TRUE(AllOn(blue, false));
  EXPECT_TRUE(siren->mute);
  EXPECT_TRUE(siren->IsPlaying());  // muted, not stopped
  // Already muted: no new clip on later frames, and the cycle holds still.
  const AudioClipPtr chosen = siren->clip;
  // The comparison is with the clip held after the muting frame, so a change within that frame
  // itself is not ruled out.
  for (int i = 0; i < 20; ++i) {
    engine.Frame(kFrame);
    EXPECT_EQ(siren->clip, chosen);
  }
  // After 21 frames switched off, the step is still the one reached before.
  EXPECT_EQ(lights->LightNum(), 5);
}

TEST_F(PoliceLightsTest, SwitchingOnUnmutesRestartsAStoppedSirenAndContinuesTheCycle) {
  lights->time = 60.0f;
  // Ends on step 3, with red lit.
  engine.RunFrames(3, kFrame);
  lights->activeLight = false;
  engine.RunFrames(2, kFrame);
  // Stopped outright, not just muted, so unmuting alone would not make IsPlaying true again.
  siren->Stop();
  lights->activeLight = true;
  engine.Frame(kFrame);
  EXPECT_FALSE(siren->mute);
  EXPECT_TRUE(siren->IsPlaying());
  // The two dark frames did not count: 3 + 1 gives 4, where counting them would give 6. Step 4 is
  // a dark step, hence red off below.
  EXPECT_EQ(lights->LightNum(), 4);
  EXPECT_TRUE(AllOn(red, false));
}

TEST(PoliceLightsWithout, SourceOrClipsStillFlash) {
  Engine engine;
  Object& car = engine.Scenes().Active().CreateObject("PoliceCar");
  Light& red = engine.Scenes().Active().CreateObject("Red", &car).AddComponent<Light>();
  AudioSource& silent = car.AddComponent<AudioSource>();
  PoliceLights1& lights = car.AddComponent<PoliceLights1>();
  // The null entry must be skipped, and the blue list stays empty.
  lights.RedLights = {&red, nullptr};
  lights.policeAudioSource = &silent;  // no clips: it keeps no clip and stays silent
  engine.Frame(kFrame);
  // The first frame already shows step 1, when red is lit.
  EXPECT_TRUE(red.Enabled());
  EXPECT_FALSE(silent.IsPlaying());
  lights.activeLight = false;
  engine.Frame(kFrame);
  EXPECT_FALSE(red.Enabled());
  // Switching off mutes the source even though it has nothing to play.
  EXPECT_TRUE(silent.mute);
  EXPECT_EQ(silent.clip, nullptr);
}

}  // namespace
}  // namespace sr
