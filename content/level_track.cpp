/*
 * Turns a level's list of track pieces into geometry, driving routes, respawn points and design
 * checks. The constructor lays the pieces end to end and caches each one's start pose, end pose
 * and distance along the track; the other methods read those caches together with the level
 * definition, which is held by pointer and must outlive the track. PoseAt is the core: it maps a
 * piece, a distance along it and a sideways offset to a world pose, and the routes, the centre
 * line and the spawn points are built on it. Piece speeds feed the autopilot routes, while the
 * hazard list feeds the fairness checks, which return readable messages instead of failing.
 */
#include "content/level_track.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace sr {
namespace {

constexpr float kGravity = 9.81f;
// Level and waypoint speeds are in km/h while the physics here works in m/s: multiply by this to
// leave the physics, divide to enter it.
constexpr float kKmh = 3.6f;
// Route points are this far apart on straight pieces and in turns, metres.
constexpr float kRouteStep = 3.0f;
constexpr float kTurnRouteStep = 2.0f;
// Sideways acceleration the default turn speed allows, m/s², plus this per degree of bank.
constexpr float kTurnGrip = 5.5f;
constexpr float kBankGrip = 0.25f;
// Share of a turn's arc over which its bank builds up and eases off again.
constexpr float kBankRamp = 0.4f;
// The start point is this far along the first piece, metres.
constexpr float kStartAlong = 6.0f;
// Respawn points just past a checkpoint, metres, and how far before a hazard one must be.
constexpr float kSpawnPastCheckpoint = 6.0f;
// Together with the next value this forms a window: a respawn point at 100 m is reported when a
// hazard touches the stretch between 97 m and 120 m.
constexpr float kSpawnClearBefore = 3.0f;
constexpr float kSpawnClearAfter = 20.0f;
// A kicker eases in over this share of its length, gaining this share of its rise.
constexpr float kKickerEase = 0.4f;
constexpr float kKickerEaseRise = 0.25f;
// A gap over a hazard needs this much road between its respawn point and its ramp, metres.
constexpr float kRunUp = 40.0f;

// Exact unit vectors for the compass headings, so closed loops close exactly.
Vec3 HeadingForward(float heading) {
  // Heading 0 faces +Z and 90 faces +X. The snap to exact vectors is needed because float sine and
  // cosine leave tiny residues at quarter turns, which would add up from piece to piece. The test
  // against 360 catches a heading that wraps to just under a full circle.
  const float h = WrapAngle360(heading);
  if (std::fabs(h) < 1e-4f || std::fabs(h - 360.0f) < 1e-4f) return {0.0f, 0.0f, 1.0f};
  if (std::fabs(h - 90.0f) < 1e-4f) return {1.0f, 0.0f, 0.0f};
  if (std::fabs(h - 180.0f) < 1e-4f) return {0.0f, 0.0f, -1.0f};
  if (std::fabs(h - 270.0f) < 1e-4f) return {-1.0f, 0.0f, 0.0f};
  return {std::sin(h * kDegToRad), 0.0f, std::cos(h * kDegToRad)};
}

// Eases from 0 to 1 with zero slope at both ends, so a bank built on it starts and stops without a
// kink.
float SmoothStep(float t) {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

// Share of the full bank at `t` (0..1 through the turn).
float BankShare(float t) {
  // The curve is symmetric: the bank rises over the first 40% of the arc, holds, and falls over
  // the last 40%. At t = 0.2 the share is 0.5, at t = 0.5 it is 1, and at both ends it is 0, so
  // the turn joins flat road.
  if (t < kBankRamp) return SmoothStep(t / kBankRamp);
  if (t > 1.0f - kBankRamp) return SmoothStep((1.0f - t) / kBankRamp);
  return 1.0f;
}

bool IsTrap(LevelObjectKind k) {
  // Decides which objects Hazards lists. A new kind of obstacle has to be added here to be checked
  // for fairness, and in KindName and TrapLength if their defaults do not suit it.
  return k == LevelObjectKind::Hurdle || k == LevelObjectKind::Spikes ||
         k == LevelObjectKind::Wall || k == LevelObjectKind::CeilingSpikes ||
         k == LevelObjectKind::RaceHurdle;
}

// These names end up in the hazard text. FairnessProblems recognises gaps by finding "(gap)" in
// that text, so no kind here may be called "gap".
const char* KindName(LevelObjectKind k) {
  switch (k) {
    case LevelObjectKind::Hurdle:
      return "hurdle";
    case LevelObjectKind::Spikes:
      return "spikes";
    case LevelObjectKind::Wall:
      return "wall";
    case LevelObjectKind::CeilingSpikes:
      return "ceilingSpikes";
    case LevelObjectKind::RaceHurdle:
      return "raceHurdle";
    default:
      return "object";
  }
}

// Default length of a trap along the track, metres.
float TrapLength(const LevelObject& o) {
  // A length set in the level wins; zero or less selects the default for the kind.
  if (o.size.z > 0.0f) return o.size.z;
  switch (o.kind) {
    case LevelObjectKind::Spikes:
      return 4.0f;
    case LevelObjectKind::Wall:
      return 1.0f;
    case LevelObjectKind::CeilingSpikes:
      return 3.0f;
    default:
      return 1.0f;
  }
}

}  // namespace

// The direction comes from the heading alone, so it stays horizontal even on ramps and slopes.
Vec3 TrackPose::Forward() const {
  return HeadingForward(heading);
}
Vec3 TrackPose::Right() const {
  return HeadingForward(heading + 90.0f);
}

float TrackPiece::Length() const {
  // A turn is always a quarter circle, so its length follows from the radius and the `length`
  // field is ignored: a radius of 20 m gives about 31.4 m.
  if (kind == PieceKind::Turn) return radius * kPi * 0.5f;
  return length;
}

LevelTrack::LevelTrack(const LevelDef& level) : level_(&level) {
  TrackPose cursor{level.start, level.heading};
  float distance = 0.0f;
  for (const TrackPiece& piece : level.track) {
    // The start pose must be stored before PoseAt runs for this piece, because PoseAt reads it
    // from here.
    starts_.push_back(cursor);
    distances_.push_back(distance);
    ends_.push_back(cursor);  // filled in by PoseAt below
    const int i = int(starts_.size()) - 1;
    TrackPose end = PoseAt(i, piece.Length(), 0.0f);
    if (piece.kind == PieceKind::Turn) {
      // The turn ends at its base height (its bank has eased off) on the exact compass
      // heading.
      end.heading = WrapAngle360(cursor.heading + (piece.right ? 90.0f : -90.0f));
      // Without these exact values, rounding in the arc would leak into the start of each
      // following piece and a loop could drift away from its own beginning.
      end.position.y = cursor.position.y;
    }
    ends_[size_t(i)] = end;
    cursor = end;
    distance += piece.Length();
  }
  length_ = distance;

  // Respawn points: the start, explicit spawns and just past each checkpoint on solid road.
  const TrackPose start = StartPoint();
  // Added unconditionally, so the list is never empty and SpawnBefore can rely on its first
  // element.
  spawns_.push_back({kStartAlong, start});
  for (int i = 0; i < PieceCount(); ++i) {
    for (const LevelObject& o : level.track[size_t(i)].objects) {
      float at = o.at;
      if (o.kind == LevelObjectKind::Checkpoint)
        at += kSpawnPastCheckpoint;
      else if (o.kind != LevelObjectKind::Spawn)
        continue;
      float along = 0.0f;
      // Looked up again because the added metres can carry the point past the end of its own
      // piece: a checkpoint at 28 m on a 30 m piece puts its respawn point 4 m into the next one.
      const int p = PieceAt(StartDistance(i) + at, along);
      const PieceKind k = level.track[size_t(p)].kind;
      // Points landing on a gap, ramp or turn are dropped, not moved, so such a checkpoint adds no
      // respawn point.
      if (k == PieceKind::Gap || k == PieceKind::Ramp || k == PieceKind::Turn) continue;
      TrackPose pose = PoseAt(p, along, 0.0f);
      pose.position += kUp * kSpawnHeight;
      spawns_.push_back({StartDistance(p) + along, pose});
    }
  }
  // SpawnBefore depends on ascending order. The stable sort keeps the start point ahead of another
  // spawn at the same distance.
  std::stable_sort(spawns_.begin(), spawns_.end(), [](const SpawnPoint& a, const SpawnPoint& b) {
    return a.distance < b.distance;
  });
}

float LevelTrack::Width(int piece) const {
  const float w = level_->track[size_t(piece)].width;
  return w > 0.0f ? w : level_->roadWidth;
}

bool LevelTrack::Closed() const {
  // An empty track counts as open. Otherwise the last end must lie within half a metre of the
  // first start, height included, and within half a degree of its heading.
  if (starts_.empty()) return false;
  const TrackPose a = starts_.front(), b = ends_.back();
  return glm::length(a.position - b.position) < 0.5f &&
         std::fabs(DeltaAngle(a.heading, b.heading)) < 0.5f;
}

TrackPose LevelTrack::PoseAt(int index, float at, float offset) const {
  const TrackPiece& piece = level_->track[size_t(index)];
  const TrackPose s = starts_[size_t(index)];
  const Vec3 f = s.Forward(), r = s.Right();
  // The floor keeps the divisions below defined for a piece of zero length.
  const float len = std::max(piece.Length(), 1e-3f);
  TrackPose out;
  switch (piece.kind) {
    case PieceKind::Turn: {
      const float sign = piece.right ? 1.0f : -1.0f;
      // Arc length over radius gives the angle in radians. The centre of the arc lies one radius
      // to the side of the start, so the position moves forward by r sin(phi) and sideways by r (1
      // - cos(phi)).
      const float phi = at / std::max(piece.radius, 1e-3f);
      out.heading = WrapAngle360(s.heading + sign * phi * kRadToDeg);
      out.position = s.position + f * (piece.radius * std::sin(phi)) +
                     r * (sign * piece.radius * (1.0f - std::cos(phi)));
      out.position += out.Right() * offset;
      // The inner half (the lower surface) stays level with the road before and after; the
      // outer half (the upper surface) rises from the centre line with the bank, so a car on
      // the line meets no climb.
      const float outward = std::max(-sign * offset, 0.0f);
      const float bank = piece.bank * BankShare(at / len) * kDegToRad;
      out.position.y = s.position.y + outward * std::tan(bank);
      return out;
    }
    case PieceKind::Gap:
      out.heading = s.heading;
      // A straight line between the two edges, not a flight path. At the far end it is `drop`
      // lower, which is where the next piece starts.
      out.position = s.position + f * at + r * offset - kUp * (piece.drop * at / len);
      return out;
    case PieceKind::Ramp: {
      out.heading = s.heading;
      const std::vector<Vec2> profile = RampProfile(piece);
      // The lip height is the fallback for a distance beyond the last profile point.
      float y = profile.back().y;
      for (size_t k = 1; k < profile.size(); ++k) {
        if (at <= profile[k].x) {
          // On a ramp 10 m long rising 2 m, 7 m along lies halfway between the profile points (4,
          // 0.5) and (10, 2), so the height is 1.25 m.
          const float t =
              (at - profile[k - 1].x) / std::max(profile[k].x - profile[k - 1].x, 1e-3f);
          y = Lerp(profile[k - 1].y, profile[k].y, Clamp01(t));
          break;
        }
      }
      out.position = s.position + f * at + r * offset + kUp * y;
      return out;
    }
    default:
      out.heading = s.heading;
      out.position = s.position + f * at + r * offset + kUp * (piece.rise * at / len);
      return out;
  }
}

// Interpolates linearly between the keys of the driving line and holds the first and last offsets
// outside them. The keys must be in ascending order of `at`; a piece without keys is driven down
// the centre.
float LevelTrack::LineOffset(int piece, float at) const {
  const std::vector<LinePoint>& keys = level_->track[size_t(piece)].line;
  if (keys.empty()) return 0.0f;
  if (at <= keys.front().at) return keys.front().offset;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (at <= keys[i].at) {
      const float span = std::max(keys[i].at - keys[i - 1].at, 1e-3f);
      return Lerp(keys[i - 1].offset, keys[i].offset, (at - keys[i - 1].at) / span);
    }
  }
  return keys.back().offset;
}

int LevelTrack::PieceAt(float distance, float& at) const {
  // Searching from the back gives a joint to the later piece. With pieces of 30 m and 20 m, a
  // distance of 30 yields piece 1 at 0, and 70 is clamped to piece 1 at 20. Negative distances
  // yield the start of piece 0.
  for (int i = PieceCount() - 1; i >= 0; --i) {
    if (distance >= StartDistance(i) || i == 0) {
      at = std::clamp(distance - StartDistance(i), 0.0f, level_->track[size_t(i)].Length());
      return i;
    }
  }
  at = 0.0f;
  return 0;
}

TrackPose LevelTrack::StartPoint() const {
  float at = 0.0f;
  const int p = PieceAt(kStartAlong, at);
  TrackPose pose = PoseAt(p, at, 0.0f);
  pose.position += kUp * kSpawnHeight;
  // Uses the level's heading even if the first metres already curve.
  pose.heading = level_->heading;
  return pose;
}

const LevelTrack::SpawnPoint& LevelTrack::SpawnBefore(float distance) const {
  const SpawnPoint* best = &spawns_.front();
  // The last match wins, which is the nearest one since the list is sorted. With spawns at 6 m and
  // 50 m, a query at 54 m returns the first, because a spawn must lie at least 5 m back. If none
  // qualifies, the first spawn is returned.
  for (const SpawnPoint& s : spawns_)
    if (s.distance <= distance - 5.0f) best = &s;
  return *best;
}

std::vector<TrackHazard> LevelTrack::Hazards() const {
  std::vector<TrackHazard> out;
  for (int i = 0; i < PieceCount(); ++i) {
    const TrackPiece& piece = level_->track[size_t(i)];
    const float d0 = StartDistance(i);
    for (size_t k = 0; k < piece.objects.size(); ++k) {
      const LevelObject& o = piece.objects[k];
      if (!IsTrap(o.kind)) continue;
      const float half = TrapLength(o) * 0.5f;
      // A repeated object becomes one hazard covering the whole row. Three spikes from 20 m,
      // spaced 10 m apart and of the default 4 m length, span 18 m to 42 m along the piece.
      const float last = o.at + float(std::max(o.count, 1) - 1) * o.spacing;
      out.push_back({d0 + o.at - half, d0 + last + half,
                     fmt::format("track[{}].objects[{}] ({})", i, k, KindName(o.kind))});
    }
    if (piece.kind == PieceKind::Gap) {
      // A car that falls short drops below both edges only when the landing is raised too.
      const bool high = std::min(Start(i).position.y, End(i).position.y) >= kElevated;
      if (piece.below != GapFloor::Ground || high) {
        // A ramp in front belongs to the jump, so the hazard begins at the ramp's foot; the run-up
        // and sight distances are then measured to there and not to the lip.
        float from = d0;
        if (i > 0 && level_->track[size_t(i - 1)].kind == PieceKind::Ramp)
          from = StartDistance(i - 1);
        out.push_back({from, d0 + piece.Length(), fmt::format("track[{}] (gap)", i)});
      }
    }
  }
  // Traps and gaps are gathered piece by piece, and objects within a piece may be listed in any
  // order, so sorting is needed to return them by where they begin.
  std::sort(out.begin(), out.end(),
            [](const TrackHazard& a, const TrackHazard& b) { return a.from < b.from; });
  return out;
}

std::vector<Vec2> LevelTrack::RampProfile(const TrackPiece& ramp) {
  // A flat or descending ramp is one straight slope; only a rising one gets the two-part kicker
  // shape.
  if (ramp.rise <= 0.0f) return {{0.0f, 0.0f}, {ramp.length, ramp.rise}};
  return {{0.0f, 0.0f},
          {ramp.length * kKickerEase, ramp.rise * kKickerEaseRise},
          {ramp.length, ramp.rise}};
}

float LevelTrack::TakeOffAngle(const TrackPiece& ramp) {
  const std::vector<Vec2> p = RampProfile(ramp);
  // The last segment is what launches the car, and it is steeper than the average slope. A ramp 10
  // m long rising 2 m climbs 1.5 m over its last 6 m, about 14 degrees, where the plain average
  // would be about 11.
  const Vec2 d = p.back() - p[p.size() - 2];
  return std::atan2(d.y, d.x) * kRadToDeg;
}

// Picks a take-off speed between the one that just clears the gap and the one that lands near the
// far end of the landing piece. For a level 12 m gap after a 14 degree lip with a 30 m landing,
// these are about 17.7 and 28.1 m/s; a 35% blend plus 5% gives 22.4 m/s, or about 81 km/h. Ramps
// that do not rise or do not lead into a gap use the cruise speed.
float LevelTrack::JumpSpeed(int ramp) const {
  const LevelDef& L = *level_;
  const TrackPiece& r = L.track[size_t(ramp)];
  if (r.rise <= 0.0f || ramp + 1 >= PieceCount() ||
      L.track[size_t(ramp + 1)].kind != PieceKind::Gap)
    return L.cruiseSpeed;
  const TrackPiece& gap = L.track[size_t(ramp + 1)];
  float landing = 20.0f;
  if (ramp + 2 < PieceCount()) landing = std::min(L.track[size_t(ramp + 2)].Length(), 30.0f);
  const float theta = TakeOffAngle(r) * kDegToRad;
  // Flight from the lip: x = v cos t, y = v sin t - g t^2 / 2, landing `drop` lower.
  auto speedFor = [&](float x) {
    const float c = std::cos(theta);
    const float denom = 2.0f * c * c * (x * std::tan(theta) + gap.drop);
    // Solves the flight equations for v at distance x. The denominator reaches zero or below when
    // the landing lies on or above the launch line, where no speed is enough; 40 m/s then stands
    // in.
    return denom > 1e-3f ? std::sqrt(kGravity * x * x / denom) : 40.0f;
  };
  // Aims 3 m past the near edge of the landing, while the upper bound below stops 4 m short of the
  // end of its usable stretch but never aims less than 7 m past the edge.
  const float vMin = speedFor(gap.length + 3.0f);
  const float vMax = speedFor(std::max(gap.length + 7.0f, gap.length + landing - 4.0f));
  // Air drag and the suspension take a little off the take-off speed.
  const float lip = std::max(vMin * 1.15f, Lerp(vMin, vMax, 0.35f)) * 1.05f;
  return std::min(lip * kKmh, 160.0f);
}

float LevelTrack::PieceSpeed(int index) const {
  const TrackPiece& piece = level_->track[size_t(index)];
  // A speed set in the level overrides the computed ones.
  if (piece.speed > 0.0f) return piece.speed;
  switch (piece.kind) {
    case PieceKind::Turn: {
      const float grip = kTurnGrip + kBankGrip * piece.bank;
      // From v² / r = a: a 20 m radius banked by 10 degrees allows 8 m/s², hence 12.6 m/s or about
      // 46 km/h. Very tight turns are still taken at 25 km/h.
      return std::max(25.0f, std::sqrt(grip * piece.radius) * kKmh);
    }
    case PieceKind::Ramp:
      return piece.rise > 0.0f ? JumpSpeed(index) : level_->cruiseSpeed * 0.9f;
    case PieceKind::Gap:
      if (index > 0 && level_->track[size_t(index - 1)].kind == PieceKind::Ramp)
        return PieceSpeed(index - 1);
      return level_->cruiseSpeed;
    default:
      return level_->cruiseSpeed;
  }
}

void LevelTrack::AppendRoute(std::vector<AutopilotWaypoint>& out, float fromDistance,
                             float speedCap) const {
  for (int i = 0; i < PieceCount(); ++i) {
    const TrackPiece& piece = level_->track[size_t(i)];
    const float len = piece.Length();
    if (StartDistance(i) + len < fromDistance) continue;
    const float step = piece.kind == PieceKind::Turn ? kTurnRouteStep : kRouteStep;
    // Rounding up keeps the spacing at or below the step: a 10 m straight gets four points 2.5 m
    // apart. The end of the piece is left out because the next piece begins there, so callers add
    // the final point themselves.
    const int steps = std::max(1, int(std::ceil(len / step)));
    float speed = std::min(PieceSpeed(i), speedCap);
    const bool jump =
        (piece.kind == PieceKind::Ramp && piece.rise > 0.0f) || piece.kind == PieceKind::Gap;
    for (int k = 0; k < steps; ++k) {
      const float at = len * float(k) / float(steps);
      if (StartDistance(i) + at < fromDistance) continue;
      AutopilotWaypoint w;
      w.position = PoseAt(i, at, LineOffset(i, at)).position;
      w.straight = jump;
      w.speed = speed;
      if (piece.kind == PieceKind::Ramp && piece.rise > 0.0f) {
        // Up the kicker the car loses speed to the climb: carry it in at the bottom.
        const float lip = speed / kKmh;
        const float climb = piece.rise * (1.0f - at / std::max(len, 1e-3f));
        // Energy balance, v² = lip² + 2 g climb, with the remaining climb taken as shrinking
        // evenly along the ramp. For 72 km/h at the lip of a 2 m rise, the bottom is entered at
        // about 75 km/h.
        w.speed = std::min(std::sqrt(lip * lip + 2.0f * kGravity * climb) * kKmh, speedCap);
      }
      out.push_back(w);
    }
  }
}

std::vector<AutopilotWaypoint> LevelTrack::Route() const {
  std::vector<AutopilotWaypoint> out;
  const int laps = std::max(1, level_->laps);
  // The huge cap leaves the piece speeds unlimited. Each lap repeats the same points, and the
  // single stopping point follows the last lap.
  for (int lap = 0; lap < laps; ++lap) AppendRoute(out, 0.0f, 1e9f);
  if (PieceCount() > 0) {
    const int last = PieceCount() - 1;
    AutopilotWaypoint end;
    // The huge distance makes LineOffset return the offset of the last key, so the route finishes
    // on the driving line.
    end.position = PoseAt(last, level_->track.back().Length(), LineOffset(last, 1e9f)).position;
    end.speed = 0.0f;
    out.push_back(end);
  }
  return out;
}

// Samples the middle of the road at the same spacing as the routes. If `halfWidths` is given it is
// cleared and filled in step with the points, one entry for each; null skips it. On a closed track
// the final end point is omitted, since it would coincide with the first point.
std::vector<Vec3> LevelTrack::CentreLine(std::vector<float>* halfWidths) const {
  std::vector<Vec3> out;
  if (halfWidths) halfWidths->clear();
  for (int i = 0; i < PieceCount(); ++i) {
    const float len = level_->track[size_t(i)].Length();
    const float step =
        level_->track[size_t(i)].kind == PieceKind::Turn ? kTurnRouteStep : kRouteStep;
    const int steps = std::max(1, int(std::ceil(len / step)));
    for (int k = 0; k < steps; ++k) {
      out.push_back(PoseAt(i, len * float(k) / float(steps)).position);
      if (halfWidths) halfWidths->push_back(Width(i) * 0.5f);
    }
  }
  // A track that does not close on itself ends at its last piece's end.
  if (PieceCount() > 0 && !Closed()) {
    out.push_back(End(PieceCount() - 1).position);
    if (halfWidths) halfWidths->push_back(Width(PieceCount() - 1) * 0.5f);
  }
  return out;
}

// Covers only the rest of one lap, whatever the level's lap count, with `speed` as an upper limit
// in km/h. It stops on the centre line, not on the driving line.
std::vector<AutopilotWaypoint> LevelTrack::RouteFrom(float distance, float speed) const {
  std::vector<AutopilotWaypoint> out;
  AppendRoute(out, distance, speed);
  if (PieceCount() > 0) {
    AutopilotWaypoint end;
    end.position = End(PieceCount() - 1).position;
    end.speed = 0.0f;
    out.push_back(end);
  }
  return out;
}

std::vector<std::string> LevelTrack::StructureProblems() const {
  std::vector<std::string> out;
  const LevelDef& L = *level_;
  if (L.laps > 1 && !Closed()) {
    const TrackPose e = ends_.empty() ? TrackPose{} : ends_.back();
    out.push_back(fmt::format(
        "laps is {} but the track does not end where it starts: it ends at ({:.1f}, {:.1f}, "
        "{:.1f}) heading {:.0f}, the start is ({:.1f}, {:.1f}, {:.1f}) heading {:.0f}",
        L.laps, e.position.x, e.position.y, e.position.z, e.heading, L.start.x, L.start.y,
        L.start.z, L.heading));
  }
  if (!L.opponents.empty()) {
    // The grid stands behind the start line, on the last piece of the loop.
    float behind = 0.0f;
    // The farthest opponent sets the length needed: one standing 20 m behind requires a last piece
    // of 20 + 6 + 4 = 30 m.
    for (const OpponentDef& o : L.opponents) behind = std::max(behind, o.behind);
    const TrackPiece& last = L.track.back();
    if (!Closed())
      out.push_back("opponents race round a closed loop; the track does not end where it starts");
    else if (last.kind != PieceKind::Road || last.length < behind + kStartAlong + 4.0f)
      out.push_back(
          fmt::format("opponents line up {:g} m behind the start, so the last piece must "
                      "be a straight road at least {:g} m long",
                      behind, behind + kStartAlong + 4.0f));
  }
  for (int i = 0; i < PieceCount(); ++i) {
    const TrackPiece& piece = L.track[size_t(i)];
    if (!piece.spawned) continue;
    // Steps back over the whole run of spawned pieces, so consecutive ones share the spawner on
    // the last ordinary piece before them. With no such piece, the problem is reported too.
    int j = i - 1;
    while (j >= 0 && L.track[size_t(j)].spawned) --j;
    bool spawner = false;
    if (j >= 0)
      for (const LevelObject& o : L.track[size_t(j)].objects)
        spawner = spawner || o.kind == LevelObjectKind::PathSpawner;
    if (!spawner)
      out.push_back(fmt::format(
          "track[{}].spawned: no path spawner on the last piece built at load before it", i));
  }
  return out;
}

std::vector<std::string> LevelTrack::FairnessProblems() const {
  std::vector<std::string> out;
  const LevelDef& L = *level_;
  // Where the view ahead opens: the start, the end of each turn and each landing.
  std::vector<float> sight{kStartAlong};
  std::vector<std::pair<float, float>> turns;
  for (int i = 0; i < PieceCount(); ++i) {
    const TrackPiece& piece = L.track[size_t(i)];
    if (piece.kind == PieceKind::Turn) {
      sight.push_back(StartDistance(i) + piece.Length());
      turns.emplace_back(StartDistance(i), StartDistance(i) + piece.Length());
    } else if (piece.kind == PieceKind::Gap) {
      sight.push_back(StartDistance(i) + piece.Length());
    }
  }
  const std::vector<TrackHazard> hazards = Hazards();
  for (const TrackHazard& h : hazards) {
    for (const auto& [a, b] : turns)
      if (h.from < b && h.to > a) out.push_back(h.what + " sits in a turn");
    // Takes the latest opening at or before the hazard. A gap's own landing lies beyond its start,
    // so it does not count for that gap. The small tolerance lets a hazard starting right at the
    // end of a turn be measured from that turn.
    float opened = 0.0f;
    for (float s : sight)
      if (s <= h.from + 1e-3f) opened = std::max(opened, s);
    if (h.from - opened < kSightDistance)
      out.push_back(fmt::format("{} comes into view {:.0f} m ahead, less than {:.0f} m", h.what,
                                h.from - opened, kSightDistance));
  }
  for (const SpawnPoint& s : spawns_) {
    for (const TrackHazard& h : hazards)
      if (h.to > s.distance - kSpawnClearBefore && h.from < s.distance + kSpawnClearAfter)
        out.push_back(
            fmt::format("the respawn point {:.0f} m along puts the vehicle into or "
                        "just before {}",
                        s.distance, h.what));
  }
  for (const TrackHazard& h : hazards) {
    if (h.what.find("(gap)") == std::string::npos) continue;
    const SpawnPoint& s = SpawnBefore(h.from);
    // For a gap behind a ramp this is the road up to the ramp's foot, so a respawned car has room
    // to regain its jump speed.
    if (h.from - s.distance < kRunUp)
      out.push_back(
          fmt::format("{} has {:.0f} m of run-up from its respawn point, less than "
                      "{:.0f} m",
                      h.what, h.from - s.distance, kRunUp));
  }
  return out;
}

}  // namespace sr
