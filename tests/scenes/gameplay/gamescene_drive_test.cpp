// The chosen vehicle drives on its level: the on-screen accelerator and the keyboard both reach
// it through the chase camera, the model's wheels roll with the wheel colliders, the HUD
// speedometer reads the speed, and the boost is held from the HUD's button as from the key.

#include <functional>
#include <tuple>

#include "engine/physics/wheel_collider.h"
#include "platform/vehicle_physics.h"
#include "tests/support/gamescene_fixture.h"

namespace sr::testing {
namespace {

class GameplayDrive : public GameplaySceneFixture {
 protected:
  /// Metres the vehicle moved along its start heading.
  float Ahead() {
    const Transform& t = Gm().vehicleObj->GetTransform();
    return glm::dot(t.Position() - start_, startForward_);
  }
  void Start(int vehicle) {
    ChooseCareer(0, vehicle);
    Load();
    Run(kCountdown + 0.2f);
    start_ = Gm().vehicleObj->GetTransform().Position();
    startForward_ = Gm().vehicleObj->GetTransform().Forward();
  }
  Vec3 start_{0.0f};
  Vec3 startForward_{0.0f, 0.0f, 1.0f};
};

TEST_F(GameplayDrive, TheAcceleratorButtonDrivesEveryKindOfVehicle) {
  // A hatchback, a bicycle, a pickup, and the rest of the catalogue's kinds.
  for (int vehicle : {0, 1, 2, 5, 7, 9}) {
    SCOPED_TRACE(vehicle);
    Start(vehicle);
    Button& gas = *At("Canvas/HUD/DrivingHud/Accelerator").GetComponent<Button>();
    gas.PointerDown();
    Run(3.0f);
    EXPECT_GT(Ahead(), 5.0f);
    const float speed = Gm().vehicleObj->GetComponent<VehiclePhysics>()->Speed();
    EXPECT_GT(speed, 10.0f);
    EXPECT_EQ(TextAt("Canvas/HUD/DrivingHud/Speedometer/Speed"), std::to_string(int(speed)));
    EXPECT_LT(std::abs(Gm().vehicleObj->GetTransform().Up().y - 1.0f), 0.1f) << "upright";
    gas.PointerUp(true);
  }
}

TEST_F(GameplayDrive, TheKeyboardDrivesAndTheModelsWheelsRoll) {
  Start(0);
  engine.GetInput().QueueKey(Key::Up, true);
  Run(2.0f);
  EXPECT_GT(Ahead(), 3.0f);
  // Each model wheel sits on its collider's wheel centre.
  auto* physics = Gm().vehicleObj->GetComponent<VehiclePhysics>();
  for (const char* name : {"WheelFL", "WheelRR"}) {
    Object* visual = Gm().vehicleObj->FindDescendant("Model")->FindDescendant(name);
    ASSERT_NE(visual, nullptr) << name;
    Vec3 p;
    Quat r;
    physics->Wheel(std::string(name) == "WheelFL" ? 0 : 3)->GetWorldPose(p, r);
    EXPECT_LT(glm::length(visual->GetTransform().Position() - p), 0.05f) << name;
  }
  const float speed = physics->Speed();
  engine.GetInput().QueueKey(Key::Up, false);
  engine.GetInput().QueueKey(Key::Down, true);
  Run(0.5f);
  EXPECT_LT(physics->Speed(), speed - 5.0f) << "the brake pedal key slows it";
}

// Boost held on the way (by the HUD's button, as a phone player has it, or Left Shift): the
// gauge drains and the car gains on the same run without it; let go, the gauge refills.
TEST_F(GameplayDrive, HoldingBoostFromTheHudOrTheKeyPullsAheadOnTheGauge) {
  auto drive = [&](const std::function<void(bool)>& boost) {
    Start(0);
    engine.GetInput().QueueKey(Key::Up, true);
    Run(1.0f);
    boost(true);
    Run(2.0f);
    const auto& car = *Gm().vehicleObj->GetComponent<VehiclePhysics>();
    const float ahead = Ahead(), gauge = car.BoostGauge();
    boost(false);
    Run(1.0f);
    engine.GetInput().QueueKey(Key::Up, false);
    return std::tuple{ahead, gauge, car.BoostGauge()};
  };
  [[maybe_unused]] const auto [plain, full, refilled] = drive([](bool) {});
  EXPECT_FLOAT_EQ(full, 100.0f);
  struct Case {
    const char* name;
    std::function<void(bool)> hold;
  };
  const Case cases[] = {
      {"the HUD's button",
       [&](bool down) {
         Object* o = Active().Find("Canvas/HUD/DrivingHud/Boost");
         Button* b = o ? o->GetComponent<Button>() : nullptr;
         ASSERT_TRUE(b && b->IsActiveAndEnabled()) << "a boost button on the HUD";
         if (down)
           b->PointerDown();
         else
           b->PointerUp(true);
       }},
      {"Left Shift", [&](bool down) { engine.GetInput().QueueKey(Key::LeftShift, down); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [ahead, gauge, after] = drive(c.hold);
    EXPECT_LT(gauge, 90.0f) << "the gauge drains while held";
    EXPECT_GT(after, gauge) << "let go, it refills";
    EXPECT_GT(ahead, plain + 3.0f) << "and the car pulls ahead";
  }
}

}  // namespace
}  // namespace sr::testing
