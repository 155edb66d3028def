#pragma once
// The level files: one JSON file per level, assets/levels/level_NN.json (NN = 00..26), read
// into plain data (LevelDef). assets/levels/README.md is the editor's guide; in short:
//
//   {
//     "level": 3, "name": "Over the Creek", "teaches": "a first jump",
//     "mode": "career",            career (0..24) | chase (25, mode 1) | coins (26, mode 2)
//     "environment": "meadow",     meadow (environment 0) | canyon (environment 1) | own
//     "theme": "snow",             only with "own": the level's own surroundings
//     "timeLimit": 120,            s; career count-down; the count-up levels' autopilot limit
//     "reward": 400,               coins when completed
//     "roadWidth": 10, "cruiseSpeed": 100,   defaults of the pieces (m, km/h)
//     "start": {"position": [0, 0, 0], "heading": 0},   track origin on the road, 0/90/180/270
//     "laps": 1,                   > 1: the track is a closed loop driven that many times
//     "track": [ pieces, in driving order ],
//     "opponents": [ {"offset": -3, "behind": 8, "color": "#2255cc"} ]   race AI drivers
//   }
//
// A piece continues the track where the one before ends (a cursor with position, heading
// and height). Pieces: "road" (straight, may "rise"), "ramp" (a kicker, "rise" over "length";
// negative: a landing slope), "gap" (no road for "length" m, landing "drop" m lower, "below":
// ground | spikes | water), "turn" (90 degrees "left"/"right" of "radius" m, "bank" degrees,
// with a turn marker), "bridge" (a railed road on pillars, "over": ground | water),
// "platform" (a wide slab, "width"). Every piece may set "width", "speed" (the autopilot's
// target, km/h), "line" (the autopilot's offset right of the centre line, m: a number or
// [[at, offset], ...]), "rails", "surface" (asphalt | dirt | wood | metal | ice), "spawned"
// (made by the path spawner before it instead of at load) and "objects".
//
// Objects sit on their piece: "at" m along it (along the centre line in a turn), "offset" m
// right of the centre line, "height" m above the road; "count" and "spacing" make a row.
// Types: checkpoint, finish, Ring, Ring1, BigRing (the coin rings, by their tags), hurdle,
// wall, ball, spikes, ceilingSpikes, slowGate, water, pathSpawner, spawn (respawn point for
// the traps after it), endPoint, helicopter, enemy, sign, raceHurdle. Sizes are "size": [across,
// up, along]. Enemies take "health" (m/s of ramming to wreck), "speed" (km/h), "ending" (drives to
// the end point, mode 1) and "wins" (its wreck wins the level).
//
// Loading never throws: a bad file is rejected with one error line per problem naming the
// file, the entry ("track[4].objects[2].type") and what is wrong. LoadLevels() puts a marked
// stand-in (LevelDef::fallback) in its place, so the gameplay scene still holds every level;
// a stand-in is never played (see LevelRoot::damaged) and its button on the menu's level page
// says the level is damaged.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace sr {

/// How a level is played: career (count-down clock), the mode-1 chase and the coins mode
/// (both count up).
enum class LevelMode { Career, Chase, Coins };

enum class PieceKind { Road, Ramp, Gap, Turn, Bridge, Platform };

/// What lies under a gap or a bridge.
enum class GapFloor { Ground, Spikes, Water };

/// Road material (looks only).
enum class RoadSurface { Asphalt, Dirt, Wood, Metal, Ice };

enum class LevelObjectKind {
  Checkpoint,     // a gate of the checkpoint chain
  Finish,         // the finish line ("FinishLine")
  Ring,           // "Ring": 50 coins, locks pickups for 1.75 s
  Ring1,          // "Ring1": 25 coins, counted
  BigRing,        // "BigRing": 100 coins and a praise text
  Hurdle,         // "Hardle": touching it loses the level
  Wall,           // "wall": breakable, collapses when the vehicle meets it
  Ball,           // "Ball": knocked away for 10 coins
  Spikes,         // spike trap: back to the last respawn point
  CeilingSpikes,  // ceiling trap: drops once as the vehicle passes
  SlowGate,       // "Slow": the orbit view
  Water,          // "water": a ford or pond
  PathSpawner,    // makes the following "spawned" pieces when the vehicle passes
  Spawn,          // respawn point of the traps after it
  EndPoint,       // "EndPoint": where the mode-1 enemy must not arrive
  Helicopter,     // "Helicopter": a parked prop the chase camera turns to
  Enemy,          // an enemy vehicle to wreck
  Sign,           // a roadside warning sign
  RaceHurdle,     // a barrier in a race lane ("LeftHurdle"/"RightHurdle") whose volume
                  // ("Hurdle") spins the player's car out of the way
};

/// One point of an autopilot line: `offset` m right of the centre line at `at` m along.
struct LinePoint {
  float at = 0.0f;
  float offset = 0.0f;
};

struct LevelObject {
  LevelObjectKind kind = LevelObjectKind::Ring1;
  /// Metres along the piece from its start.
  float at = 0.0f;
  /// Metres right of the centre line.
  float offset = 0.0f;
  /// Metres above the road surface; negative: the kind's default.
  float height = -1.0f;
  /// A row of `count` objects `spacing` m apart along the track.
  int count = 1;
  float spacing = 6.0f;
  /// Across, up, along (metres); a zero component takes the kind's default.
  Vec3 size{0.0f};
  // Enemies.
  /// Ramming to wreck it: the sum of the relative speeds (m/s) of the hits that count.
  float health = 24.0f;
  /// Cruising speed, km/h.
  float speed = 70.0f;
  /// Carries `ending`: reaching the end point loses the mode-1 level.
  bool ending = false;
  /// Its wreck wins the level.
  bool wins = true;
  /// Body colour (enemies, signs).
  Vec4 color{0.8f, 0.1f, 0.1f, 1.0f};
};

struct TrackPiece {
  PieceKind kind = PieceKind::Road;
  /// Metres along the piece (not used by turns, whose length is the arc).
  float length = 0.0f;
  /// Height gained over the piece (road, ramp, bridge, platform), metres.
  float rise = 0.0f;
  /// Height lost across a gap, metres.
  float drop = 0.0f;
  /// Turns: to the right, radius of the centre line (m), bank of the outer half (degrees).
  bool right = true;
  float radius = 0.0f;
  float bank = 0.0f;
  /// Road width, metres; 0 takes the level's.
  float width = 0.0f;
  /// Under a gap or a bridge.
  GapFloor below = GapFloor::Ground;
  /// Low rails along both edges.
  bool rails = false;
  RoadSurface surface = RoadSurface::Asphalt;
  /// Autopilot target speed, km/h; 0 takes the piece's default.
  float speed = 0.0f;
  /// Autopilot line keys (empty: the centre line, or the previous piece's last offset).
  std::vector<LinePoint> line;
  /// Made by the nearest path spawner before it instead of at load.
  bool spawned = false;
  /// Turns: the marker's steering share (0: from the radius) and whether there is a marker.
  float steerAmount = 0.0f;
  bool marker = true;
  std::vector<LevelObject> objects;

  /// Length along the centre line, metres.
  float Length() const;
};

/// A race opponent on the starting grid, placed relative to the start.
/// Speed limit of a race opponent when its file gives none, km/h.
inline constexpr float kDefaultOpponentSpeed = 70.0f;

struct OpponentDef {
  /// Metres right of the start and behind it.
  float offset = 0.0f;
  float behind = 0.0f;
  Vec4 color{0.2f, 0.3f, 0.8f, 1.0f};
  /// The driver's speed limit, km/h: what it can hold through the level's turns.
  float speed = kDefaultOpponentSpeed;
};

struct LevelDef {
  /// 0..24 career, 25 the mode-1 chase, 26 the coins mode.
  int index = 0;
  std::string name;
  /// What the level adds to the curve (editor's note, shown nowhere).
  std::string teaches;
  LevelMode mode = LevelMode::Career;
  /// Shared environment 0 or 1, or -1 when the level carries its own surroundings.
  int environment = 0;
  /// Own surroundings: one of LevelFile::Themes().
  std::string theme;
  /// Seconds: the career count-down; for the count-up levels the autopilot's limit.
  float timeLimit = 120.0f;
  int reward = 100;
  float roadWidth = 10.0f;
  /// Autopilot speed on straight pieces, km/h.
  float cruiseSpeed = 100.0f;
  /// Track origin on the road surface and start heading (degrees).
  Vec3 start{0.0f};
  float heading = 0.0f;
  int laps = 1;
  std::vector<TrackPiece> track;
  std::vector<OpponentDef> opponents;
  /// File it came from ("level_03.json"), for error lines.
  std::string origin;
  /// The built-in stand-in for a missing or rejected file: the level cannot be played.
  bool fallback = false;
};

class LevelFile {
 public:
  /// Levels the gameplay scene holds: 25 career, the chase (25) and the coins mode (26).
  static constexpr int kLevelCount = 27;
  /// Largest level file read, in bytes: a level within the limits below is far smaller.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
  /// Most pieces in a track; the shipped levels use fewer than 20, and building takes about a
  /// millisecond a piece.
  static constexpr int kMaxPieces = 200;
  /// Most objects on a track, each of a row counted (coins, checkpoints, hazards, enemies).
  static constexpr int kMaxObjects = 1000;
  /// Longest lap along the centre line, in metres.
  static constexpr float kMaxTrackLength = 20'000.0f;

  /// "levels/level_07.json": the file of level `index` under the assets folder.
  static std::string FileName(int index);
  /// The environment the table gives career level `index`: 0, 1, or -1 (its own).
  static int EnvironmentOf(int index);
  /// The mode of level `index`.
  static LevelMode ModeOf(int index);
  /// Names of the own surroundings a level may ask for.
  static const std::vector<std::string_view>& Themes();

  /// Reads a level document; `origin` names it in error lines and `expectedIndex` (or -1)
  /// is the index its file name gives. Empty, with one error line per problem, when bad.
  static std::optional<LevelDef> Parse(std::string_view json, std::string_view origin,
                                       int expectedIndex = -1);
  /// Reads level `index` from its file under `assetsDir`. Empty with an error line when the
  /// file is missing, unreadable or bad.
  static std::optional<LevelDef> Load(const std::filesystem::path& assetsDir, int index);
  /// The stand-in for a level whose file is missing or bad, marked `fallback`: a straight road
  /// with a finish line in the table's environment (so whatever walks every level's track
  /// finds a valid one). The gameplay scene builds only its root and start point.
  static LevelDef Fallback(int index);
};

/// All 27 levels from `assetsDir` ("assets"), in index order, through LevelLibrary (each file
/// parsed once per process); a level whose file is missing or bad is LevelFile::Fallback's
/// stand-in (the file's error lines and one line saying so come when it is first checked).
std::vector<LevelDef> LoadLevels(const std::filesystem::path& assetsDir);

}  // namespace sr
