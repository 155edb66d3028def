// End to end: a race level in the gameplay scene. The level manager sets the level up, the
// start lights count down and switch the three opponents on at "Go", and they race three laps
// of the square test track (four lap checkpoints, a turn marker in each corner, a hurdle in the
// middle lane of the north side) on the vehicle physics component, while the rank computer
// orders them by progress every frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/game_manager.h"
#include "gameplay/position_manager.h"
#include "tests/gameplay/levelplay_fixture.h"
#include "tests/support/race_track.h"

namespace sr::test {
namespace {

class RaceLevelTest : public LevelPlayTest {
 protected:
  static constexpr int kCars = 3;
  static constexpr int kLaps = 3;

  RaceLevelTest() {
    physics.Install(engine);
    options.careerTime = 1000.0f;  // the clock never ends this race
    engine.Scenes().Register(kGameplay, "Gameplay", [this](Scene& scene) {
      BuildLevelPlayScene(scene, options, s);
      RoadPlane(scene);
      track = BuildTestTrack(scene);
      s.gm->trackInfo = track.info;
      s.gm->totalLaps = kLaps;
      Box(scene, "Hurdle", "RightHurdle", {200.0f, 0.75f, 400.0f}, {3.0f, 1.5f, 1.0f}, 90.0f, true);
      ranks = &scene.CreateObject("Ranks").AddComponent<PositionManager>();
      cars.clear();
      for (int i = 0; i < kCars; ++i) {
        // A staggered grid in three lanes; the drivers wait for the start signal.
        const Vec3 grid =
            track.start + Vec3(track.laneSpacing * float(i - 1), 0.0f, -12.0f * float(i));
        RaceCar car = AddRaceCar(scene, fmt::format("Opponent{}", i), grid, 0.0f, false);
        car.physics->carSettings.forwardSpeedLimit = 90.0f - 2.0f * float(i);
        s.gm->aiVehicles.push_back(car.ai);
        ranks->listOfCars.push_back(CarPos{car.info});
        cars.push_back(car);
      }
    });
  }
  ~RaceLevelTest() override { engine.Scenes().LoadSceneNow(1); }

  std::vector<InfoList*> Order() const {
    std::vector<InfoList*> order;
    for (const CarPos& car : ranks->listOfCars) order.push_back(car.infoList);
    return order;
  }
  bool AllParked() const {
    return std::all_of(cars.begin(), cars.end(),
                       [](const RaceCar& c) { return !c.physics->Enabled(); });
  }

  PhysicsWorld physics;
  TestTrack track;
  std::vector<RaceCar> cars;
  PositionManager* ranks = nullptr;
};

TEST_F(RaceLevelTest, ThreeOpponentsRaceThreeLapsRankedByProgress) {
  LoadLevel();
  Run(1.0f);
  for (const RaceCar& c : cars) {
    EXPECT_FALSE(c.ai->Enabled()) << "waiting for the lights";
    EXPECT_LT(c.physics->Speed(), 1.0f);
    EXPECT_FALSE(c.rank->GetObject().ActiveSelf()) << "no rank in the first 5 s";
  }
  Run(4.0f);  // 3-2-1-Go takes 4.5 s
  for (const RaceCar& c : cars) EXPECT_TRUE(c.ai->Enabled()) << "switched on at Go";

  int recoveries[kCars] = {};
  int rankMismatches = 0, orderMismatches = 0;
  const InfoList* firstFinisher = nullptr;
  int firstFinisherRank = 0;
  float raceTime = 0.0f;
  for (int frame = 0; frame < 60 * 400 && !AllParked(); ++frame) {
    const std::vector<InfoList*> before = Order();
    float timers[kCars];
    for (int i = 0; i < kCars; ++i) timers[i] = cars[size_t(i)].ai->speedTimer;
    engine.Frame(1.0f / 60.0f);
    raceTime += 1.0f / 60.0f;
    // Ranks shown this frame are the order of the frame before; the list is now re-sorted.
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i]->rank != int(i) + 1) ++rankMismatches;
    for (size_t i = 1; i < ranks->listOfCars.size(); ++i)
      if (ranks->listOfCars[i - 1].progress < ranks->listOfCars[i].progress) ++orderMismatches;
    for (int i = 0; i < kCars; ++i) {
      const RaceCar& c = cars[size_t(i)];
      if (c.ai->speedTimer < timers[i]) ++recoveries[i];
      if (!firstFinisher && !c.physics->Enabled()) firstFinisher = c.info;
    }
    if (firstFinisher && !firstFinisherRank) {
      engine.Frame(1.0f / 60.0f);
      firstFinisherRank = firstFinisher->rank;
    }
  }
  EXPECT_EQ(rankMismatches, 0);
  EXPECT_EQ(orderMismatches, 0);
  ASSERT_TRUE(AllParked()) << "every opponent finishes, within " << raceTime << " s";
  EXPECT_EQ(firstFinisherRank, 1) << "the first to finish leads";
  for (int i = 0; i < kCars; ++i) {
    SCOPED_TRACE(i);
    const RaceCar& c = cars[size_t(i)];
    EXPECT_EQ(c.ai->currentLap, kLaps);
    EXPECT_EQ(c.info->lapNo, kLaps);
    EXPECT_FALSE(c.rank->GetObject().ActiveSelf()) << "a finished car shows no rank";
    EXPECT_LE(recoveries[i], 1) << "never stuck for good";
  }
  Run(8.0f);
  // The switched-off component no longer measures; the body tells.
  for (const RaceCar& c : cars)
    EXPECT_LT(glm::length(c.physics->Body().Velocity()), 0.5f) << "parked cars roll to a stop";
  std::vector<int> shown;
  for (const RaceCar& c : cars) shown.push_back(c.info->rank);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace sr::test
