// The chase camera: field of view, smoothing the shorter way round, the line of sight, the
// viewpoints, nitro, righting, the police lights, the keys and the forwarded controls.

#include <gtest/gtest.h>

#include <string>

#include "cameras/vehicle_camera.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/vehicle_physics.h"
#include "tests/vehicles/driving_fixture.h"
#include "vehicles/m_vehicle_controller.h"
#include "vehicles/police_lights1.h"

namespace sr::test {
namespace {

// Puts a car on the ground and a camera rig chasing it into the scene. The cases call the rig's
// methods, press keys or set the car's speed, then step the engine and read the result. gtest
// builds a fresh fixture per case, so nitro charges, timers and the chosen viewpoint start anew.
class DrivingCameraTest : public DrivingTest {
 protected:
  DrivingCameraTest() {
    Ground();
    car = MakeCar();
    // The scope lasts to the end of the constructor, so the target and the CarUI widgets are set
    // before it closes.
    Scene::BuildScope build(GetScene());
    Object& rig = GetScene().CreateObject("Main Camera");
    rig.SetTag("MainCamera");
    lens = &rig.AddComponent<Camera>();
    cam = &rig.AddComponent<VehicleCamera>();
    cam->target = car.root;
    Object& ui = GetScene().CreateObject("CarUI");
    cam->CarUI.speedText = &GetScene().CreateObject("Speed", &ui).AddComponent<Text>();
    cam->CarUI.nitroText = &GetScene().CreateObject("Nitro", &ui).AddComponent<Text>();
    cam->CarUI.barShiftGUI = &GetScene().CreateObject("Boost", &ui).AddComponent<Image>();
  }
  // Steps once with the key down and once after its release, so that pressing the same key again
  // counts as a new press. A call therefore also moves the simulation on by two steps.
  void Press(Key k) {
    KeyDown(k);
    Step();
    KeyUp(k);
    Step();
  }
  /// One step at a steady speed (km/h).
  void At(float kmh) {
    SetSpeed(car, kmh);
    Step();
  }
  float Power() const { return car.physics->carSettings.enginePower; }

  PlayerCar car;
  Camera* lens = nullptr;
  VehicleCamera* cam = nullptr;
};

TEST_F(DrivingCameraTest, TakesTheVehiclePartsWhenCreated) {
  Step();
  EXPECT_EQ(cam->carScript, car.physics);
  EXPECT_EQ(cam->m_carScript, car.controller);
  EXPECT_EQ(cam->myRigidbody, &car.physics->Body());
  // Compares addresses: the camera points at the car's own list, so viewpoints assigned to the car
  // later are seen without taking the parts again.
  EXPECT_EQ(cam->cameraSwitchView, &car.physics->carSettings.cameraViews);  // the list itself
}

TEST_F(DrivingCameraTest, FieldOfViewWidensWithSpeed) {
  // The points fit 60 + speed / 10, capped at 90: 150 km/h gives 75 and 250 gives 85, while 400
  // would give 100 and stops at 90. Going from 400 down to 250 also checks that the lens narrows
  // again.
  const std::pair<float, float> cases[] = {{0, 60}, {150, 75}, {400, 90}, {250, 85}};
  for (auto [kmh, fov] : cases) {
    EXPECT_FLOAT_EQ(VehicleCamera::FieldOfViewFor(kmh), fov) << kmh;
    At(kmh);
    EXPECT_NEAR(lens->fieldOfView, fov, 1e-3f) << kmh;
  }
}

TEST_F(DrivingCameraTest, SpeedIsShownTruncatedAndBoostAsBarScale) {
  // Rounding would show 50 here; truncation shows 49.
  At(49.9f);
  EXPECT_EQ(cam->CarUI.speedText->GetText(), "49");
  car.physics->SetBoostGauge(40.0f);
  Step();
  Vec3 s = cam->CarUI.barShiftGUI->GetObject().GetTransform().LocalScale();
  // Compared with the gauge as it reads after the step, hence the tight tolerance; the check
  // against 40 / 100 = 0.4 is looser, leaving room for the gauge to change during that step.
  EXPECT_NEAR(s.x, car.physics->BoostGauge() / 100.0f, 1e-6f);
  EXPECT_NEAR(s.x, 0.4f, 0.01f);
  EXPECT_EQ(s.y, 1.0f);
}

TEST_F(DrivingCameraTest, ChaseTurnsTheShorterWayAndLooksThroughThePivot) {
  // From 350 to 10 degrees is 20 degrees through north but 340 the other way. After one step a
  // heading between 10 and 350 would mean the camera had set off the long way round.
  car.root->GetTransform().SetEulerAngles({0, 10, 0});
  cam->GetTransform().SetEulerAngles({20, 350, 0});
  Step();
  float heading = cam->GetTransform().EulerAngles().y;
  EXPECT_TRUE(heading > 350.0f || heading < 10.0f) << heading;  // through north, not round
  // Long enough for the smoothing to settle; the angles are then compared with the car's present
  // ones, since the car may have moved on its suspension.
  Run(3.0f);
  Vec3 e = cam->GetTransform().EulerAngles();
  float carYaw = car.root->GetTransform().EulerAngles().y;
  EXPECT_NEAR(DeltaAngle(e.y, carYaw), 0.0f, 0.5f);
  EXPECT_NEAR(DeltaAngle(e.x, car.root->GetTransform().EulerAngles().x + cam->Angle), 0.0f, 0.5f);
  EXPECT_EQ(e.z, 0.0f);
  // Behind and above, at `distance` from the pivot, looking through it.
  Vec3 pivot = car.root->GetTransform().Position() + Vec3(0, cam->height, 0);
  // The length checks the distance and the dot product the aim: 1 means that the camera's forward
  // axis points straight at the pivot.
  Vec3 toPivot = pivot - cam->GetTransform().Position();
  EXPECT_NEAR(glm::length(toPivot), cam->distance, 1e-3f);
  EXPECT_NEAR(glm::dot(glm::normalize(toPivot), cam->GetTransform().Forward()), 1.0f, 1e-4f);
}

TEST_F(DrivingCameraTest, WallBehindThePivotPullsTheCameraIn) {
  cam->Angle = 0.0f;  // level with the pivot, so the wall's distance is the camera's
  // Just above the roof of the car at rest (pivot about 1.5 m up), 2 m behind the pivot.
  Object& wall = GetScene().CreateObject("Wall");
  wall.SetLayer(8);
  // The box is 1 m deep and centred at z = -2.5, so its near face is at -2.0, 2 m behind a pivot
  // at z = 0. It spans heights 1.4 to 6.4 m, which takes in the pivot but stays above the car.
  wall.GetTransform().SetPosition({0.0f, 3.9f, -2.5f});
  wall.AddComponent<BoxCollider>(Vec3(20.0f, 5.0f, 1.0f));
  auto distanceNow = [&] {
    Step(3);
    Vec3 pivot = car.root->GetTransform().Position() + Vec3(0, cam->height, 0);
    return glm::length(pivot - cam->GetTransform().Position());
  };
  // Lets the car settle and the camera reach its full distance before the first measurement.
  Step(30);
  EXPECT_NEAR(distanceNow(), 5.0f, 1e-3f);  // empty mask: nothing blocks
  cam->lineOfSightMask = LayerBit(9);
  EXPECT_NEAR(distanceNow(), 5.0f, 1e-3f);  // the wall's layer is not in it
  cam->lineOfSightMask = LayerBit(8);
  EXPECT_NEAR(distanceNow(), 2.0f, 0.02f);
  // Asks the sight check directly, without the camera's motion: a ray from z = 0 straight back
  // meets the face at z = -2.
  EXPECT_NEAR(cam->AdjustLineOfSight({0, 1.7f, 0}, {0, 0, -1}), 2.0f, 1e-3f);
}

TEST_F(DrivingCameraTest, ViewpointsCycleWithCAndTheButton) {
  Step();
  Press(Key::C);
  EXPECT_EQ(cam->Switch, 0);  // no viewpoints: stays on the chase view
  cam->CameraSwitch();
  EXPECT_EQ(cam->Switch, 0);

  Object& hood = GetScene().CreateObject("HoodView", car.root);
  hood.GetTransform().SetLocalPosition({0, 1.2f, 1.0f});
  Object& side = GetScene().CreateObject("SideView", car.root);
  side.GetTransform().SetLocalPosition({3, 1.0f, 0});
  side.GetTransform().SetLocalEulerAngles({0, 270, 0});
  // Assigned after the camera has taken its parts; the presses below find the new list because the
  // camera refers to the car's own.
  car.physics->carSettings.cameraViews = {ObjectRef(&hood), ObjectRef(&side)};

  int seen[5];
  for (int& s : seen) {
    Press(Key::C);
    s = cam->Switch;
  }
  // 0 is the chase view and 1 and 2 are the list's entries in order, so two viewpoints make a
  // cycle of three. The fifth press ends on 2, the side view, which the checks below compare
  // against.
  EXPECT_EQ(std::vector<int>(seen, seen + 5), (std::vector<int>{1, 2, 0, 1, 2}));

  // On a viewpoint: at its position at once, turning towards its rotation.
  Vec3 at = side.GetTransform().Position();
  EXPECT_NEAR(glm::length(cam->GetTransform().Position() - at), 0.0f, 1e-2f);
  Run(2.0f);
  EXPECT_NEAR(DeltaAngle(cam->GetTransform().EulerAngles().y, side.GetTransform().EulerAngles().y),
              0.0f, 0.5f);
  // The button wraps from the last viewpoint to the chase view just as the key does.
  cam->CameraSwitch();
  EXPECT_EQ(cam->Switch, 0);
}

TEST_F(DrivingCameraTest, NitroNeedsSpeedUsesOneChargePerBoostAndLastsEightSeconds) {
  Object& flame = GetScene().CreateObject("BoostFlame", car.root);
  ParticleSystem& boostFx = flame.AddComponent<ParticleSystem>();
  car.physics->carSettings.boostParticles = {ObjectRef(&flame)};
  ParticleSystem& nitroFx =
      GetScene().CreateObject("Nitro", car.root).AddComponent<ParticleSystem>();
  car.controller->psNitro = &nitroFx;
  // Kept as the baseline: a boost adds 50 to it, and its end must bring back exactly this value.
  const float power = Power();

  // Just under the minimum speed: the refusal must leave both the charge count and the engine
  // power untouched.
  At(49.9f);
  cam->ActiveNitro();
  EXPECT_FALSE(cam->isShifting);
  EXPECT_EQ(cam->nitroCount, 3);
  EXPECT_EQ(Power(), power);

  At(60.0f);
  cam->ActiveNitro();
  EXPECT_TRUE(cam->isShifting);
  EXPECT_TRUE(car.physics->input.boost);
  EXPECT_TRUE(boostFx.IsPlaying());
  EXPECT_TRUE(nitroFx.IsPlaying());
  EXPECT_EQ(Power(), power + 50.0f);
  EXPECT_EQ(cam->nitroCount, 2);
  EXPECT_EQ(cam->CarUI.nitroText->GetText(), "2");

  Run(4.0f);
  // The speed is set anew so that a refusal can't come from a car that has slowed down; the boost
  // still running is then what stops a second charge and a second 50 of power.
  At(60.0f);
  cam->ActiveNitro();  // within the 8 s: no second charge
  EXPECT_EQ(cam->nitroCount, 2);
  EXPECT_EQ(Power(), power + 50.0f);

  // About 8.1 s after the first call but only 4.1 s after the second, so the boost ending here
  // shows that the second call did not extend it.
  Run(4.1f);
  EXPECT_FALSE(cam->isShifting);
  EXPECT_FALSE(car.physics->input.boost);
  EXPECT_FALSE(boostFx.IsPlaying());
  EXPECT_FALSE(nitroFx.IsPlaying());
  EXPECT_EQ(Power(), power);

  // Spends the two charges left, 2 to 1 and 1 to 0. Waiting 8.1 s lets one boost end before the
  // next call, which would otherwise use no charge.
  for (int charge = 1; charge >= 0; --charge) {
    At(60.0f);
    cam->ActiveNitro();
    EXPECT_EQ(cam->nitroCount, charge);
    Run(8.1f);
  }
  At(60.0f);
  cam->ActiveNitro();  // a fourth boost in this scene
  EXPECT_FALSE(cam->isShifting);
  EXPECT_EQ(cam->nitroCount, 0);
  EXPECT_EQ(Power(), power);
}

TEST_F(DrivingCameraTest, EndingABoostEarlyTakesItsPowerOffOnce) {
  const float power = Power();
  At(60.0f);
  cam->ActiveNitro();
  cam->DeactiveNitro();
  EXPECT_EQ(Power(), power);
  cam->DeactiveNitro();  // again, with no boost running
  EXPECT_EQ(Power(), power);
  // Outlasts the 8 s of the cancelled boost: an end still scheduled would have fired by now and
  // could take the 50 off again.
  Run(9.0f);  // the scheduled end has been dropped
  EXPECT_EQ(Power(), power);

  At(60.0f);
  cam->ActiveNitro();  // the next boost keeps its full 8 s
  Run(7.0f);
  EXPECT_TRUE(cam->isShifting);
  EXPECT_EQ(Power(), power + 50.0f);
}

// RestCar works on the rigid body, so the rotation is set and read there. The call sets restTime
// to 2 s, and until that has run down a further call changes nothing.
TEST_F(DrivingCameraTest, RightingOnceEveryTwoSecondsFacingTheCamerasHeading) {
  Step(20);
  Rigidbody& body = car.physics->Body();
  body.SetRotation(QuatFromEuler({0, 0, 90}));  // on its side
  Step();
  // Turned away from the car's own heading of 0, so that the check on 45 below can tell the two
  // apart.
  cam->GetTransform().SetEulerAngles({20, 45, 0});
  cam->RestCar();
  Vec3 e = EulerFromQuat(body.Rotation());
  EXPECT_NEAR(DeltaAngle(0, e.x), 0.0f, 1e-3f);
  EXPECT_NEAR(e.y, 45.0f, 1e-3f);  // the camera's heading, not the car's
  EXPECT_NEAR(DeltaAngle(0, e.z), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(cam->restTime, 2.0f);
  Step();
  EXPECT_GT(body.Velocity().y, 5.0f);  // 500 kN for one step lifts it

  Run(1.0f);
  body.SetRotation(QuatFromEuler({0, 0, 90}));
  cam->RestCar();  // within 2 s: nothing
  EXPECT_NEAR(EulerFromQuat(body.Rotation()).z, 90.0f, 1e-3f);

  // With the second already run this passes 2 s, and restTime stops at exactly 0 instead of going
  // negative.
  Run(1.1f);
  EXPECT_EQ(cam->restTime, 0.0f);
  Press(Key::G);  // the key rights it again
  // Press takes two steps, so a little of the fresh 2 s may already have run off.
  EXPECT_GT(cam->restTime, 1.9f);
}

TEST_F(DrivingCameraTest, PoliceLightsToggleOnlyWhenTheCarHasThem) {
  Step();
  Press(Key::E);
  EXPECT_EQ(cam->PLValue, 0);
  // Added after the camera's first step, so the lights must be found later than the parts taken at
  // the start. They begin switched off to agree with PLValue at 0.
  PoliceLights1& lights = GetScene().CreateObject("Lights", car.root).AddComponent<PoliceLights1>();
  lights.activeLight = false;
  Press(Key::E);
  EXPECT_EQ(cam->PLValue, 1);
  EXPECT_TRUE(lights.activeLight);
  cam->PoliceLightSwitch();
  EXPECT_EQ(cam->PLValue, 0);
  EXPECT_FALSE(lights.activeLight);
}

TEST_F(DrivingCameraTest, ControlsReachTheControllerAndThePhysics) {
  Step();
  cam->CarAccelForward(0.7f);
  cam->CarAccelBack(0.4f);
  cam->CarSteer(-1.0f);
  cam->CarHandBrake(true);
  cam->CarShift(true);
  Step();
  EXPECT_FLOAT_EQ(car.physics->input.forwardAcceleration, 0.7f);
  EXPECT_FLOAT_EQ(car.physics->input.backwardAcceleration, 0.4f);
  // Full left lock of -1 arrives as -0.5: the controller scales the steering before the physics
  // gets it.
  EXPECT_FLOAT_EQ(car.controller->steerInputUser, -0.5f);
  EXPECT_FLOAT_EQ(car.physics->input.steer, -0.5f);
  EXPECT_TRUE(car.physics->input.handBrake);
  EXPECT_TRUE(car.physics->input.boost);
  // No step follows, so the release must reach the physics within the call itself.
  cam->CarHandBrake(false);
  cam->CarShift(false);
  EXPECT_FALSE(car.physics->input.handBrake);
  EXPECT_FALSE(car.physics->input.boost);
}

TEST_F(DrivingCameraTest, NewTargetBringsItsOwnParts) {
  Step();
  PlayerCar other = MakeCar({10, 0.7f, 0});
  // The step after the change is what lets the camera swap its parts; the controls are then
  // checked on both cars, so that the old one is shown to get nothing.
  cam->target = other.root;
  Step();
  EXPECT_EQ(cam->m_carScript, other.controller);
  EXPECT_EQ(cam->myRigidbody, &other.physics->Body());
  cam->CarAccelForward(1.0f);
  EXPECT_EQ(other.physics->input.forwardAcceleration, 1.0f);
  EXPECT_EQ(car.physics->input.forwardAcceleration, 0.0f);
}

TEST_F(DrivingCameraTest, WithoutATargetTheFrameDoesNothing) {
  // Cleared before the first step. The text \"idle\" is a marker that any speed update would
  // overwrite, and the car still moves at 100 km/h while the camera must stay put.
  cam->target = nullptr;
  cam->CarUI.speedText->SetText("idle");
  Vec3 before = cam->GetTransform().Position();
  Press(Key::G);
  Press(Key::C);
  At(100.0f);
  EXPECT_EQ(cam->CarUI.speedText->GetText(), "idle");
  EXPECT_EQ(cam->restTime, 0.0f);
  EXPECT_EQ(cam->Switch, 0);
  EXPECT_EQ(cam->GetTransform().Position(), before);
}

// Builds its own engine instead of using the fixture, because a reload needs a registered scene
// whose builder can run again; builds counts those runs. The store is declared before the engine
// and so outlives it.
TEST(DrivingCameraRestart, KeyRReloadsTheRunningScene) {
  auto store = KvStore::OpenInMemory();
  Engine engine;
  PhysicsWorld world;
  world.Install(engine);
  engine.Provide<KvStore>(store.get());
  int builds = 0;
  engine.Scenes().Register(0, "Gameplay", [&](Scene& s) {
    ++builds;
    Object& car = s.CreateObject("Car");
    car.AddComponent<BoxCollider>(Vec3(1.8f, 0.9f, 4.2f));
    car.AddComponent<VehiclePhysics>();
    car.AddComponent<M_VehicleController>();
    s.CreateObject("Main Camera").AddComponent<VehicleCamera>().target = &car;
  });
  engine.Scenes().LoadSceneNow(0);
  engine.Frame(0.02f);
  ASSERT_EQ(builds, 1);
  // The count is read after two frames, so the reload need not finish in the frame that sees the
  // key.
  engine.GetInput().QueueKey(Key::R, true);
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(engine.Scenes().Active().BuildIndex(), 0);
}

}  // namespace
}  // namespace sr::test
