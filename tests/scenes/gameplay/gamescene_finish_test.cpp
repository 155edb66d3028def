// Winning at speed: the victory sequence stops the car where it is, and the car stops whole:
// no body part breaks off, the damage bar stays full, nothing blows up.

#include <vector>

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

}  // namespace
}  // namespace sr::testing
