/*
 * Puts cars, a bike, cameras and sounds into a stepped test world and checks the state they reach.
 * The tests set public input and setting fields, advance the world with Step() and then read back
 * pitch, position, gear or lean. The fixture starts without audio, so a test that needs sound
 * calls WithAudio() first, and one uses the gap to check the silent case. The control mode is
 * global to the process and is tested without a world.
 */
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "platform/bike_camera.h"
#include "platform/bike_kit.h"
#include "platform/bike_physics.h"
#include "platform/car_camera.h"
#include "platform/car_controller_kit.h"
#include "platform/car_engine_sound.h"
#include "platform/sound_kit.h"
#include "tests/platform/vehicle_test_util.h"

namespace sr::test {
namespace {

class KitTest : public VehicleTest {
 protected:
  void WithAudio() {
    // The null output needs no sound device, yet sources still count as playing and voices as
    // busy, which is what the tests read.
    audio = std::make_unique<AudioSystem>(AudioSettings{AudioOutput::Null});
    audio->Install(engine);
  }
  // Empty until WithAudio() runs. As a member of the derived fixture it is destroyed before the
  // members of the test world beneath it.
  std::unique_ptr<AudioSystem> audio;
};

TEST(CarControllerKitTest, GlobalControlModeByEnumAndNumber) {
  CarControllerKit::SetControlMode(MobileControlMode::SteeringWheel);
  EXPECT_EQ(CarControllerKit::ControlMode(), MobileControlMode::SteeringWheel);
  CarControllerKit::SetControlMode(0);
  EXPECT_EQ(CarControllerKit::ControlMode(), MobileControlMode::TouchButtons);
  Log::Capture capture;
  // A number outside 0..3 is logged and dropped. The mode set just before, 0, stays in force.
  CarControllerKit::SetControlMode(7);
  EXPECT_EQ(CarControllerKit::ControlMode(), MobileControlMode::TouchButtons);
  EXPECT_TRUE(capture.Contains("Car-controller kit: mobile control mode 7 is not 0..3; kept 0"));
  // SetControlMode() also takes plain numbers, so reordering the enum would change what a number
  // selects.
  EXPECT_EQ(int(MobileControlMode::Tilt), 1);
  EXPECT_EQ(int(MobileControlMode::Joystick), 3);
}

TEST_F(KitTest, EngineSoundPitchFollowsRpmAndZeroLimitsSilenceIt) {
  WithAudio();
  VehiclePhysics& car = Car();
  auto& sound = car.GetObject().AddComponent<CarEngineSound>();
  Step(10);
  // The test adds no AudioSource itself; it must be there once the sound component has run.
  auto* source = car.GetObject().GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(source->loop);
  EXPECT_NEAR(sound.Pitch(), sound.minEngineSoundPitch, 0.01f) << "idling";
  car.input.forwardAcceleration = 1.0f;
  float lastPitch = 0.0f;
  bool rose = false;
  for (int i = 0; i < 40; ++i) {
    Step();
    if (sound.Pitch() > lastPitch + 0.01f) rose = true;
    lastPitch = sound.Pitch();
  }
  EXPECT_TRUE(rose);
  EXPECT_GT(source->pitch, sound.minEngineSoundPitch + 0.3f);
  EXPECT_GT(source->volume, sound.minEngineSoundVolume);
  // With the lower and upper limits both zero, no engine speed can give a sound. The source must
  // then be muted as well, not just turned down.
  sound.minEngineSoundVolume = sound.maxEngineSoundVolume = 0.0f;
  sound.minEngineSoundPitch = sound.maxEngineSoundPitch = 0.0f;
  Step();
  EXPECT_TRUE(source->mute);
  EXPECT_EQ(source->volume, 0.0f);
}

TEST_F(KitTest, ThirdPersonCameraSitsBehindItsTargetAndFixedStays) {
  VehiclePhysics& car = Car();
  Object& cam = GetScene().CreateObject("MainCamera");
  cam.GetTransform().SetPosition({30.0f, 10.0f, 30.0f});
  auto& camera = cam.AddComponent<CarCamera>();
  camera.target = ObjectRef(car.GetObject());
  Step(30);
  // Compared exactly, because a fixed camera must not be moved at all even though it already has a
  // target.
  EXPECT_EQ(cam.GetTransform().Position(), Vec3(30.0f, 10.0f, 30.0f)) << "fixed until told";
  camera.SetThirdPerson();
  car.input.forwardAcceleration = 1.0f;
  Step(150);
  Vec3 carPos = car.GetTransform().Position();
  Vec3 offset = cam.GetTransform().Position() - carPos;
  // The car drives along +z, so behind it is negative z. A distance of 10 would ask for more than
  // 8 metres behind.
  EXPECT_LT(offset.z, -camera.distance * 0.8f) << "behind";
  EXPECT_NEAR(offset.y, camera.height, 0.5f);
  EXPECT_NEAR(offset.x, 0.0f, 0.5f);
  // A dot product of 0.95 allows the view to be about 18 degrees off the line to the car.
  EXPECT_GT(glm::dot(cam.GetTransform().Forward(),
                     glm::normalize(carPos - cam.GetTransform().Position())),
            0.95f);
}

TEST_F(KitTest, BikeStaysUprightLeansIntoTurnsAndReportsGears) {
  Object& o = GetScene().CreateObject("Bike");
  o.GetTransform().SetPosition({0.0f, 0.6f, 0.0f});
  o.AddComponent<BoxCollider>(Vec3(0.4f, 0.8f, 1.6f)).SetCenter({0.0f, 0.4f, 0.0f});
  auto& bike = o.AddComponent<BikePhysics>();
  Step(50);
  EXPECT_EQ(bike.CurrentGear(), 0) << "standing";
  EXPECT_NEAR(bike.Lean(), 0.0f, 2.0f);
  bike.throttleInput = 1.0f;
  Step(250);
  EXPECT_GT(bike.Speed(), 50.0f);
  EXPECT_GE(bike.CurrentGear(), 3);
  EXPECT_NEAR(bike.Lean(), 0.0f, 3.0f) << "upright going straight";
  bike.steerInput = 0.5f;
  bike.throttleInput = 0.4f;
  Step(100);
  EXPECT_GT(bike.Lean(), 5.0f) << "leans right into a right turn";
  EXPECT_LT(bike.Lean(), bike.tuning.maxLean + 5.0f);
  // The height of the up axis is the cosine of the tilt, so 0.7 means the bike is less than about
  // 46 degrees from upright.
  EXPECT_GT((bike.Body().Rotation() * kUp).y, 0.7f);
  bike.steerInput = 0.0f;
  bike.throttleInput = 0.0f;
  // The same lever first brakes and then, once the bike stands, reverses it. Speed() has no sign,
  // so the gear tells the direction.
  bike.brakeInput = 1.0f;
  Step(400);
  EXPECT_EQ(bike.CurrentGear(), -1) << "the lever backs it up from a stop";
  EXPECT_GT(bike.Speed(), 0.0f) << "speed counts up backwards too";
  EXPECT_LT(bike.Speed(), bike.tuning.reverseSpeed + 1.0f);
}

TEST_F(KitTest, BikeCameraFollowsWithItsDistanceAndHeight) {
  Object& target = GetScene().CreateObject("Target");
  target.GetTransform().SetPositionAndRotation({5.0f, 0.0f, 5.0f}, AngleAxis(90.0f, kUp));
  Object& cam = GetScene().CreateObject("Cam");
  auto& follow = cam.AddComponent<BikeCamera>();
  follow.target = ObjectRef(target);
  follow.distance = 20.0f;
  follow.height = 5.8f;
  // Without smoothing the camera reaches its place in one step, which allows the tight tolerances
  // below.
  follow.smoothTime = 0.0f;
  Step();
  // Facing +x, so behind is -x.
  Vec3 p = cam.GetTransform().Position();
  // The target stands at x = 5 and faces +x, so a distance of 20 puts the camera at x = -15.
  EXPECT_NEAR(p.x, 5.0f - 20.0f, 1e-3f);
  EXPECT_NEAR(p.y, 5.8f, 1e-3f);
  EXPECT_NEAR(p.z, 5.0f, 1e-3f);
  follow.target = nullptr;
  // The target moves away after it was cleared, so a camera that still followed it would leave
  // `p`.
  target.GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
  Step();
  EXPECT_EQ(cam.GetTransform().Position(), p) << "no target: stays put";
  EXPECT_STREQ(kSkidMarkManagerName, "Skidmarks");
}

TEST_F(KitTest, SoundKitIsSilentWithoutAudioAndPlaysSharedOneShotsWithIt) {
  Object& o = GetScene().CreateObject("Sounds");
  auto& kit = o.AddComponent<SoundKit>();
  EXPECT_EQ(SoundKit::Of(kit), &kit);
  // With no audio system installed a play call reports false and does nothing else.
  EXPECT_FALSE(kit.PlayClick());
  WithAudio();
  EXPECT_TRUE(kit.PlayClick());
  EXPECT_TRUE(kit.PlayTick());
  EXPECT_TRUE(kit.PlayStart());
  // The three sounds overlap, and each holds a voice of its own.
  EXPECT_EQ(audio->BusyVoices(), 3);
  EXPECT_EQ(kit.click->Name(), "click");
  // One-shots belong to no object: they outlive the kit's own scene.
  o.Destroy();
  Step();
  EXPECT_EQ(SoundKit::Of(engine), nullptr);
  // Short sounds may have ended during the step, so one remaining voice is enough.
  EXPECT_GE(audio->BusyVoices(), 1);
}

}  // namespace
}  // namespace sr::test
