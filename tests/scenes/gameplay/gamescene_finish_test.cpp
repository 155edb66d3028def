// The end of a car's run: winning at speed stops it where it is and whole (no body part
// breaks off, the damage bar stays full, nothing blows up); a blast pushes what is near and
// clears itself away; the pause panel's reset sets it upright again.

#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "gameplay/detachable_object.h"
#include "gameplay/game_manager.h"
#include "platform/vehicle_physics.h"
#include "tests/support/gamescene_fixture.h"

namespace sr::testing {
namespace {

class GameplayFinish : public GameplaySceneFixture {};

TEST_F(GameplayFinish, WinningWhileMovingLeavesTheCarIntact) {
  for (int vehicle : {0, 3, 4}) {  // a hatchback, a heavy car, a motorbike
    SCOPED_TRACE(vehicle);
    ChooseCareer(0, vehicle);
    Load();
    Run(kCountdown + 0.2f);
    auto& car = *Gm().vehicleObj->GetComponent<VehiclePhysics>();
    std::vector<DetachableObject*> parts;
    Gm().vehicleObj->GetComponentsInChildren(parts, true);
    const size_t whole = parts.size();
    ASSERT_EQ(whole, 6u);
    // Bumped once on the way: every joint holds to its first break force.
    for (DetachableObject* part : parts) {
      part->configurableJoint->SetBreakForce(float(part->breakpower));
      part->configurableJoint->SetBreakTorque(float(part->breakpower));
    }
    engine.GetInput().QueueKey(Key::Up, true);
    Run(4.0f);
    ASSERT_GT(car.Speed(), 40.0f);
    Gm().win = true;
    Gm().MissionComplete();
    // Still driving hard when the victory view stops it, two seconds on.
    Run(1.9f);
    car.Body().SetVelocity(car.Body().GetTransform().Forward() * 35.0f);
    Run(2.1f);
    engine.GetInput().QueueKey(Key::Up, false);
    EXPECT_TRUE(car.Body().IsKinematic()) << "the victory view holds the car still";
    parts.clear();
    Gm().vehicleObj->GetComponentsInChildren(parts, true);
    EXPECT_EQ(parts.size(), whole) << "no part broke off";
    EXPECT_FLOAT_EQ(Gm().vehiclesdemagebarfilling->FillAmount(), 1.0f);
    EXPECT_FALSE(Gm().gameover);
    engine.Frame(kFrame);
  }
}

TEST_F(GameplayFinish, TheBlastPushesWhatIsNearAndClearsAway) {
  ChooseCareer(0);
  Load();
  Run(kCountdown + 0.2f);
  // A loose crate beside the car.
  Object* crate = nullptr;
  {
    Scene::BuildScope build(Active());
    crate = &Active().CreateObject("Crate");
    crate->GetTransform().SetPosition(Gm().vehicleObj->GetTransform().Position() +
                                      Vec3(3.0f, 0.5f, 0.0f));
    crate->AddComponent<BoxCollider>(Vec3(1.0f));
    crate->AddComponent<Rigidbody>().SetMass(100.0f);
  }
  Run(0.5f);
  Gm().blasteffect();
  Run(0.2f);
  const Vec3 v = crate->GetComponent<Rigidbody>()->Velocity();
  EXPECT_GT(v.x, 5.0f) << "thrown away from the car";
  EXPECT_GT(v.y, 0.5f) << "and up";
  Object* blast = Gm().vehicleObj->FindDescendant("Explosion");
  ASSERT_NE(blast, nullptr);
  EXPECT_TRUE(blast->ActiveInHierarchy());
  Run(13.0f);
  EXPECT_EQ(Gm().vehicleObj->FindDescendant("Explosion"), nullptr) << "it cleared itself away";
}

TEST_F(GameplayFinish, ThePausePanelsResetSetsTheCarUprightAboveWhereItWas) {
  ChooseCareer(0);
  Load();
  Run(kCountdown + 1.0f);
  Transform& car = Gm().vehicleObj->GetTransform();
  car.SetRotation(QuatFromEuler({0.0f, 30.0f, 170.0f}));  // on its roof
  const Vec3 where = car.Position();
  ASSERT_TRUE(Press("Canvas/HUD/DrivingHud/Pause"));
  ASSERT_TRUE(Press("Canvas/PausePanel/Card/ResetCar"));
  EXPECT_FALSE(Shown("Canvas/PausePanel")) << "back to driving";
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
  EXPECT_GT(car.Position().y, where.y + 1.0f);
  EXPECT_GT(car.Up().y, 0.99f) << "upright";
}

}  // namespace
}  // namespace sr::testing
