/*
 * Reads a level's JSON text into a LevelDef, or yields nothing and logs what is wrong with it. One
 * Reader carries the file's name and an error count through the whole parse, and its helpers leave
 * the output untouched when they refuse a value, so reading goes on and a single run can list many
 * problems. Parse takes the top-level entries first, because the pieces need the road width, then
 * hands each piece to ReadPiece, which hands its objects to ReadObject. The checks on the level as
 * a whole run only when the count is still zero, and a level comes out only if they add nothing.
 * LoadLevels puts a plain built-in level wherever the library has none to give.
 */
#include "content/level_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "content/level_library.h"
#include "content/level_track.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "platform/json_syntax.h"

namespace sr {
namespace {

using Json = nlohmann::json;

// Choice returns a position in these tables and the callers cast it straight to the enum, so the
// order here must follow the order of the enumerators.
constexpr std::array<std::string_view, 3> kModeNames = {"career", "chase", "coins"};
// Unlike the other tables this one is not cast alone: position 2, "own", is stored in the level as
// -1.
constexpr std::array<std::string_view, 3> kEnvironmentNames = {"meadow", "canyon", "own"};
constexpr std::array<std::string_view, 6> kPieceNames = {"road", "ramp",   "gap",
                                                         "turn", "bridge", "platform"};
constexpr std::array<std::string_view, 3> kFloorNames = {"ground", "spikes", "water"};
constexpr std::array<std::string_view, 5> kSurfaceNames = {"asphalt", "dirt", "wood", "metal",
                                                           "ice"};
// Position 1 means a right turn; ReadPiece compares against that number.
constexpr std::array<std::string_view, 2> kDirectionNames = {"left", "right"};
// Cast to LevelObjectKind, so a new name has to take the same place here as its kind has in the
// enum. The spelling is matched exactly, capitals included.
constexpr std::array<std::string_view, 19> kObjectNames = {
    "checkpoint", "finish",     "Ring",          "Ring1",    "BigRing",   "hurdle",      "wall",
    "ball",       "spikes",     "ceilingSpikes", "slowGate", "water",     "pathSpawner", "spawn",
    "endPoint",   "helicopter", "enemy",         "sign",     "raceHurdle"};

// Entries each part of a file may hold; anything else is a typing mistake worth a line.
const std::vector<std::string_view> kTopKeys = {
    "level",  "name",      "teaches",     "mode",  "environment", "theme", "timeLimit",
    "reward", "roadWidth", "cruiseSpeed", "start", "laps",        "track", "opponents"};
// An entry that ReadPiece reads must also be listed here, otherwise it is reported as unknown and
// the level is refused.
const std::vector<std::string_view> kPieceKeys = {
    "piece", "length",  "rise",  "drop", "direction", "radius",      "bank",   "width",  "below",
    "rails", "surface", "speed", "line", "spawned",   "steerAmount", "marker", "objects"};
// The same holds for what ReadObject reads.
const std::vector<std::string_view> kObjectKeys = {"type",  "at",      "offset", "height",
                                                   "count", "spacing", "size",   "health",
                                                   "speed", "ending",  "wins",   "color"};

// Which piece kinds take which entries beyond the common ones.
bool PieceTakes(PieceKind k, std::string_view key) {
  // A turn is sized by its radius, which ReadPiece requires in place of a length.
  if (key == "length") return k != PieceKind::Turn;
  if (key == "rise")
    return k == PieceKind::Road || k == PieceKind::Ramp || k == PieceKind::Bridge ||
           k == PieceKind::Platform;
  if (key == "drop") return k == PieceKind::Gap;
  if (key == "below") return k == PieceKind::Gap || k == PieceKind::Bridge;
  if (key == "direction" || key == "radius" || key == "bank" || key == "steerAmount" ||
      key == "marker")
    return k == PieceKind::Turn;
  // Everything else, such as width, surface or objects, goes with every kind. A misspelt entry
  // also ends up here, so the caller must look it up in kPieceKeys first.
  return true;
}

// As with PieceTakes, true also comes back for names that are not entries at all; ReadObject
// checks kObjectKeys before asking.
bool ObjectTakes(LevelObjectKind k, std::string_view key) {
  if (key == "health" || key == "speed" || key == "ending" || key == "wins")
    return k == LevelObjectKind::Enemy;
  if (key == "color") return k == LevelObjectKind::Enemy || k == LevelObjectKind::Sign;
  return true;
}

// Objects a spawned piece may carry: they need no links to the rest of the level.
bool SpawnedMayHold(LevelObjectKind k) {
  return k == LevelObjectKind::Ring || k == LevelObjectKind::Ring1 ||
         k == LevelObjectKind::BigRing || k == LevelObjectKind::Ball ||
         k == LevelObjectKind::Hurdle || k == LevelObjectKind::Sign;
}

// Words a value for an error line. Lists and objects are only named, since printing their contents
// could make the line very long.
std::string Describe(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return fmt::format("{}", v.dump());
  if (v.is_string()) return fmt::format("\"{}\"", v.get_ref<const std::string&>());
  if (v.is_array()) return "a list";
  return "an object";
}

// Accepts exactly "#RRGGBB" in either letter case and gives channels from 0 to 1 with alpha fixed
// at 1. "#FF8000" becomes about (1, 0.502, 0, 1).
std::optional<Vec4> ParseColor(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  Vec4 c{0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      // Skips the '#' and takes two digits per channel: green, i = 1, reads characters 3 and 4.
      const char ch = s[size_t(1 + 2 * i + k)];
      int d = -1;
      if (ch >= '0' && ch <= '9')
        d = ch - '0';
      else if (ch >= 'a' && ch <= 'f')
        d = ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F')
        d = ch - 'A' + 10;
      // d is still -1 when no digit range matched, and one bad digit refuses the whole colour.
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
    }
    // Two digits reach at most 255, so the division keeps the channel within 0 to 1.
    c[i] = float(value) / 255.0f;
  }
  return c;
}

// Reads entries with one error line per problem: "<file>: <entry>: <what is wrong>".
class Reader {
 public:
  explicit Reader(std::string_view origin) : origin_(origin) {}
  int Errors() const { return errors_; }

  // Every problem must go through here: the count, not the log, decides whether Parse returns a
  // level. An empty entry stands for the file as a whole.
  void Error(const std::string& entry, const std::string& problem) {
    ++errors_;
    if (entry.empty())
      Log::Error("{}: {}", origin_, problem);
    else
      Log::Error("{}: {}: {}", origin_, entry, problem);
  }

  // Joins nested names with a dot: base "track[0]" and key "rise" give "track[0].rise". At the top
  // level the base is empty and the key stands alone.
  static std::string Path(const std::string& base, std::string_view key) {
    return base.empty() ? std::string(key) : base + "." + std::string(key);
  }

  // Reports each stray entry by itself and does not stop at the first.
  void UnknownKeys(const Json& obj, const std::string& base,
                   const std::vector<std::string_view>& known) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (std::find(known.begin(), known.end(), it.key()) == known.end())
        Error(Path(base, it.key()), "is not a known entry");
  }

  // An absent entry is an error only when required. An entry written as null does count as present
  // and fails the caller's type test. The pointer leads into the parsed document, so it must not
  // outlive it.
  const Json* Get(const Json& obj, const std::string& base, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Error(Path(base, key), "is missing");
      return nullptr;
    }
    return &*it;
  }

  // True means that `out` was written. False covers both an absent optional entry and a refused
  // value, and in both cases `out` keeps its default; only the error count tells them apart.
  bool Number(const Json& obj, const std::string& base, const char* key, float& out, float min,
              float max, bool required = false) {
    const Json* v = Get(obj, base, key, required);
    if (!v) return false;
    if (!v->is_number()) {
      Error(Path(base, key), fmt::format("must be a number, not {}", Describe(*v)));
      return false;
    }
    const double x = v->get<double>();
    // Both bounds are allowed. The negated form also refuses a value that compares false with
    // everything.
    if (!(x >= double(min) && x <= double(max))) {
      Error(Path(base, key), fmt::format("must be between {:g} and {:g} (got {:g})", min, max, x));
      return false;
    }
    out = float(x);
    return true;
  }

  bool Integer(const Json& obj, const std::string& base, const char* key, int& out, int min,
               int max, bool required = false) {
    const Json* v = Get(obj, base, key, required);
    if (!v) return false;
    // A number written with a decimal point is refused even when it is whole, so 3.0 does not pass
    // as 3.
    if (!v->is_number_integer()) {
      Error(Path(base, key), fmt::format("must be a whole number, not {}", Describe(*v)));
      return false;
    }
    // Compared at 64 bits before it is narrowed, so a large number fails the range test instead of
    // wrapping into it: 4294967297 cut to 32 bits would be 1.
    const int64_t x = v->get<int64_t>();
    if (x < min || x > max) {
      Error(Path(base, key), fmt::format("must be between {} and {} (got {})", min, max, x));
      return false;
    }
    out = int(x);
    return true;
  }

  bool Bool(const Json& obj, const std::string& base, const char* key, bool& out) {
    const Json* v = Get(obj, base, key, false);
    if (!v) return false;
    if (!v->is_boolean()) {
      Error(Path(base, key), fmt::format("must be true or false, not {}", Describe(*v)));
      return false;
    }
    out = v->get<bool>();
    return true;
  }

  bool String(const Json& obj, const std::string& base, const char* key, std::string& out,
              bool required = false) {
    const Json* v = Get(obj, base, key, required);
    if (!v) return false;
    if (!v->is_string()) {
      Error(Path(base, key), fmt::format("must be a text, not {}", Describe(*v)));
      return false;
    }
    out = v->get<std::string>();
    return true;
  }

  // Gives the position of the text in `names`. A value that is not text and a text that is not
  // listed share one error, which prints the allowed names.
  template <size_t N>
  std::optional<size_t> Choice(const Json& obj, const std::string& base, const char* key,
                               const std::array<std::string_view, N>& names, bool required) {
    const Json* v = Get(obj, base, key, required);
    if (!v) return std::nullopt;
    if (v->is_string()) {
      const std::string& s = v->get_ref<const std::string&>();
      for (size_t i = 0; i < N; ++i)
        if (s == names[i]) return i;
    }
    Error(Path(base, key),
          fmt::format("{} is not one of {}", Describe(*v), fmt::join(names, ", ")));
    return std::nullopt;
  }

  bool Vector(const Json& obj, const std::string& base, const char* key, Vec3& out, float min,
              float max, bool required = false) {
    const Json* v = Get(obj, base, key, required);
    if (!v) return false;
    if (!v->is_array() || v->size() != 3 ||
        !std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_number(); })) {
      Error(Path(base, key), fmt::format("must be a list of three numbers, not {}", Describe(*v)));
      return false;
    }
    // Collected in a local first, so that a bad third value does not leave `out` half overwritten.
    Vec3 r;
    for (int i = 0; i < 3; ++i) {
      r[i] = float((*v)[size_t(i)].get<double>());
      if (!(r[i] >= min && r[i] <= max)) {
        Error(Path(base, key),
              fmt::format("values must be between {:g} and {:g} (got {:g})", min, max, r[i]));
        return false;
      }
    }
    out = r;
    return true;
  }

  // Colours are optional everywhere, so an absent one keeps the default without a word. `c` stays
  // empty both for a non-text value and for a malformed text, which lets one message serve both.
  void Color(const Json& obj, const std::string& base, const char* key, Vec4& out) {
    const Json* v = Get(obj, base, key, false);
    if (!v) return;
    std::optional<Vec4> c;
    if (v->is_string()) c = ParseColor(v->get<std::string>());
    if (!c) {
      Error(Path(base, key), fmt::format("must be a colour \"#RRGGBB\", not {}", Describe(*v)));
      return;
    }
    out = *c;
  }

 private:
  std::string origin_;
  int errors_ = 0;
};

// Fills `out.line` with pairs of distance along the piece and sideways offset, from either a
// single number or a list. `length` and `width` must be the final ones of the piece, since every
// pair is checked against them.
void ReadLine(Reader& r, const Json& piece, const std::string& base, float length, float width,
              TrackPiece& out) {
  const Json* v = r.Get(piece, base, "line", false);
  if (!v) return;
  const std::string entry = Reader::Path(base, "line");
  // Offsets count from the middle of the road, so a road 10 m wide allows -5 to 5.
  const float reach = width * 0.5f;
  if (v->is_number()) {
    const float o = float(v->get<double>());
    if (std::fabs(o) > reach) {
      r.Error(entry, fmt::format("{:g} m is off the road ({:g} m wide)", o, width));
      return;
    }
    // A single number becomes one pair at distance 0.
    out.line = {{0.0f, o}};
    return;
  }
  if (!v->is_array() || v->empty()) {
    r.Error(entry, "must be an offset in metres or a list of [at, offset] pairs");
    return;
  }
  // Starts below zero so that a first pair at 0 passes the order test.
  float last = -1.0f;
  for (size_t i = 0; i < v->size(); ++i) {
    const Json& p = (*v)[i];
    const std::string e = fmt::format("{}[{}]", entry, i);
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      r.Error(e, "must be a pair [at, offset] of numbers");
      return;
    }
    const float at = float(p[0].get<double>()), o = float(p[1].get<double>());
    // Distances may repeat but not go back: on a 30 m piece 0, 20, 20 is accepted and 0, 20, 19 is
    // not. The extra millimetre lets a pair sit at the very end despite rounding.
    if (at < last || at < 0.0f || at > length + 1e-3f) {
      r.Error(e, fmt::format("at {:g} must lie on the piece (0 to {:g} m) and after the pair "
                             "before",
                             at, length));
      return;
    }
    if (std::fabs(o) > reach) {
      r.Error(e, fmt::format("offset {:g} m is off the road ({:g} m wide)", o, width));
      return;
    }
    // Pairs taken before a bad one stay in `out.line`; that does no harm, because the logged error
    // already refuses the level.
    last = at;
    out.line.push_back({at, o});
  }
}

// Expects `piece` to have its kind, dimensions and `spawned` flag set already, and `width` to be
// the width in force on that piece.
void ReadObject(Reader& r, const Json& obj, const std::string& base, const TrackPiece& piece,
                float width, LevelObject& out) {
  if (!obj.is_object()) {
    r.Error(base, "must be an object");
    return;
  }
  // Without a kind there is no telling which entries apply, so nothing more of the object is read.
  auto type = r.Choice(obj, base, "type", kObjectNames, true);
  if (!type) return;
  out.kind = LevelObjectKind(*type);
  // Does the work of UnknownKeys in a loop of its own, to tell a misspelt entry from a real one
  // that belongs to another kind of object.
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const bool known =
        std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) != kObjectKeys.end();
    if (!known)
      r.Error(Reader::Path(base, it.key()), "is not a known entry");
    else if (!ObjectTakes(out.kind, it.key()))
      r.Error(Reader::Path(base, it.key()),
              fmt::format("does not apply to a {}", kObjectNames[*type]));
  }
  // Length() and not the `length` field, because a turn has no length entry.
  const float length = piece.Length();
  r.Number(obj, base, "at", out.at, 0.0f, length, true);
  // Objects may stand up to 20 m beyond the edge of the road: with a 10 m road the offset runs
  // from -25 to 25.
  r.Number(obj, base, "offset", out.offset, -(width * 0.5f + 20.0f), width * 0.5f + 20.0f);
  r.Number(obj, base, "height", out.height, 0.0f, 40.0f);
  r.Integer(obj, base, "count", out.count, 1, 100);
  r.Number(obj, base, "spacing", out.spacing, 0.5f, 200.0f);
  // The last object of a row stands at + (count - 1) * spacing. Five objects from 10 m at 8 m
  // spacing end at 42 m and are refused on a 40 m piece. A single object needs no test, as `at` is
  // bounded above.
  if (out.count > 1 && out.at + float(out.count - 1) * out.spacing > length + 1e-3f)
    r.Error(Reader::Path(base, "count"),
            fmt::format("the row of {} ends {:g} m along, past the end of the piece ({:g} m)",
                        out.count, out.at + float(out.count - 1) * out.spacing, length));
  r.Vector(obj, base, "size", out.size, 0.0f, 200.0f);
  r.Number(obj, base, "health", out.health, 1.0f, 1000.0f);
  r.Number(obj, base, "speed", out.speed, 10.0f, 300.0f);
  r.Bool(obj, base, "ending", out.ending);
  r.Bool(obj, base, "wins", out.wins);
  r.Color(obj, base, "color", out.color);
  if (out.kind == LevelObjectKind::Enemy && out.count != 1)
    r.Error(Reader::Path(base, "count"), "an enemy is one vehicle");
  // Needs `piece.spawned`, which ReadPiece therefore reads before the objects.
  if (piece.spawned && !SpawnedMayHold(out.kind))
    r.Error(Reader::Path(base, "type"),
            fmt::format("a {} cannot sit on a spawned piece (only rings, balls, hurdles and "
                        "signs can)",
                        kObjectNames[*type]));
}

// Works in a fixed order: kind, width, the dimensions of that kind, the common entries, then the
// line and the objects, which are measured against what came before.
void ReadPiece(Reader& r, const Json& p, const std::string& base, float roadWidth,
               TrackPiece& out) {
  if (!p.is_object()) {
    r.Error(base, "must be an object");
    return;
  }
  auto kind = r.Choice(p, base, "piece", kPieceNames, true);
  // The kind decides which entries are required, so a piece without a valid one is not read
  // further.
  if (!kind) return;
  out.kind = PieceKind(*kind);
  for (auto it = p.begin(); it != p.end(); ++it) {
    const bool known =
        std::find(kPieceKeys.begin(), kPieceKeys.end(), it.key()) != kPieceKeys.end();
    if (!known)
      r.Error(Reader::Path(base, it.key()), "is not a known entry");
    else if (!PieceTakes(out.kind, it.key()))
      r.Error(Reader::Path(base, it.key()),
              fmt::format("does not apply to a {}", kPieceNames[*kind]));
  }
  r.Number(p, base, "width", out.width, 6.0f, 200.0f);
  // The piece's own width, if it has one, takes the place of the level's road width in all checks
  // below.
  const float width = out.width > 0.0f ? out.width : roadWidth;
  switch (out.kind) {
    case PieceKind::Turn: {
      if (auto d = r.Choice(p, base, "direction", kDirectionNames, true)) out.right = *d == 1;
      r.Number(p, base, "radius", out.radius, 12.0f, 300.0f, true);
      r.Number(p, base, "bank", out.bank, 0.0f, 25.0f);
      r.Number(p, base, "steerAmount", out.steerAmount, 0.0f, 3.0f);
      r.Bool(p, base, "marker", out.marker);
      // The radius must exceed half the road by at least 4 m: a 20 m road needs 14 m or more. A
      // radius still at zero has had its error and gets no second one.
      if (out.radius > 0.0f && out.radius < width * 0.5f + 4.0f)
        r.Error(Reader::Path(base, "radius"),
                fmt::format("{:g} m is too tight for a road {:g} m wide", out.radius, width));
      break;
    }
    case PieceKind::Gap:
      r.Number(p, base, "length", out.length, 2.0f, 60.0f, true);
      r.Number(p, base, "drop", out.drop, -5.0f, 30.0f);
      if (auto f = r.Choice(p, base, "below", kFloorNames, false)) out.below = GapFloor(*f);
      break;
    case PieceKind::Ramp: {
      r.Number(p, base, "length", out.length, 3.0f, 200.0f, true);
      // The slope is tested only if the rise was read, so a missing or refused rise is reported
      // once.
      if (r.Number(p, base, "rise", out.rise, -30.0f, 30.0f, true)) {
        // A climb is judged by the take-off angle LevelTrack works out, a fall by its mean slope,
        // where 0.58 is roughly the tangent of 30 degrees. A fall of 10 m over 20 m gives 0.5 and
        // passes; 12 m gives 0.6 and does not. The test on the length guards the division.
        if (std::fabs(out.rise) < 0.3f)
          r.Error(Reader::Path(base, "rise"), "a ramp must rise or fall at least 0.3 m");
        else if (out.length > 0.0f && (out.rise > 0.0f ? LevelTrack::TakeOffAngle(out) > 30.0f
                                                       : -out.rise / out.length > 0.58f))
          r.Error(
              Reader::Path(base, "rise"),
              fmt::format("{:g} m over {:g} m is steeper than 30 degrees", out.rise, out.length));
      }
      break;
    }
    // Road, bridge and platform. Rise is optional for them.
    default:
      r.Number(p, base, "length", out.length, 1.0f, 2000.0f, true);
      // 0.36 is close to the tangent of 20 degrees: 8 m over 25 m is 0.32 and passes, 10 m is 0.4
      // and is refused.
      if (r.Number(p, base, "rise", out.rise, -30.0f, 30.0f) && out.length > 0.0f &&
          std::fabs(out.rise) / out.length > 0.36f)
        r.Error(Reader::Path(base, "rise"),
                fmt::format("{:g} m over {:g} m is steeper than 20 degrees; use a ramp", out.rise,
                            out.length));
      if (out.kind == PieceKind::Bridge) {
        // Bridges have rails unless the file says otherwise. This must come before the "rails"
        // entry is read below, or it would override a false written there.
        out.rails = true;
        if (auto f = r.Choice(p, base, "below", kFloorNames, false)) out.below = GapFloor(*f);
      }
      break;
  }
  r.Bool(p, base, "rails", out.rails);
  if (auto s = r.Choice(p, base, "surface", kSurfaceNames, false)) out.surface = RoadSurface(*s);
  r.Number(p, base, "speed", out.speed, 10.0f, 300.0f);
  r.Bool(p, base, "spawned", out.spawned);
  // Must follow the switch, since Length() depends on the kind and the dimensions read there.
  ReadLine(r, p, base, out.Length(), width, out);
  if (const Json* objects = r.Get(p, base, "objects", false)) {
    const std::string entry = Reader::Path(base, "objects");
    if (!objects->is_array()) {
      r.Error(entry, "must be a list");
    } else {
      for (size_t i = 0; i < objects->size(); ++i) {
        LevelObject o;
        ReadObject(r, (*objects)[i], fmt::format("{}[{}]", entry, i), out, width, o);
        // Kept even when it had errors, as the level will not be returned then.
        out.objects.push_back(o);
      }
    }
  }
}

// Adds up the rows, so an entry with a count of 5 is five objects.
int Count(const LevelDef& level, LevelObjectKind kind) {
  int n = 0;
  for (const TrackPiece& p : level.track)
    for (const LevelObject& o : p.objects)
      if (o.kind == kind) n += o.count;
  return n;
}

// Checks what no single entry can show. Parse calls it only for a level read without errors, so
// the values here are already within their own ranges.
void CheckLevel(Reader& r, const LevelDef& level) {
  int objects = 0;
  for (const TrackPiece& p : level.track)
    for (const LevelObject& o : p.objects) objects += o.count;
  // The only check that returns early: an overfull level is refused before a LevelTrack is built
  // from it.
  if (objects > LevelFile::kMaxObjects) {
    r.Error("track", fmt::format("holds {} objects; a level has at most {}", objects,
                                 LevelFile::kMaxObjects));
    return;
  }
  const int checkpoints = Count(level, LevelObjectKind::Checkpoint);
  const int finishes = Count(level, LevelObjectKind::Finish);
  if (finishes > 1) r.Error("track", fmt::format("holds {} finish lines; one at most", finishes));
  if (level.laps > 1 && finishes > 0)
    r.Error("track",
            "a lap race ends at its last checkpoint, not at a finish line (it would "
            "be crossed on the first lap)");
  // A chase is won through an enemy and needs no checkpoint; the other modes need a checkpoint or
  // a finish line.
  if (level.mode == LevelMode::Chase) {
    if (Count(level, LevelObjectKind::EndPoint) < 1)
      r.Error("track", "the chase needs an endPoint");
    // Only an enemy with both flags counts; one that has just "ending" or just "wins" does not
    // satisfy the chase.
    int runners = 0;
    for (const TrackPiece& p : level.track)
      for (const LevelObject& o : p.objects)
        if (o.kind == LevelObjectKind::Enemy && o.ending && o.wins) ++runners;
    if (runners < 1)
      r.Error("track", "the chase needs an enemy with \"ending\": true whose wreck wins");
  } else if (checkpoints + finishes < 1) {
    r.Error("track", "needs at least one checkpoint or a finish line to be won");
  }
  if (level.opponents.size() > 3)
    r.Error("opponents", fmt::format("holds {}; a race has at most 3 opponents besides the "
                                     "player",
                                     level.opponents.size()));
  if (!level.track.empty() && level.track.front().spawned)
    r.Error("track[0].spawned", "the first piece is built at load");
  // Problems of the layout show only once the pieces are joined into a track, so this comes last.
  // Each one is logged separately, and the total length is taken from the same track.
  const LevelTrack track(level);
  for (const std::string& problem : track.StructureProblems()) r.Error("track", problem);
  if (track.Length() > LevelFile::kMaxTrackLength)
    r.Error("track", fmt::format("is {:.0f} m long; a lap is at most {:.0f} m", track.Length(),
                                 LevelFile::kMaxTrackLength));
}

}  // namespace

// Relative to the assets directory and padded to two digits: index 3 gives "levels/level_03.json".
std::string LevelFile::FileName(int index) {
  return fmt::format("levels/level_{:02}.json", index);
}

// This table has the last word on where a level runs: Parse refuses a file that names another
// environment, so moving a level means changing both.
int LevelFile::EnvironmentOf(int index) {
  switch (index) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 6:
    case 8:
    case 10:
    case 24:
      return 0;
    case 12:
    case 13:
    case 15:
    case 16:
    case 18:
    case 20:
    case 22:
      return 1;
    // The remaining levels have their own surroundings. An index outside the level range lands
    // here too.
    default:
      return -1;
  }
}

// The two special modes hang on the index alone, and a file that states another mode is refused.
LevelMode LevelFile::ModeOf(int index) {
  if (index == 25) return LevelMode::Chase;
  if (index == 26) return LevelMode::Coins;
  return LevelMode::Career;
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The order matters only for how the error message lists the names.
const std::vector<std::string_view>& LevelFile::Themes() {
  static const std::vector<std::string_view> themes = {"snow",    "docks", "volcano", "sky",
                                                       "city",    "beach", "forest",  "night",
                                                       "stadium", "ice",   "island",  "playground"};
  return themes;
}

// Returns a level only if not a single error was logged. A negative `expectedIndex` skips the
// comparison with the file's own number.
std::optional<LevelDef> LevelFile::Parse(std::string_view json, std::string_view origin,
                                         int expectedIndex) {
  Reader r(origin);
  // The last argument turns exceptions off; a syntax error then shows as a discarded value, and
  // JsonSyntaxError gets the text to word the message.
  const Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    r.Error("", doc.is_discarded() ? "is not valid JSON: " + JsonSyntaxError(json)
                                   : "must hold one JSON object");
    return std::nullopt;
  }
  LevelDef level;
  level.origin = std::string(origin);
  r.UnknownKeys(doc, "", kTopKeys);
  // Read before mode and environment, because both are checked against this index.
  if (r.Integer(doc, "", "level", level.index, 0, kLevelCount - 1, true) && expectedIndex >= 0 &&
      level.index != expectedIndex)
    r.Error("level", fmt::format("is {} but the file is level {}'s", level.index, expectedIndex));
  r.String(doc, "", "name", level.name, true);
  r.String(doc, "", "teaches", level.teaches);
  if (auto m = r.Choice(doc, "", "mode", kModeNames, true)) {
    level.mode = LevelMode(*m);
    if (level.mode != ModeOf(level.index))
      r.Error("mode", fmt::format("level {} is played as \"{}\"", level.index,
                                  kModeNames[size_t(ModeOf(level.index))]));
  }
  if (auto e = r.Choice(doc, "", "environment", kEnvironmentNames, true)) {
    level.environment = *e == 2 ? -1 : int(*e);
    // Negative means own surroundings, which the message has to map back to position 2 of the
    // names.
    const int table = EnvironmentOf(level.index);
    if (level.environment != table)
      r.Error("environment",
              fmt::format("level {} is in \"{}\" by the environment table", level.index,
                          kEnvironmentNames[table < 0 ? 2 : size_t(table)]));
  }
  if (r.String(doc, "", "theme", level.theme)) {
    const auto& themes = Themes();
    if (level.environment >= 0)
      r.Error("theme",
              "only a level with its own surroundings (\"environment\": \"own\") "
              "takes a theme");
    else if (std::find(themes.begin(), themes.end(), level.theme) == themes.end())
      r.Error("theme",
              fmt::format("\"{}\" is not one of {}", level.theme, fmt::join(themes, ", ")));
  } else if (level.environment < 0) {
    // Theme and environment go together: required with own surroundings, refused with a shared
    // environment.
    r.Error("theme", "is missing (a level with its own surroundings names its theme)");
  }
  r.Number(doc, "", "timeLimit", level.timeLimit, 10.0f, 1800.0f, true);
  r.Integer(doc, "", "reward", level.reward, 0, 100000, true);
  // Has to be known before the track is read, since ReadPiece falls back on it for pieces without
  // a width.
  r.Number(doc, "", "roadWidth", level.roadWidth, 6.0f, 40.0f);
  r.Number(doc, "", "cruiseSpeed", level.cruiseSpeed, 30.0f, 300.0f);
  if (const Json* start = r.Get(doc, "", "start", true)) {
    if (!start->is_object()) {
      r.Error("start", "must be an object with \"position\" and \"heading\"");
    } else {
      r.UnknownKeys(*start, "start", {"position", "heading"});
      r.Vector(*start, "start", "position", level.start, -5000.0f, 5000.0f, true);
      // The range already keeps out 360, which must be written as 0. Multiples of 90 are exact in
      // a float, so the remainder can be compared with zero.
      if (r.Number(*start, "start", "heading", level.heading, 0.0f, 359.0f, true) &&
          std::fmod(level.heading, 90.0f) != 0.0f)
        r.Error("start.heading", "must be 0, 90, 180 or 270 (turn markers aim at those)");
    }
  }
  r.Integer(doc, "", "laps", level.laps, 1, 10);
  if (const Json* track = r.Get(doc, "", "track", true)) {
    if (!track->is_array() || track->empty()) {
      r.Error("track", "must be a list of at least one piece");
    } else if (track->size() > size_t(kMaxPieces)) {
      // Refused before reading: a long list would take minutes to build.
      r.Error("track",
              fmt::format("holds {} pieces; a level has at most {}", track->size(), kMaxPieces));
    } else {
      for (size_t i = 0; i < track->size(); ++i) {
        TrackPiece piece;
        ReadPiece(r, (*track)[i], fmt::format("track[{}]", i), level.roadWidth, piece);
        // Pushed even after errors, which the count remembers.
        level.track.push_back(std::move(piece));
      }
    }
  }
  if (const Json* list = r.Get(doc, "", "opponents", false)) {
    if (!list->is_array()) {
      r.Error("opponents", "must be a list");
    } else {
      for (size_t i = 0; i < list->size(); ++i) {
        const std::string base = fmt::format("opponents[{}]", i);
        const Json& o = (*list)[i];
        OpponentDef def;
        if (!o.is_object()) {
          r.Error(base, "must be an object");
          // The remaining opponents are still read, so their problems show up in the same run.
          continue;
        }
        r.UnknownKeys(o, base, {"offset", "behind", "color", "speed"});
        r.Number(o, base, "offset", def.offset, -20.0f, 20.0f, true);
        r.Number(o, base, "behind", def.behind, 0.0f, 60.0f, true);
        r.Color(o, base, "color", def.color);
        r.Number(o, base, "speed", def.speed, 30.0f, 180.0f, false);
        level.opponents.push_back(def);
      }
    }
  }
  // The count is looked at twice because CheckLevel can add errors of its own.
  if (r.Errors() == 0) CheckLevel(r, level);
  if (r.Errors() > 0) return std::nullopt;
  return level;
}

std::optional<LevelDef> LevelFile::Load(const std::filesystem::path& assetsDir, int index) {
  const std::string name = FileName(index);
  const std::optional<std::string> text = ReadFile(assetsDir / name, kMaxFileBytes);
  // Only the last part of the path, such as "level_03.json", goes in front of the error lines.
  const std::string origin = std::filesystem::path(name).filename().string();
  if (!text) {
    Log::Error("{}: cannot read {}", origin, (assetsDir / name).string());
    return std::nullopt;
  }
  return Parse(*text, origin, index);
}

// A short straight level made without any file. It does not pass through Parse or CheckLevel, so a
// change here has to keep to their rules by hand.
LevelDef LevelFile::Fallback(int index) {
  LevelDef level;
  level.index = index;
  level.name = fmt::format("Level {}", index + 1);
  level.mode = ModeOf(index);
  level.environment = EnvironmentOf(index);
  // Parse would insist on a theme for own surroundings, so one from Themes() is set here.
  if (level.environment < 0) level.theme = "city";
  level.origin = "built-in";
  level.fallback = true;
  TrackPiece road;
  // Long enough for everything placed below, the farthest object being the end point at 240 m.
  road.length = 260.0f;
  road.objects.push_back({.kind = LevelObjectKind::Checkpoint, .at = 90.0f});
  // Follows the same split as CheckLevel: a chase gets an enemy and an end point, the other modes
  // a finish line.
  if (level.mode == LevelMode::Chase) {
    LevelObject enemy{.kind = LevelObjectKind::Enemy, .at = 45.0f};
    enemy.ending = true;
    enemy.speed = 45.0f;
    enemy.health = 12.0f;
    road.objects.push_back(enemy);
    road.objects.push_back({.kind = LevelObjectKind::EndPoint, .at = 240.0f});
  } else {
    road.objects.push_back({.kind = LevelObjectKind::Finish, .at = 200.0f});
  }
  level.track.push_back(road);
  return level;
}

// The result has one entry per level index in ascending order, whatever state the files are in, so
// callers can index it without checking its size.
std::vector<LevelDef> LoadLevels(const std::filesystem::path& assetsDir) {
  std::vector<LevelDef> levels;
  levels.reserve(LevelFile::kLevelCount);
  for (int i = 0; i < LevelFile::kLevelCount; ++i)
    levels.push_back(LevelLibrary::Get(assetsDir, i).value_or(LevelFile::Fallback(i)));
  return levels;
}

}  // namespace sr
