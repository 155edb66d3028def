// The level files: the 27 shipped levels load cleanly, follow the game's tables and are fair;
// broken files are rejected with a line naming the file, the entry and the problem, and the
// loader then puts a marked stand-in in their place.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "content/level_track.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

// Runs level files through two entrances. LoadLevels takes a folder and gives back a list with one
// entry per level, whatever state the files are in; the tests on it check the list's contents, the
// order in which the career brings things in, and LevelTrack's findings on each level.
// LevelFile::Parse takes JSON text, which Level and Pieces assemble in memory so that a case can
// differ from a valid level in one respect. Where log lines matter, a Log::Capture must be alive
// before the load or parse, and Errors then picks the error lines out of it.
const std::filesystem::path kAssets = std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets";

// Copies out the text of the error lines in the order they were logged, leaving other log levels
// aside, so a mere warning doesn't fail a test that wants no errors.
std::vector<std::string> Errors(const Log::Capture& log) {
  std::vector<std::string> out;
  for (const LogLine& l : log.Lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

// Adds up the objects placed, not the entries in the file: one Ring1 entry with a count of 10 adds
// 10. Objects on spawned pieces are counted too, since the whole track is walked.
int Count(const LevelDef& level, LevelObjectKind kind) {
  int n = 0;
  for (const TrackPiece& p : level.track)
    for (const LevelObject& o : p.objects)
      if (o.kind == kind) n += o.count;
  return n;
}

TEST(LevelsFile, EveryShippedLevelLoadsCleanlyAndFollowsTheTables) {
  Log::Capture log;
  const std::vector<LevelDef> levels = LoadLevels(kAssets);
  // Fatal on purpose: the table checks further down index up to levels[26].
  ASSERT_EQ(levels.size(), 27u);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
  std::set<std::string> names;
  for (const LevelDef& level : levels) {
    SCOPED_TRACE(level.origin);
    // Checked besides the log because a file is reported once per process: if an earlier load had
    // already reported a damaged one, this capture would stay empty, but the level would still be
    // marked.
    EXPECT_FALSE(level.fallback);
    EXPECT_EQ(level.origin, std::filesystem::path(LevelFile::FileName(level.index)).filename());
    EXPECT_EQ(level.environment, LevelFile::EnvironmentOf(level.index));
    EXPECT_EQ(level.mode, LevelFile::ModeOf(level.index));
    EXPECT_FALSE(level.teaches.empty()) << "every level says what it adds";
    names.insert(level.name);
  }
  // The set drops duplicates, so two levels sharing a name would leave 26 here.
  EXPECT_EQ(names.size(), 27u) << "every level has its own name";
  // The environment table: the meadow, the canyon, and levels with surroundings of their own.
  EXPECT_EQ(levels[0].environment, 0);
  EXPECT_EQ(levels[12].environment, 1);
  EXPECT_EQ(levels[2].environment, -1);
  EXPECT_EQ(levels[25].mode, LevelMode::Chase);
  EXPECT_EQ(levels[26].mode, LevelMode::Coins);
}

// Pins the level at which each thing first turns up. Moving an object or piece into an earlier
// level, or taking it out of its first one, changes the number and fails here, so a deliberate
// change to the career needs the matching line updated.
TEST(LevelsFile, TheCareerIntroducesOneThingAfterAnother) {
  const std::vector<LevelDef> levels = LoadLevels(kAssets);
  // Level where each kind of thing first appears: the curve the career is built on.
  auto first = [&](auto has) {
    // Levels 25 and 26 are left out because they are the chase and coins modes, not the career. A
    // thing found in no career level gives -1, which matches none of the numbers expected below.
    for (const LevelDef& l : levels)
      if (l.index < 25 && has(l)) return l.index;
    return -1;
  };
  auto with = [&](LevelObjectKind k) {
    return first([k](const LevelDef& l) { return Count(l, k) > 0; });
  };
  auto piece = [&](PieceKind k) {
    return first([k](const LevelDef& l) {
      for (const TrackPiece& p : l.track)
        if (p.kind == k) return true;
      return false;
    });
  };
  EXPECT_EQ(with(LevelObjectKind::Checkpoint), 0);
  EXPECT_EQ(with(LevelObjectKind::Ring1), 0);
  EXPECT_EQ(with(LevelObjectKind::Ring), 1);
  EXPECT_EQ(with(LevelObjectKind::Finish), 1);
  EXPECT_EQ(piece(PieceKind::Ramp), 2);
  EXPECT_EQ(with(LevelObjectKind::BigRing), 2);
  EXPECT_EQ(with(LevelObjectKind::Hurdle), 3);
  EXPECT_EQ(piece(PieceKind::Bridge), 4);
  EXPECT_EQ(with(LevelObjectKind::Spikes), 5);
  EXPECT_EQ(with(LevelObjectKind::Wall), 6);
  EXPECT_EQ(with(LevelObjectKind::Ball), 6);
  EXPECT_EQ(with(LevelObjectKind::SlowGate), 7);
  // Opponents are a list on the level itself rather than objects on a piece, so this asks first()
  // directly instead of going through with().
  EXPECT_EQ(first([](const LevelDef& l) { return !l.opponents.empty(); }), 8);
  EXPECT_EQ(with(LevelObjectKind::Enemy), 9);
  EXPECT_EQ(with(LevelObjectKind::CeilingSpikes), 11);
  EXPECT_EQ(with(LevelObjectKind::PathSpawner), 17);
  // Later levels are longer on average than the first ones.
  auto length = [](const LevelDef& l) {
    // The distance driven, not the length of the road: the pieces make one lap, so a 500 m loop
    // with 3 laps counts as 1500 m.
    float m = 0.0f;
    for (const TrackPiece& p : l.track) m += p.Length();
    return m * float(l.laps);
  };
  // Both sums take five levels, 0 to 4 and 20 to 24, so comparing the sums compares the averages.
  float early = 0.0f, late = 0.0f;
  for (int i = 0; i < 5; ++i) early += length(levels[size_t(i)]);
  for (int i = 20; i < 25; ++i) late += length(levels[size_t(i)]);
  EXPECT_GT(late, early);
}

TEST(LevelsFile, EveryShippedLevelIsFair) {
  for (const LevelDef& level : LoadLevels(kAssets)) {
    SCOPED_TRACE(level.origin);
    const LevelTrack track(level);
    // ADD_FAILURE doesn't stop the test, so one run lists the problems of all the levels, each
    // under its file name from the trace.
    for (const std::string& p : track.StructureProblems()) ADD_FAILURE() << p;
    for (const std::string& p : track.FairnessProblems()) ADD_FAILURE() << p;
    // Something can win it: the chain, a finish line, or a wreck.
    if (level.mode != LevelMode::Chase) {
      EXPECT_GT(Count(level, LevelObjectKind::Checkpoint) + Count(level, LevelObjectKind::Finish),
                0);
    }
  }
}

// A small valid level; each bad case below breaks one thing of it.
std::string Level(const std::string& track, const std::string& extra = "") {
  // `extra` lands between the start entry and the track, so it must bring its own trailing comma,
  // as in "laps": 2, and `track` must be a whole JSON array.
  return R"({"level": 3, "name": "Test", "mode": "career", "environment": "meadow",
             "timeLimit": 60, "reward": 10, "start": {"position": [0, 0, 0], "heading": 0},)" +
         extra + R"("track": )" + track + "}";
}
// Runs straight from (0, 0, 0) to (0, 0, 200), so the track is open. The laps and opponents cases
// below are rejected because of that; closing this road would make them pass.
const std::string kRoad = R"([{"piece": "road", "length": 200, "objects": [
    {"type": "checkpoint", "at": 150}]}])";

// The baseline for the rejections below: if this level were refused itself, a bad case could fail
// for a reason other than the one it is meant to show.
TEST(LevelsFile, TheSmallTestLevelIsValid) {
  Log::Capture log;
  const std::optional<LevelDef> level = LevelFile::Parse(Level(kRoad), "level_03.json", 3);
  ASSERT_TRUE(level) << (Errors(log).empty() ? "" : Errors(log).front());
  EXPECT_EQ(level->track.size(), 1u);
  EXPECT_EQ(Count(*level, LevelObjectKind::Checkpoint), 1);
}

TEST(LevelsFile, ABadFileIsRejectedWithTheFileTheEntryAndTheProblem) {
  struct Case {
    std::string json;
    std::string line;
  };
  // The numbers behind some lines: ten rings from 50 m at 8 m spacing have nine gaps, so the last
  // is at 50 + 9 x 8 = 122 m; a rise of 3 m over 4 m is about 37 degrees; a 10 m road reaches 5 m
  // to each side, so a line of 7 m is off it. Cases that change an entry Level() fixes, such as
  // the environment or start heading, spell out the whole file.
  const std::vector<Case> cases = {
      {"{ not json",
       "level_03.json: is not valid JSON: line 1, column 4: syntax error while "
       "parsing object key - invalid literal; last read: '{ no'; expected string "
       "literal"},
      {"{\"level\": 3,\n  \"name\": \"T\"\n  \"mode\": 1}",
       "level_03.json: is not valid JSON: line 3, column 8: syntax error while parsing object - "
       "unexpected string literal; expected '}'"},
      {"[1, 2]", "level_03.json: must hold one JSON object"},
      {Level(kRoad, R"("speed": 3,)"), "level_03.json: speed: is not a known entry"},
      {Level(R"([{"piece": "raod", "length": 10}])"),
       "level_03.json: track[0].piece: \"raod\" is not one of road, ramp, gap, turn, bridge, "
       "platform"},
      {Level(R"([{"piece": "road"}])"), "level_03.json: track[0].length: is missing"},
      {Level(R"([{"piece": "road", "length": 100, "objects": [{"type": "rign", "at": 5}]}])"),
       "level_03.json: track[0].objects[0].type: \"rign\" is not one of checkpoint, finish, "
       "Ring, Ring1, BigRing, hurdle, wall, ball, spikes, ceilingSpikes, slowGate, water, "
       "pathSpawner, spawn, endPoint, helicopter, enemy, sign, raceHurdle"},
      {Level(R"([{"piece": "road", "length": 100, "objects": [{"type": "Ring1", "at": 120}]}])"),
       "level_03.json: track[0].objects[0].at: must be between 0 and 100 (got 120)"},
      {Level(R"([{"piece": "road", "length": 100, "objects": [
                  {"type": "Ring1", "at": 50, "count": 10, "spacing": 8}]}])"),
       "level_03.json: track[0].objects[0].count: the row of 10 ends 122 m along, past the end "
       "of the piece (100 m)"},
      {Level(R"([{"piece": "ramp", "length": 4, "rise": 3}])"),
       "level_03.json: track[0].rise: 3 m over 4 m is steeper than 30 degrees"},
      {Level(R"([{"piece": "turn", "direction": "right"}])"),
       "level_03.json: track[0].radius: is missing"},
      {Level(R"([{"piece": "road", "length": 50, "radius": 20}])"),
       "level_03.json: track[0].radius: does not apply to a road"},
      {Level(R"([{"piece": "road", "length": 50, "line": 7}])"),
       "level_03.json: track[0].line: 7 m is off the road (10 m wide)"},
      {Level(R"([{"piece": "road", "length": 50, "objects": [
                  {"type": "Ring1", "at": 5, "health": 3}]}])"),
       "level_03.json: track[0].objects[0].health: does not apply to a Ring1"},
      {Level(kRoad, R"("laps": 2,)"),
       "level_03.json: track: laps is 2 but the track does not end where it starts: it ends at "
       "(0.0, 0.0, 200.0) heading 0, the start is (0.0, 0.0, 0.0) heading 0"},
      {Level(R"([{"piece": "road", "length": 200}])"),
       "level_03.json: track: needs at least one checkpoint or a finish line to be won"},
      {Level(R"([{"piece": "road", "length": 200, "objects": [{"type": "finish", "at": 90},
                  {"type": "finish", "at": 150}]}])"),
       "level_03.json: track: holds 2 finish lines; one at most"},
      {Level(R"([{"piece": "road", "length": 100, "objects": [{"type": "finish", "at": 90}]},
                 {"piece": "road", "length": 100, "spawned": true}])"),
       "level_03.json: track: track[1].spawned: no path spawner on the last piece built at load "
       "before it"},
      {Level(kRoad, R"("opponents": [{"offset": 3, "behind": 8}],)"),
       "level_03.json: track: opponents race round a closed loop; the track does not end where "
       "it starts"},
      {R"({"level": 3, "name": "T", "mode": "career", "environment": "canyon", "timeLimit": 60,
           "reward": 1, "start": {"position": [0, 0, 0], "heading": 0}, "track": )" +
           kRoad + "}",
       "level_03.json: environment: level 3 is in \"meadow\" by the environment table"},
      {R"({"level": 2, "name": "T", "mode": "career", "environment": "own", "timeLimit": 60,
           "reward": 1, "start": {"position": [0, 0, 0], "heading": 0}, "track": )" +
           kRoad + "}",
       "level_03.json: level: is 2 but the file is level 3's"},
      {Level(kRoad, R"("theme": "snow",)"),
       "level_03.json: theme: only a level with its own surroundings (\"environment\": \"own\") "
       "takes a theme"},
      {R"({"level": 3, "name": "T", "mode": "career", "environment": "meadow", "timeLimit": 60,
           "reward": 1, "start": {"position": [0, 0, 0], "heading": 45}, "track": )" +
           kRoad + "}",
       "level_03.json: start.heading: must be 0, 90, 180 or 270 (turn markers aim at those)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Log::Capture log;
    EXPECT_FALSE(LevelFile::Parse(c.json, "level_03.json", 3));
    const std::vector<std::string> errors = Errors(log);
    // Asks only that the expected line is among those logged; further errors for the same file
    // don't fail the case.
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.line))
        << (errors.empty() ? std::string("no error line") : errors.front());
  }
}

// `count` copies of `piece`, the last one carrying the checkpoint that makes a level winnable.
std::string Pieces(int count, const std::string& piece) {
  // Gives count + 1 pieces, and the extra one adds 200 m and one object to the totals. The closing
  // piece also ends the array, so the comma after each copy is always followed by another piece.
  std::string track = "[";
  for (int i = 0; i < count; ++i) track += piece + ",";
  return track +
         R"({"piece": "road", "length": 200, "objects": [{"type": "checkpoint", "at": 150}]}])";
}

TEST(LevelsFile, ALevelPastTheLimitsIsRefusedSayingTheLimit) {
  const std::string road = R"({"piece": "road", "length": 10})";
  // The last of the 100 rings is at 99 x 5 = 495 m, well inside the piece, so the row itself is
  // valid and only the total can be refused.
  const std::string rings =
      R"({"piece": "road", "length": 1000, "objects": [{"type": "Ring1", "at": 0, "count": 100, "spacing": 5}]})";
  const std::string longRoad = R"({"piece": "road", "length": 2000})";
  struct Case {
    std::string track;
    // Cases sit on either side of a limit: 199 + 1 pieces load and 200 + 1 don't; 901 objects load
    // and 1001 don't; 9 x 2000 + 200 = 18200 m loads and 20200 m doesn't. The expected lines spell
    // the limits out as numbers, so a changed limit needs them changed too.
    std::string line;  // empty: the level loads
  } const cases[] = {
      {Pieces(LevelFile::kMaxPieces - 1, road), ""},
      {Pieces(LevelFile::kMaxPieces, road),
       "level_03.json: track: holds 201 pieces; a level has at most 200"},
      {Pieces(20'000, road), "level_03.json: track: holds 20001 pieces; a level has at most 200"},
      {Pieces(9, rings), ""},
      {Pieces(10, rings), "level_03.json: track: holds 1001 objects; a level has at most 1000"},
      {Pieces(9, longRoad), ""},
      {Pieces(10, longRoad), "level_03.json: track: is 20200 m long; a lap is at most 20000 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Log::Capture log;
    const std::optional<LevelDef> level = LevelFile::Parse(Level(c.track), "level_03.json", 3);
    const std::vector<std::string> errors = Errors(log);
    EXPECT_EQ(level.has_value(), c.line.empty()) << (errors.empty() ? "" : errors.front());
    // Compares the whole list, so a refusal must log exactly one line. The track of 20001 pieces
    // is also 200200 m long, yet only its piece count may be reported.
    EXPECT_EQ(errors, c.line.empty() ? std::vector<std::string>{} : std::vector{c.line});
  }
}

// The stand-in keeps every list of levels whole; it is marked, so the game never plays it.
TEST(LevelsFile, AMissingFileIsRejectedAndStoodInForByAMarkedLevel) {
  // A folder of its own: each file is checked once per process (level_library.h).
  const sr::test::TempDir empty;
  ASSERT_FALSE(empty.Path().empty());
  Log::Capture log;
  const std::vector<LevelDef> levels = LoadLevels(empty.Path());
  // With no files at all the list still has its full length, so code that indexes it by level
  // number keeps working.
  ASSERT_EQ(levels.size(), 27u);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error,
                   "level_07.json: level 7 rejected; it cannot be played until the file is fixed"));
  for (const LevelDef& level : levels) {
    SCOPED_TRACE(level.index);
    EXPECT_TRUE(level.fallback);
    EXPECT_EQ(level.environment, LevelFile::EnvironmentOf(level.index));
    EXPECT_TRUE(LevelTrack(level).StructureProblems().empty());
    EXPECT_GT(Count(level, LevelObjectKind::Checkpoint), 0);
  }
  EXPECT_EQ(Count(levels[25], LevelObjectKind::EndPoint), 1) << "the chase keeps its end point";
}

}  // namespace
}  // namespace sr
