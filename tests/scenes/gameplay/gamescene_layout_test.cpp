// How the gameplay scene nests its vehicles, as the parts that climb to the top-most object of
// a car's hierarchy assume: every player vehicle and every car of a level is a scene root, a
// level's cars come and go with their level, a race hurdle spins the player's car, and each
// wheel's skid marks lead by its own car's velocity.

#include <vector>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/turn_and_hurdle_detector.h"
#include "platform/vehicle_physics.h"
#include "tests/support/gamescene_fixture.h"
#include "vehicles/wheel_skidmarks1.h"

namespace sr::testing {
namespace {

class GameplayLayout : public GameplaySceneFixture {
 protected:
  /// The race with hurdles, opponents and the player's car at the start signal.
  void StartRace() {
    ChooseCareer(kRace);
    Load();
    Run(kCountdown + 0.2f);
  }
  std::vector<Object*> LevelCars() {
    std::vector<Object*> cars;
    for (Component* driver : Gm().aiVehicles) cars.push_back(&driver->GetObject());
    return cars;
  }
  static constexpr int kRace = 23;
};

TEST_F(GameplayLayout, EveryVehicleIsTheTopOfItsHierarchy) {
  StartRace();
  for (Object* car : Gm().vehicles) {
    EXPECT_EQ(car->Parent(), nullptr) << car->Path();
    EXPECT_EQ(car->ActiveSelf(), car == Gm().vehicleObj);
  }
  const std::vector<Object*> cars = LevelCars();
  ASSERT_EQ(cars.size(), 2u) << "the race's two opponents";
  for (Object* car : cars) {
    EXPECT_EQ(car->Parent(), nullptr) << car->Path();
    EXPECT_TRUE(car->ActiveInHierarchy()) << "they come with their level";
  }
  // The other levels' cars wait with their levels.
  int waiting = 0;
  for (Object* root : Active().Roots())
    if (root->GetComponent<VehiclePhysics>() && root->CompareTag("Opponent") &&
        std::find(cars.begin(), cars.end(), root) == cars.end()) {
      EXPECT_FALSE(root->ActiveSelf()) << root->Path();
      ++waiting;
    }
  EXPECT_GT(waiting, 5);
}

TEST_F(GameplayLayout, ARaceHurdleSpinsThePlayersCar) {
  StartRace();
  Object* zone = nullptr;
  std::vector<Object*> stack{Gm().levels[kRace]};
  while (!stack.empty() && !zone) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->GetComponent<TurnAndHurdleDetector>()) zone = o;
    for (Object* c : o->Children()) stack.push_back(c);
  }
  ASSERT_NE(zone, nullptr);
  Log::Capture log;
  auto& physics = *Gm().vehicleObj->GetComponent<VehiclePhysics>();
  physics.Body().SetPosition(zone->GetTransform().Position());
  bool spun = false;
  for (int i = 0; i < 10 && !spun; ++i) {
    engine.Frame(kFrame);
    spun = physics.Spinning();
  }
  EXPECT_TRUE(spun);
  for (const LogLine& line : log.Lines())
    EXPECT_EQ(line.text.find("no vehicle physics component to spin"), std::string::npos)
        << line.text;
}

TEST_F(GameplayLayout, EachWheelsSkidMarksLeadByItsOwnCar) {
  StartRace();
  std::vector<Object*> cars = LevelCars();
  cars.push_back(Gm().vehicleObj);
  for (Object* car : cars) {
    std::vector<WheelSkidmarks1*> emitters;
    car->GetComponentsInChildren(emitters, false);
    EXPECT_EQ(emitters.size(), 4u) << car->Path();
    for (const WheelSkidmarks1* e : emitters) {
      EXPECT_EQ(e->skidCaller, car) << e->GetObject().Path();
      EXPECT_NE(e->skidCaller->GetComponent<Rigidbody>(), nullptr);
    }
  }
}

}  // namespace
}  // namespace sr::testing
