// The levels built into the real gameplay scene: each root holds its pieces and gameplay
// objects with the exact tags the game's parts compare, hands its numbers to the level
// manager when it is chosen, shows one checkpoint at a time, carries the surface tags and
// names the probes read, lays spawned road as the car arrives, respawns on clear road, and
// the surroundings look different.

#include <map>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "content/level_track.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/catch_volume.h"
#include "gameplay/checkpoint.h"
#include "gameplay/info_list.h"
#include "gameplay/level_root.h"
#include "gameplay/level_sky.h"
#include "gameplay/position_manager.h"
#include "gameplay/respawn_point.h"
#include "gameplay/spikes_death.h"
#include "gameplay/track_info.h"
#include "gameplay/turn_angle_trigger.h"
#include "platform/ground_surface.h"
#include "platform/vehicle_physics.h"
#include "tests/support/gamescene_fixture.h"
#include "vehicles/auto_drive.h"
#include "vehicles/autopilot_route.h"

namespace sr::testing {
namespace {

class LevelsBuilder : public GameplaySceneFixture {
 protected:
  void Choose(int level) {
    store->SetInt(keys::kCurrentVehicle, 0);
    store->SetInt(keys::kMode, level == 25 ? 1 : (level == 26 ? 2 : 0));
    store->SetInt(keys::kCoinsMode, level == 26 ? 1 : 0);
    store->SetInt(keys::kLevelNo, level < 25 ? level : 0);
    Load();
  }
  Object& Root(int level) { return *Gm().levels[size_t(level)]; }
  /// Objects under `root` (inactive ones too) tagged `tag`.
  static int Tagged(const Object& root, const std::string& tag) {
    int n = root.CompareTag(tag) ? 1 : 0;
    for (const Object* c : root.Children()) n += Tagged(*c, tag);
    return n;
  }
  static int Count(const LevelDef& level, LevelObjectKind kind) {
    int n = 0;
    for (const TrackPiece& p : level.track)
      for (const LevelObject& o : p.objects)
        if (o.kind == kind && !p.spawned) n += o.count;
    return n;
  }
  /// What the road surface straight below `p` is (the player's car is not in the way).
  const Object* Below(Vec3 p) {
    RaycastHit hit;
    const LayerMask mask = kDefaultRaycastLayers & ~LayerBit(Gm().vehicleObj->Layer());
    if (!physics.Raycast(p + kUp * 3.0f, -kUp, 8.0f, hit, mask)) return nullptr;
    return &hit.collider->GetObject();
  }
  /// Puts the player's car at `p` (a teleport) and runs a frame.
  void PutCar(Vec3 p) {
    Gm().vehicleObj->GetComponent<Rigidbody>()->SetPosition(p);
    engine.Frame(kFrame);
  }
  const std::vector<LevelDef> defs = LoadLevels(paths.assetsFolder);
};

TEST_F(LevelsBuilder, EveryLevelRootHoldsItsObjectsWithTheirTags) {
  Choose(0);
  for (const LevelDef& def : defs) {
    SCOPED_TRACE(def.origin);
    const Object& root = Root(def.index);
    EXPECT_EQ(root.Name(), "Level" + std::to_string(def.index));
    EXPECT_EQ(root.ActiveSelf(), def.index == 0) << "only the chosen level is active";
    const auto* info = root.GetComponent<LevelRoot>();
    ASSERT_NE(info, nullptr);
    const auto* route = root.GetComponent<AutopilotRoute>();
    ASSERT_NE(route, nullptr);
    EXPECT_FALSE(route->route.empty());
    EXPECT_EQ(Gm().playerpos[size_t(def.index)], root.Find("Start"));
    EXPECT_EQ(Gm().playerroat[size_t(def.index)], def.heading);
    const std::map<std::string, int> expected = {
        {"Ring", Count(def, LevelObjectKind::Ring)},
        {"Ring1", Count(def, LevelObjectKind::Ring1)},
        {"BigRing", Count(def, LevelObjectKind::BigRing)},
        {"Hardle", Count(def, LevelObjectKind::Hurdle)},
        {"wall", Count(def, LevelObjectKind::Wall)},
        {"Ball", Count(def, LevelObjectKind::Ball)},
        {"Slow", Count(def, LevelObjectKind::SlowGate)},
        {"FinishLine", Count(def, LevelObjectKind::Finish)},
        {"EndPoint", Count(def, LevelObjectKind::EndPoint)},
        {"Helicopter", Count(def, LevelObjectKind::Helicopter)},
        {"Hurdle", Count(def, LevelObjectKind::RaceHurdle)},
        {"Opponent", Count(def, LevelObjectKind::Enemy) + int(def.opponents.size())},
    };
    for (const auto& [tag, n] : expected) {
      // The level's cars are scene roots of their own, listed on the level root.
      int tagged = Tagged(root, tag);
      for (const ObjectRef& car : info->vehicles) tagged += car ? Tagged(*car, tag) : 0;
      EXPECT_EQ(tagged, n) << tag;
    }
    const int chain = Count(def, LevelObjectKind::Checkpoint) * def.laps;
    EXPECT_EQ(int(info->checkpoints.size()), chain);
    EXPECT_GT(Tagged(root, "Road"), 0);
    if (!def.opponents.empty()) {
      EXPECT_GT(Tagged(root, "LapCheckPoint"), 0);
    }
  }
}

TEST_F(LevelsBuilder, AChosenLevelHandsItsNumbersToTheLevelManager) {
  Choose(8);  // a race
  const auto& info = *Root(8).GetComponent<LevelRoot>();
  EXPECT_EQ(Gm().totalcheckpoint, info.totalcheckpoint);
  EXPECT_EQ(Gm().totalcheckpoint, 8) << "four checkpoints a lap, two laps";
  EXPECT_EQ(Gm().totalLaps, 2);
  ASSERT_NE(Gm().trackInfo, nullptr);
  EXPECT_EQ(Gm().trackInfo->checkPoints, info.lapCheckpoints);
  EXPECT_EQ(Gm().aiVehicles.size(), info.aiDrivers.size());
  // The player's car races too: it has a lap tracker in the ranking.
  const auto* tracker = Gm().vehicleObj->GetComponent<InfoList>();
  ASSERT_NE(tracker, nullptr);
  ASSERT_EQ(info.positions->listOfCars.size(), 3u);
  EXPECT_EQ(info.positions->listOfCars.front().infoList, tracker);
  for (Component* driver : info.aiDrivers) EXPECT_FALSE(driver->Enabled()) << "not before Go";
  Run(kCountdown + 1.0f);
  for (Component* driver : info.aiDrivers) EXPECT_TRUE(driver->Enabled());

  Choose(25);  // the count-up levels carry their own reward
  EXPECT_EQ(Gm().levelreward, defs[25].reward);
  Choose(9);  // the wreck of the fleeing car is the last step
  EXPECT_EQ(Gm().totalcheckpoint, Count(defs[9], LevelObjectKind::Checkpoint) + 1);
}

// Each race's drivers arm their turn assist in a marker and lose it on leaving any volume:
// a lap checkpoint inside a marker ends the assist mid-turn. Every turn has its checkpoint
// before it, clear of the marker; the drivers keep their lanes along the lap's centre line
// at the speeds their level file gives them.
TEST_F(LevelsBuilder, RaceCheckpointsStandClearOfTheTurnsAndTheDriversHaveALine) {
  // World-space box of a box collider whose object turns only about the vertical.
  struct Box {
    Vec3 lo, hi;
  };
  auto box = [](const Object& o) {
    const auto* c = o.GetComponent<BoxCollider>();
    const Vec3 half = c->Size() * 0.5f;
    const Transform& t = o.GetTransform();
    const Vec3 x = glm::abs(t.Right() * half.x), y = glm::abs(t.Up() * half.y),
               z = glm::abs(t.Forward() * half.z);
    const Vec3 e = x + y + z, centre = t.TransformPoint(c->Center());
    return Box{centre - e, centre + e};
  };
  auto overlap = [](const Box& a, const Box& b) {
    return glm::all(glm::lessThan(a.lo, b.hi)) && glm::all(glm::lessThan(b.lo, a.hi));
  };
  int races = 0;
  for (const LevelDef& def : defs) {
    if (def.opponents.empty()) continue;
    SCOPED_TRACE(def.origin);
    ++races;
    Choose(def.index);
    const auto& info = *Root(def.index).GetComponent<LevelRoot>();
    ASSERT_NE(info.lapCheckpoints, nullptr);
    std::vector<const Object*> markers;
    std::vector<const Object*> stack{&Root(def.index)};
    while (!stack.empty()) {
      const Object* o = stack.back();
      stack.pop_back();
      if (o->GetComponent<TurnAngleTrigger>()) markers.push_back(o);
      for (const Object* c : o->Children()) stack.push_back(c);
    }
    int turns = 0;
    for (const TrackPiece& p : def.track) turns += p.kind == PieceKind::Turn ? 1 : 0;
    EXPECT_EQ(int(markers.size()), turns);
    EXPECT_EQ(int(info.lapCheckpoints->Children().size()), turns + 1) << "the start and each turn";
    for (const Object* cp : info.lapCheckpoints->Children())
      for (const Object* m : markers)
        EXPECT_FALSE(overlap(box(*cp), box(*m))) << cp->Name() << " reaches into " << m->Path();

    const auto* line = info.lapCheckpoints->GetComponent<AutoDrive>();
    ASSERT_NE(line, nullptr);
    ASSERT_GT(line->Points.size(), 20u);
    const LevelTrack track(def);
    float along = 0.0f;
    for (size_t i = 0; i < line->Points.size(); ++i) {
      const Vec3 p = line->Points[i];
      if (i > 0) along += glm::length(p - line->Points[i - 1]);
      // Over a gap there is no road, and its far lip is the landing's edge.
      float at = 0.0f;
      const int piece = track.PieceAt(along, at);
      const bool afterGap = piece > 0 && def.track[size_t(piece - 1)].kind == PieceKind::Gap;
      if (def.track[size_t(piece)].kind == PieceKind::Gap || (afterGap && at < 1.5f)) continue;
      const Object* below = Below(p);
      ASSERT_NE(below, nullptr) << p.x << " " << p.z;
      EXPECT_TRUE(below->CompareTag("Road") || below->CompareTag("TurnLower") ||
                  below->CompareTag("TurnUpper"))
          << "the line runs on the road: " << below->Path() << " at " << along << " m";
    }
    for (size_t i = 0; i < def.opponents.size(); ++i) {
      const Object& car = info.aiDrivers[i]->GetObject();
      EXPECT_FLOAT_EQ(car.GetComponent<VehiclePhysics>()->carSettings.forwardSpeedLimit,
                      def.opponents[i].speed);
    }
  }
  EXPECT_EQ(races, 4);
}

TEST_F(LevelsBuilder, OnlyTheNextCheckpointIsShownAndThePointerFollowsIt) {
  Choose(0);
  const auto& info = *Root(0).GetComponent<LevelRoot>();
  ASSERT_EQ(info.checkpoints.size(), 4u);
  for (size_t i = 0; i < info.checkpoints.size(); ++i) {
    const auto* link = info.checkpoints[i]->GetComponent<checkpoint>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(info.checkpoints[i]->ActiveSelf(), i == 0);
    EXPECT_EQ(link->Checkpoints[1],
              i + 1 < info.checkpoints.size() ? info.checkpoints[i + 1] : nullptr);
    EXPECT_NE(link->particles, nullptr);
  }
  engine.Frame(kFrame);
  EXPECT_EQ(Gm().followcheckpoint, info.checkpoints[0]);
  PutCar(info.checkpoints[0]->GetTransform().Position() - kUp * 2.0f);
  engine.Frame(kFrame);
  EXPECT_EQ(Gm().CollectCheckPoint, 1);
  EXPECT_TRUE(info.checkpoints[1]->ActiveSelf());
  EXPECT_EQ(Gm().followcheckpoint, info.checkpoints[1]);
}

TEST_F(LevelsBuilder, RoadsTurnsAndVergesCarryTheTagsAndNamesTheProbesRead) {
  struct Case {
    int level;
    int piece;
    float at, offset;
    std::string tag, name;
  };
  const std::vector<Case> cases = {
      {0, 0, 50.0f, 0.0f, "Road", "Road"},
      {0, 1, 20.0f, 0.0f, "TurnLower", "TurnLower"},
      {0, 0, 50.0f, 6.5f, "Grass", "grassLower"},
      {0, 0, 50.0f, -6.5f, "Grass", "grassUpper"},
      {7, 1, 30.0f, -3.0f, "TurnUpper", "TurnUpper"},  // the outer half of a banked right turn
      {7, 1, 30.0f, 3.0f, "TurnLower", "TurnLower"},
      {12, 0, 50.0f, 6.5f, "Sand", "grassLower"},
      {2, 0, 50.0f, 6.5f, "Snow", "grassLower"},
      {0, 1, 20.0f, 6.5f, "Grass", "grassLower"},  // the verge of a turn
      {0, 0, 50.0f, 30.0f, "Grass", "Ground"},     // the environment's ground
      {12, 0, 50.0f, -40.0f, "Sand", "Ground"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " piece " << c.piece << " at "
                                      << c.at << " offset " << c.offset);
    Choose(c.level);
    const LevelTrack track(defs[size_t(c.level)]);
    const Object* surface = Below(track.PoseAt(c.piece, c.at, c.offset).position);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Tag(), c.tag);
    EXPECT_EQ(surface->Name(), c.name);
    // Everything but the road holds a car back.
    const auto* ground = surface->GetComponent<GroundSurface>();
    const bool road = c.tag == "Road" || c.tag.rfind("Turn", 0) == 0;
    EXPECT_EQ(ground != nullptr && ground->settings.offRoad, !road) << surface->Path();
    if (ground) {
      EXPECT_LT(ground->settings.grip, 1.0f);
    }
  }
  // Each turn has its marker: target the compass heading it ends on, steering its way.
  Choose(1);
  std::vector<TurnAngleTrigger*> markers;
  Active().FindComponents(markers);
  const LevelTrack track(defs[1]);
  std::vector<int> turns;
  for (int i = 0; i < track.PieceCount(); ++i)
    if (defs[1].track[size_t(i)].kind == PieceKind::Turn) turns.push_back(i);
  ASSERT_EQ(markers.size(), turns.size());
  for (size_t k = 0; k < turns.size(); ++k) {
    const TrackPiece& turn = defs[1].track[size_t(turns[k])];
    EXPECT_FLOAT_EQ(markers[k]->targetAngle, track.End(turns[k]).heading);
    EXPECT_EQ(markers[k]->isLeft, !turn.right);
    EXPECT_EQ(markers[k]->steerAmount > 0.0f, turn.right);
  }
}

TEST_F(LevelsBuilder, ThePathSpawnerLaysTheRoadAsTheCarArrives) {
  Choose(17);
  const LevelTrack track(defs[17]);
  const Vec3 ahead = track.PoseAt(3, 50.0f).position;  // the spawned bridge
  EXPECT_EQ(Active().Find("SpawnedTrack"), nullptr);
  const Object* before = Below(ahead);
  EXPECT_TRUE(!before || before->Tag() != "Road") << "no road there yet";
  PutCar(track.PoseAt(2, 30.0f).position + kUp * 0.8f);
  engine.Frame(kFrame);
  ASSERT_NE(Active().Find("SpawnedTrack"), nullptr);
  const Object* road = Below(ahead);
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->Tag(), "Road");
}

TEST_F(LevelsBuilder, TrapsAndCheckpointsSendTheCarBackToClearRoad) {
  // `where` puts the car back on the road, clear of every trap and catch volume.
  auto clearRoad = [&](const Object* where, const std::string& what) {
    ASSERT_NE(where, nullptr) << what;
    const Vec3 p = where->GetTransform().Position();
    const Object* road = Below(p);
    ASSERT_NE(road, nullptr) << what;
    EXPECT_TRUE(road->CompareTag("Road")) << what << " on " << road->Path();
    std::vector<Collider*> inside;
    physics.OverlapSphere(p, 3.0f, inside, kAllLayers, QueryTriggers::Collide);
    for (const Collider* c : inside) {
      const Object& o = c->GetObject();
      EXPECT_FALSE(o.GetComponent<SpikesDeath>() || o.GetComponent<CatchVolume>())
          << what << " puts the car into " << o.Path();
    }
  };
  for (int level : {5, 11, 19, 20, 8, 23}) {
    SCOPED_TRACE(level);
    Choose(level);
    // Every checkpoint and lap checkpoint, and every spike trap.
    std::vector<RespawnPoint*> points;
    Root(level).GetComponentsInChildren(points, true);
    ASSERT_FALSE(points.empty());
    for (const RespawnPoint* point : points) clearRoad(point->pose, point->GetObject().Path());
    if (level == 8 || level == 23) continue;  // races: no traps
    std::vector<SpikesDeath*> traps;
    Root(level).GetComponentsInChildren(traps, true);
    ASSERT_FALSE(traps.empty());
    for (const SpikesDeath* trap : traps) clearRoad(trap->Spawn, trap->GetObject().Path());
  }
}

TEST_F(LevelsBuilder, TheEnvironmentsAndOwnSurroundingsLookDifferent) {
  Choose(0);
  auto ground = [&](const Object& o) { return o.FindDescendant("Ground"); };
  const Object* meadow = ground(*Gm().environment[0]);
  const Object* canyon = ground(*Gm().environment[1]);
  ASSERT_TRUE(meadow && canyon);
  EXPECT_EQ(meadow->Tag(), "Grass");
  EXPECT_EQ(canyon->Tag(), "Sand");
  const auto* meadowSky = Gm().environment[0]->GetComponentInChildren<LevelSky>(true);
  const auto* canyonSky = Gm().environment[1]->GetComponentInChildren<LevelSky>(true);
  ASSERT_TRUE(meadowSky && canyonSky);
  EXPECT_NE(meadowSky->settings.sky.horizon, canyonSky->settings.sky.horizon);
  std::vector<Vec4> looks;
  for (const LevelDef& def : defs) {
    const Object* own = Root(def.index).Find("Surroundings");
    EXPECT_EQ(own != nullptr, def.environment < 0) << def.origin;
    if (!own) continue;
    const auto* sky = own->GetComponent<LevelSky>();
    ASSERT_NE(sky, nullptr);
    looks.push_back(sky->settings.sky.horizon);
  }
  for (size_t i = 1; i < looks.size(); ++i)
    EXPECT_NE(looks[i], looks[i - 1]) << "neighbouring own surroundings differ";
}

}  // namespace
}  // namespace sr::testing
