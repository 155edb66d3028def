// The police car in play: its light bar flashes with a siren, and the police-light control
// (key E, the HUD's light button) switches both off and on again.

#include "engine/audio/audio_source.h"
#include "gameplay/game_manager.h"
#include "tests/support/gamescene_fixture.h"
#include "vehicles/police_lights1.h"

namespace sr::testing {
namespace {

class GameplayPolice : public GameplaySceneFixture {
 protected:
  static constexpr int kPolice = 7;
};

TEST_F(GameplayPolice, TheLightBarSoundsItsSirenAndTheControlSwitchesIt) {
  ChooseCareer(0, kPolice);
  Load();
  Run(kCountdown + 0.5f);
  auto* lights = Gm().vehicleObj->GetComponentInChildren<PoliceLights1>();
  ASSERT_NE(lights, nullptr);
  ASSERT_NE(lights->policeAudioSource, nullptr) << "the light bar has a siren";
  EXPECT_GE(lights->policeAudioClips.size(), 2u) << "wail and yelp";
  AudioSource& siren = *lights->policeAudioSource;
  EXPECT_TRUE(siren.loop);
  EXPECT_TRUE(siren.IsPlaying());
  EXPECT_FALSE(siren.mute);
  // The HUD's light button shows for a police car only; the first press switches the
  // flashing lights off, the next on again.
  ASSERT_TRUE(Shown("Canvas/HUD/DrivingHud/PoliceLights"));
  EXPECT_TRUE(Press("Canvas/HUD/DrivingHud/PoliceLights"));
  Run(0.1f);
  EXPECT_FALSE(lights->activeLight);
  EXPECT_TRUE(siren.mute) << "the siren goes quiet with the lights";
  EXPECT_TRUE(Press("Canvas/HUD/DrivingHud/PoliceLights"));
  Run(0.1f);
  EXPECT_TRUE(lights->activeLight);
  EXPECT_FALSE(siren.mute);
  EXPECT_TRUE(siren.IsPlaying());

  ChooseCareer(0, 0);
  Load();
  Run(kCountdown + 0.5f);
  EXPECT_FALSE(Shown("Canvas/HUD/DrivingHud/PoliceLights")) << "not on a car without lights";
}

}  // namespace
}  // namespace sr::testing
