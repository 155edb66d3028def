#pragma once
// A level's track laid out in the world: where each piece starts and ends, the road surface
// at any point of a piece, the respawn points, the autopilot's route and the checks a level
// must pass (a closed loop for lap races, hazards that come into view in time, respawn points
// clear of hazards). The level builder, the autopilot's route and the tests share it.
//
// Frames: a pose is a point on the road surface with a heading (yaw, degrees; 0 is +z and a
// growing yaw turns right). Offsets are metres to the right of the centre line.

#include <string>
#include <vector>

#include "content/level_file.h"
#include "engine/core/math.h"
#include "vehicles/autopilot.h"

namespace sr {

struct TrackPose {
  Vec3 position{0.0f};
  float heading = 0.0f;

  /// Unit vectors of the heading on the ground plane.
  Vec3 Forward() const;
  Vec3 Right() const;
  Quat Rotation() const { return QuatFromEuler({0.0f, heading, 0.0f}); }
};

/// Something along the track that a respawn point must keep clear of, or that must come
/// into view in time.
struct TrackHazard {
  /// Metres from the track start (one lap) where it begins and ends.
  float from = 0.0f;
  float to = 0.0f;
  /// "track[3].objects[1] (spikes)" and the like.
  std::string what;
};

class LevelTrack {
 public:
  /// Metres above the road at which vehicles are put (start and respawn points).
  static constexpr float kSpawnHeight = 1.0f;
  /// Metres of straight road a hazard needs before it, after a turn or a landing.
  static constexpr float kSightDistance = 35.0f;
  /// A piece whose road is this high above the ground gets a catch volume under it, metres.
  static constexpr float kElevated = 2.5f;

  /// Lays out `level`, which must outlive this object.
  explicit LevelTrack(const LevelDef& level);

  const LevelDef& Level() const { return *level_; }
  int PieceCount() const { return int(starts_.size()); }
  /// Road width of a piece, metres.
  float Width(int piece) const;
  TrackPose Start(int piece) const { return starts_[size_t(piece)]; }
  TrackPose End(int piece) const { return ends_[size_t(piece)]; }
  /// Metres from the track start to the start of `piece` (one lap).
  float StartDistance(int piece) const { return distances_[size_t(piece)]; }
  /// Length of one lap, metres.
  float Length() const { return length_; }
  /// The track ends where it began, heading the same way.
  bool Closed() const;

  /// The road surface `at` m along `piece`, `offset` m right of the centre (in a banked turn
  /// its height there; over a gap, the straight line from the lip to the landing).
  TrackPose PoseAt(int piece, float at, float offset = 0.0f) const;
  /// The autopilot line at `at` m along `piece`, metres right of the centre.
  float LineOffset(int piece, float at) const;
  /// The piece at `distance` m from the start of the lap, and how far along it.
  int PieceAt(float distance, float& at) const;

  /// Where the vehicle is put at the start and which way it faces.
  TrackPose StartPoint() const;

  struct SpawnPoint {
    float distance = 0.0f;
    TrackPose pose;
  };
  /// Respawn points in track order: the start, every "spawn" object and a point just past
  /// every checkpoint of the first lap.
  const std::vector<SpawnPoint>& SpawnPoints() const { return spawns_; }
  /// The last respawn point more than a few metres before `distance` (the start at least).
  const SpawnPoint& SpawnBefore(float distance) const;

  /// Hazards along one lap: hurdles, spike traps, walls, ceiling traps, and gaps over spikes,
  /// water or a drop, from the start of their ramp.
  std::vector<TrackHazard> Hazards() const;

  /// The autopilot's route over every lap: the line with its target speeds, ending at rest
  /// past the end of the track.
  std::vector<AutopilotWaypoint> Route() const;
  /// A route from `distance` m along the first lap to the end, capped at `speed` km/h (an
  /// enemy's drive).
  std::vector<AutopilotWaypoint> RouteFrom(float distance, float speed) const;
  /// One lap of the road's centre line on the ground plan, a point every few metres (one
  /// closed loop when the track is a lap race).
  /// With `halfWidths`, also half the road's width at each point.
  std::vector<Vec3> CentreLine(std::vector<float>* halfWidths = nullptr) const;
  /// A ramp's profile: points (metres along, height over its start) joined by straight
  /// parts. A kicker eases in over its first 40 % (a quarter of the rise), then climbs at its
  /// take-off angle; a landing slope falls evenly.
  static std::vector<Vec2> RampProfile(const TrackPiece& ramp);
  /// A kicker's take-off angle, degrees.
  static float TakeOffAngle(const TrackPiece& ramp);
  /// Target speed on `piece`, km/h: its own, else the default of its kind.
  float PieceSpeed(int piece) const;

  /// What is wrong with the track as a whole (a lap race that is not a closed loop, a
  /// spawned piece without a spawner); empty when fine.
  std::vector<std::string> StructureProblems() const;
  /// What makes the level unfair: a hazard that comes into view less than kSightDistance
  /// after a turn or landing (or sits in a turn), a respawn point that puts the vehicle into
  /// or just before a hazard; empty when fair.
  std::vector<std::string> FairnessProblems() const;

 private:
  void AppendRoute(std::vector<AutopilotWaypoint>& out, float fromDistance, float speedCap) const;
  float JumpSpeed(int rampPiece) const;

  const LevelDef* level_;
  std::vector<TrackPose> starts_;
  std::vector<TrackPose> ends_;
  std::vector<float> distances_;
  float length_ = 0.0f;
  std::vector<SpawnPoint> spawns_;
};

}  // namespace sr
