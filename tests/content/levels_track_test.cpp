// A level's track in the world: where pieces start and end, the road surface of turns and
// ramps, respawn points, the fairness rules and the autopilot's route.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/level_file.h"
#include "content/level_track.h"
#include "engine/core/log.h"

namespace sr {
namespace {

LevelDef Parse(const std::string& track, const std::string& extra = "") {
  const std::string json =
      R"({"level": 3, "name": "T", "mode": "career", "environment": "meadow", "timeLimit": 60,
          "reward": 1, "start": {"position": [10, 2, 20], "heading": 90},)" +
      extra + R"("track": )" + track + "}";
  Log::Capture log;
  std::optional<LevelDef> level = LevelFile::Parse(json, "test.json", 3);
  EXPECT_TRUE(level) << (log.Lines().empty() ? "" : log.Lines().front().text);
  return level.value_or(LevelFile::Fallback(3));
}

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(LevelsTrack, PiecesFollowOnFromTheStartHeadingAndHeight) {
  const LevelDef level = Parse(R"([
      {"piece": "road", "length": 50, "rise": 5},
      {"piece": "turn", "direction": "right", "radius": 20},
      {"piece": "turn", "direction": "left", "radius": 30},
      {"piece": "ramp", "length": 10, "rise": 2},
      {"piece": "gap", "length": 12, "drop": 3, "objects": [{"type": "finish", "at": 6}]},
      {"piece": "road", "length": 30}])");
  const LevelTrack track(level);
  // East (heading 90) from (10, 2, 20), climbing 5 m.
  ExpectNear(track.End(0).position, {60.0f, 7.0f, 20.0f});
  EXPECT_FLOAT_EQ(track.End(0).heading, 90.0f);
  // A right turn from east ends heading south, one radius on and one radius to the right.
  ExpectNear(track.End(1).position, {80.0f, 7.0f, 0.0f});
  EXPECT_FLOAT_EQ(track.End(1).heading, 180.0f);
  // Then left, back to east.
  ExpectNear(track.End(2).position, {110.0f, 7.0f, -30.0f});
  EXPECT_FLOAT_EQ(track.End(2).heading, 90.0f);
  // The kicker ends at its lip, the gap lands 3 m lower.
  ExpectNear(track.End(3).position, {120.0f, 9.0f, -30.0f});
  ExpectNear(track.End(4).position, {132.0f, 6.0f, -30.0f});
  EXPECT_NEAR(track.Length(), 50.0f + 20.0f * kPi / 2 + 30.0f * kPi / 2 + 10 + 12 + 30, 1e-3f);
  // Offsets are to the right of the way the road runs: south of an eastward road.
  ExpectNear(track.PoseAt(0, 0.0f, 3.0f).position, {10.0f, 2.0f, 17.0f});
  EXPECT_FALSE(track.Closed());
}

TEST(LevelsTrack, KickersEaseInAndBanksRaiseTheOuterEdgeOnly) {
  const LevelDef level = Parse(R"([
      {"piece": "road", "length": 50},
      {"piece": "ramp", "length": 20, "rise": 4},
      {"piece": "turn", "direction": "right", "radius": 40, "bank": 10, "objects": [
        {"type": "finish", "at": 30}]},
      {"piece": "road", "length": 30}])");
  const LevelTrack track(level);
  // 40 % of the kicker gains a quarter of its rise, then it climbs at its take-off angle.
  EXPECT_NEAR(track.PoseAt(1, 8.0f).position.y - 2.0f, 1.0f, 1e-4f);
  EXPECT_NEAR(LevelTrack::TakeOffAngle(level.track[1]), std::atan2(3.0f, 12.0f) * kRadToDeg, 1e-3f);
  // Mid-turn the inner (right) half stays level, the outer edge is 5 m x tan 10 deg higher;
  // the turn starts and ends flat.
  const float mid = level.track[2].Length() * 0.5f;
  const float base = track.Start(2).position.y;
  EXPECT_NEAR(track.PoseAt(2, mid, 5.0f).position.y, base, 1e-4f);
  EXPECT_NEAR(track.PoseAt(2, mid, 0.0f).position.y, base, 1e-4f);
  EXPECT_NEAR(track.PoseAt(2, mid, -5.0f).position.y - base, 5.0f * std::tan(10.0f * kDegToRad),
              1e-3f);
  EXPECT_NEAR(track.PoseAt(2, 0.0f, -5.0f).position.y, base, 1e-4f);
  EXPECT_NEAR(track.End(2).position.y, base, 1e-4f);
}

TEST(LevelsTrack, TheRouteCoversEveryLapWithTargetsForTurnsAndJumps) {
  const LevelDef& loop = Parse(R"([
      {"piece": "road", "length": 100, "objects": [{"type": "checkpoint", "at": 50}]},
      {"piece": "turn", "direction": "right", "radius": 30},
      {"piece": "road", "length": 40},
      {"piece": "turn", "direction": "right", "radius": 30},
      {"piece": "road", "length": 100},
      {"piece": "turn", "direction": "right", "radius": 30},
      {"piece": "road", "length": 40},
      {"piece": "turn", "direction": "right", "radius": 30}])",
                               R"("laps": 2,)");
  const LevelTrack track(loop);
  ASSERT_TRUE(track.Closed());
  const std::vector<AutopilotWaypoint> route = track.Route();
  float along = 0.0f;
  for (size_t i = 1; i < route.size(); ++i)
    along += glm::length(route[i].position - route[i - 1].position);
  EXPECT_NEAR(along, 2.0f * track.Length(), 0.02f * track.Length()) << "two laps";
  EXPECT_EQ(route.back().speed, 0.0f) << "it stops at the end";
  EXPECT_LT(track.PieceSpeed(1), track.PieceSpeed(0)) << "slower through a turn";

  const LevelDef jump = Parse(R"([
      {"piece": "road", "length": 100},
      {"piece": "ramp", "length": 16, "rise": 3},
      {"piece": "gap", "length": 16, "drop": 3},
      {"piece": "road", "length": 60, "objects": [{"type": "finish", "at": 30}]}])");
  const LevelTrack jt(jump);
  // The kicker is taken fast enough to clear the gap: the range at that speed off the
  // take-off angle reaches past it.
  const float v = jt.PieceSpeed(1) / 3.6f,
              theta = LevelTrack::TakeOffAngle(jump.track[1]) * kDegToRad;
  const float t =
      (v * std::sin(theta) + std::sqrt(std::pow(v * std::sin(theta), 2.0f) + 2 * 9.81f * 3)) /
      9.81f;
  EXPECT_GT(v * std::cos(theta) * t, 16.0f);
  int straight = 0;
  for (const AutopilotWaypoint& w : jt.Route()) straight += w.straight;
  EXPECT_GT(straight, 8) << "the wheel is held straight up the kicker and over the gap";
}

TEST(LevelsTrack, RespawnPointsComeAfterTheStartAndEveryCheckpoint) {
  const LevelDef level = Parse(R"([
      {"piece": "road", "length": 300, "objects": [
        {"type": "checkpoint", "at": 100}, {"type": "spawn", "at": 180},
        {"type": "spikes", "at": 250, "offset": 2.5}, {"type": "finish", "at": 290}]}])");
  const LevelTrack track(level);
  ASSERT_EQ(track.SpawnPoints().size(), 3u);
  EXPECT_NEAR(track.SpawnPoints()[1].distance, 106.0f, 1e-3f);
  EXPECT_NEAR(track.SpawnBefore(250.0f).distance, 180.0f, 1e-3f);
  EXPECT_NEAR(track.SpawnBefore(104.0f).distance, 6.0f, 1e-3f) << "the start";
  EXPECT_NEAR(track.SpawnPoints()[1].pose.position.y - 2.0f, LevelTrack::kSpawnHeight, 1e-4f);
  EXPECT_TRUE(track.FairnessProblems().empty());
}

TEST(LevelsTrack, UnfairPlacementsAreNamed) {
  const LevelDef level = Parse(R"([
      {"piece": "road", "length": 100, "objects": [{"type": "checkpoint", "at": 60}]},
      {"piece": "turn", "direction": "right", "radius": 30, "objects": [
        {"type": "hurdle", "at": 20}]},
      {"piece": "road", "length": 100, "objects": [
        {"type": "spikes", "at": 10}, {"type": "spawn", "at": 50},
        {"type": "hurdle", "at": 62}, {"type": "finish", "at": 90}]}])");
  const std::vector<std::string> problems = LevelTrack(level).FairnessProblems();
  auto has = [&](const std::string& text) {
    return std::find(problems.begin(), problems.end(), text) != problems.end();
  };
  EXPECT_TRUE(has("track[1].objects[0] (hurdle) sits in a turn"));
  EXPECT_TRUE(has("track[2].objects[0] (spikes) comes into view 8 m ahead, less than 35 m"));
  EXPECT_TRUE(
      has("the respawn point 197 m along puts the vehicle into or just before "
          "track[2].objects[2] (hurdle)"));
}

}  // namespace
}  // namespace sr
