#pragma once
// Plays one level with the autopilot on the player's vehicle in the real gameplay scene,
// headless and as fast as the machine allows, and reports the result as one JSON line:
//   {"level": 0, "mode": 0, "vehicle": 0, "result": "complete", "time_used_s": 41.2,
//    "coins": 12, "checkpoints": 5, "simulated_seconds": 52.3, "wall_seconds": 0.21}
// "time_used_s" is the level clock's time used when the level was won (or when it ended);
// "coins" the counted pickups of the level; "checkpoints" the checkpoints passed; after them
//   "respawns": 0, "airtime_s": 3.4, "jumps": 2
// the times the car was put back on the track, the seconds with no wheel touching anything
// and the airborne spells of kJumpSeconds or more (from the start signal to the result). In a
// race level the line ends with the opponents, in grid order:
//   ..., "opponents": [{"laps": 2, "finished": true, "time_s": 88.1, "respawns": 0}, ...]}
// "laps" the laps each drove, "finished" whether it drove them all, "time_s" the seconds from
// the start signal to its finish (or to the end of the run), "respawns" the times it was put
// back on the track (a race won only through them is not driven). The run goes on after the
// player's result until every opponent has finished, for at most kRaceRunOn seconds.

#include <iosfwd>
#include <string>
#include <vector>

namespace sr {

class Engine;

struct AutoplayRequest {
  /// Level index 0..26 (25 is played in mode 1, 26 in the coins mode).
  int level = 0;
  /// Index into the gameplay scene's vehicles ("CurrentVehicle").
  int vehicle = 0;
  /// Frame step, seconds: one physics step a frame by default.
  float frameStep = 0.02f;
  /// Draw the frames (renderer and UI layout). Off by default: with no one watching a
  /// headless run they only cost time.
  bool draw = false;
  /// When set, a line per `traceEvery` simulated seconds (position, speed, route progress,
  /// checkpoints) goes here, for finding where a level defeats the autopilot.
  std::ostream* trace = nullptr;
  float traceEvery = 1.0f;
};

/// One race opponent's race, for the report.
struct AutoplayOpponent {
  int laps = 0;
  bool finished = false;
  float time = 0.0f;
  int respawns = 0;
};

struct AutoplayReport {
  /// Seconds the run goes on past the player's result for the opponents to finish.
  static constexpr float kRaceRunOn = 60.0f;
  /// Seconds in the air that make a jump.
  static constexpr float kJumpSeconds = 0.5f;

  int level = 0;
  int mode = 0;
  int vehicle = 0;
  bool complete = false;
  float timeUsed = 0.0f;
  int coins = 0;
  int checkpoints = 0;
  /// The player's car put back on the track, seconds in the air, jumps.
  int respawns = 0;
  float airtime = 0.0f;
  int jumps = 0;
  double simulatedSeconds = 0.0;
  double wallSeconds = 0.0;
  /// Of the wall time, the part spent building the gameplay scene, seconds.
  double loadSeconds = 0.0;
  /// The race's opponents (empty outside race levels).
  std::vector<AutoplayOpponent> opponents;
  /// Why the run failed, for the log ("timed out", "hurdle hit", ...); empty on success.
  std::string reason;

  /// The one-line JSON form above.
  std::string Json() const;
};

/// Loads the gameplay scene (build index 2) of `engine` for the request, puts the autopilot
/// on the chosen vehicle and runs frames until the level is completed or failed, or its time
/// (plus a margin) is up. The engine needs the gameplay scene registered and a KvStore; the
/// store's "Mode", "CoinsMode", "LevelNo" and "CurrentVehicle" are set for the run. A level
/// whose file is missing or damaged is not played: the report fails at once, saying so.
AutoplayReport RunAutoplay(Engine& engine, const AutoplayRequest& request);

}  // namespace sr
