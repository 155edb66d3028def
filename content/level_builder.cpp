/*
 * Turns a level definition into scene objects. BuildLevel creates a LevelBuild, which lays the
 * definition out as a LevelTrack and asks it for the poses, widths and lap distances from which
 * road pieces, props, gates and cars are placed. Order matters: respawn points come first because
 * traps and checkpoints look them up, and the surroundings come last because they keep clear of
 * the finished route. Pieces marked as spawned are left out of the first build; a path spawner
 * keeps a copy of the level and builds them later with a fresh LevelBuild. BuildEnvironment makes
 * the scenery that several levels can share.
 */
#include "content/level_builder.h"

// Index: helpers for objects and blocks; LevelBuild (pieces: straight, ramp, turn, gap,
// catch volumes; objects: gates, pickups, hazards, spawners; vehicles: enemies, opponents);
// BuildLevel; BuildEnvironment.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "content/level_palette.h"
#include "content/level_surroundings.h"
#include "content/level_track.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "gameplay/catch_volume.h"
#include "gameplay/chaseenemy.h"
#include "gameplay/checkpoint.h"
#include "gameplay/ending.h"
#include "gameplay/enemy_ram.h"
#include "gameplay/enemyhealth.h"
#include "gameplay/info_list.h"
#include "gameplay/lap_trigger_script.h"
#include "gameplay/level_root.h"
#include "gameplay/moneyadd.h"
#include "gameplay/newpath.h"
#include "gameplay/position_manager.h"
#include "gameplay/prop_animation.h"
#include "gameplay/respawn_point.h"
#include "gameplay/slowmotions.h"
#include "gameplay/spikes_ceiling.h"
#include "gameplay/spikes_death.h"
#include "gameplay/track_bounds.h"
#include "gameplay/track_info.h"
#include "gameplay/track_respawn.h"
#include "gameplay/turn_and_hurdle_detector.h"
#include "gameplay/turn_angle_trigger.h"
#include "gameplay/wall.h"
#include "gameplay/water_move.h"
#include "platform/ground_surface.h"
#include "platform/vehicle_physics.h"
#include "vehicles/auto_drive.h"
#include "vehicles/autopilot.h"
#include "vehicles/autopilot_route.h"
#include "vehicles/m_vehicle_controller_ai.h"

namespace sr {
namespace {

// Tags the parts of the game compare with.
constexpr const char* kRoadTag = "Road";
constexpr const char* kTurnLowerTag = "TurnLower";
constexpr const char* kTurnUpperTag = "TurnUpper";
constexpr const char* kLapCheckPointTag = "LapCheckPoint";
constexpr const char* kOpponentTag = "Opponent";
constexpr const char* kSlowTag = "Slow";
constexpr const char* kWaterTag = "water";
constexpr const char* kRampTag = "ramp";
constexpr const char* kEndPointTag = "EndPoint";
constexpr const char* kHelicopterTag = "Helicopter";
// These two serve as object names, while the verges' tag is the surface tag of the theme. Right
// and left are as seen in driving direction.
constexpr const char* kRightVerge = "grassLower";
constexpr const char* kLeftVerge = "grassUpper";

// Sizes, metres.
constexpr float kSlabThickness = 0.5f;
constexpr float kPlatformThickness = 1.0f;
constexpr float kVergeWidth = 3.0f;
constexpr float kRailWidth = 0.4f;
constexpr float kRailHeight = 0.7f;
constexpr float kPillarSpacing = 14.0f;
constexpr float kPillarSize = 1.4f;
constexpr float kGateHeight = 6.0f;
constexpr float kGateDepth = 2.0f;
// Added on both sides of a catch volume, so a car that leaves the road at speed and lands some way
// off is still caught: a 10 m road gets a volume 38 m across.
constexpr float kCatchMargin = 14.0f;
constexpr float kCatchHeight = 1.5f;
constexpr float kTurnStep = 2.5f;
// Below this height a piece counts as on the ground (verges, no pillars).
constexpr float kGroundLevel = 0.3f;

// An enemy or opponent car's body collider and the height it is put at over the road.
constexpr Vec3 kCarSize{1.8f, 0.9f, 4.2f};
// The collider is centred 0.35 m above the car's origin and is 0.9 m tall, so its underside starts
// 0.7 + 0.35 - 0.45 = 0.6 m above the road.
constexpr float kCarHeight = 0.7f;
// Metres of the ground plan round the track within which cars may roam (the ground reaches
// kGroundReach past the track, so its edge stays out of sight), and metres below the lowest
// road or ground at which a car has fallen out of the world.
constexpr float kBoundsMargin = 120.0f;
// Measured from the lower of ground level and the lowest road point: a track that never dips below
// 0 gets its floor at -6, one that dips to -2 gets it at -8.
constexpr float kFloorDepth = 6.0f;
// Metres past a checkpoint within which its own respawn point lies.
constexpr float kSpawnLead = 11.0f;
// Metres before a turn's entry at which its lap checkpoint stands.
constexpr float kLapCheckpointLead = 10.0f;
// An enemy stays parked until the player's vehicle comes this close, metres.
constexpr float kEnemyWakeDistance = 90.0f;

// Gives the palette's material name for a surface. Values without a case of their own fall back to
// asphalt.
const char* SurfaceLook(RoadSurface s) {
  switch (s) {
    case RoadSurface::Dirt:
      return "dirt";
    case RoadSurface::Wood:
      return "wood";
    case RoadSurface::Metal:
      return "metal";
    case RoadSurface::Ice:
      return "ice";
    default:
      return "asphalt";
  }
}

// A one-shot effect: the steady rate is 0, so the single burst at time 0 supplies all particles,
// and maxParticles equals its count. Speed and life are upper limits with a random spread below
// them: speed 8 and life 1.5 give 4 to 8 and 0.9 to 1.5 s. playOnAwake is on, so owners keep the
// object inactive or clear the flag until the effect is wanted.
ParticleSettings Burst(Vec4 color, int count, float speed, float life) {
  ParticleSettings p;
  p.looping = false;
  p.playOnAwake = true;
  p.duration = life;
  p.rateOverTime = 0.0f;
  p.bursts = {{0.0f, count}};
  p.shape = EmitterShape::Sphere;
  p.radius = 0.5f;
  p.startSpeed = {speed * 0.5f, speed};
  p.startLifetime = {life * 0.6f, life};
  p.startSize = {0.2f, 0.45f};
  p.startColor = color;
  p.endColor = {color.r, color.g, color.b, 0.0f};
  p.gravity = 0.4f;
  p.maxParticles = count;
  return p;
}

ParticleSettings Flames() {
  ParticleSettings p;
  p.looping = true;
  p.playOnAwake = true;
  p.rateOverTime = 30.0f;
  p.shape = EmitterShape::Sphere;
  p.radius = 0.8f;
  p.startSpeed = {0.5f, 1.5f};
  p.startLifetime = {0.6f, 1.2f};
  p.startSize = {0.5f, 0.9f};
  p.startColor = {1.0f, 0.55f, 0.1f, 1.0f};
  p.endColor = {0.3f, 0.3f, 0.3f, 0.0f};
  p.endSize = 1.8f;
  // Negative gravity makes the particles rise. At 30 per second and at most 1.2 s of life about 36
  // are alive at once, well within the limit of 64.
  p.gravity = -0.3f;
  p.maxParticles = 64;
  return p;
}

// The shared data a path spawner's template builds its pieces from.
struct SpawnedTrack {
  // A full copy of the level rather than a reference, because the template can run long after the
  // caller's definition is gone. The piece indices refer to this copy.
  LevelDef level;
  std::vector<int> pieces;
  std::shared_ptr<LevelPalette> palette;
  Vec3 origin{0.0f};
};

class LevelBuild {
 public:
  // `level` is held by reference and must outlive this object. The theme chosen here for a shared
  // environment, meadow for 0 and canyon for the others, must agree with the one BuildEnvironment
  // uses, or the verges would not match the scenery's ground.
  LevelBuild(Scene& scene, const LevelDef& level, std::shared_ptr<LevelPalette> palette)
      : scene_(scene),
        level_(level),
        track_(level),
        shared_(std::move(palette)),
        palette_(*shared_) {
    const std::string_view theme =
        level.environment >= 0 ? std::string_view(level.environment == 0 ? "meadow" : "canyon")
                               : std::string_view(level.theme);
    surfaceTag_ = SurroundingsSurfaceTag(theme);
    surface_ = SurroundingsSurface(theme);
  }

  const LevelTrack& Track() const { return track_; }
  /// Geometry is built relative to this world point (a spawned piece's place).
  void SetOrigin(Vec3 origin) { origin_ = origin; }

  // ---- Objects ------------------------------------------------------------------------

  Object& Make(Object* parent, std::string name, Vec3 position = Vec3(0.0f),
               Quat rotation = Quat(1, 0, 0, 0)) {
    // Poses are world poses (less the origin); containers stay unscaled, so every object
    // sits where it is computed whatever its parents are.
    Object& o = scene_.CreateObject(std::move(name), parent);
    // The origin is taken off here and nowhere else. Callers therefore pass full track positions,
    // and code that reads a position back from a transform must add origin_ before using it to
    // place more objects, as BuildEnemies and BuildRace do.
    o.GetTransform().SetPositionAndRotation(position - origin_, rotation);
    return o;
  }

  // A box-shaped piece: unit mesh scaled to `size`, optionally solid, tagged.
  Object& Block(Object* parent, std::string name, Vec3 centre, Quat rotation, Vec3 size,
                std::string_view look, bool solid, const char* tag = nullptr, bool statik = true,
                MeshPtr mesh = nullptr) {
    Object& o = Make(parent, std::move(name), centre, rotation);
    // The size lives in the object's scale, so the collider added below needs none of its own.
    // Children of a block would inherit that scale, which is why groups and volumes are made with
    // Make and Volume instead.
    o.GetTransform().SetLocalScale(size);
    if (tag) o.SetTag(tag);
    o.AddComponent<MeshRenderer>(mesh ? mesh : palette_.box, palette_.Material(look), statik);
    if (solid) o.AddComponent<BoxCollider>();
    return o;
  }

  // A trigger volume of `size` (the object is not scaled, so children keep their sizes).
  Object& Volume(Object* parent, std::string name, const char* tag, Vec3 centre, Quat rotation,
                 Vec3 size) {
    Object& o = Make(parent, std::move(name), centre, rotation);
    if (tag) o.SetTag(tag);
    o.AddComponent<BoxCollider>(size).SetTrigger(true);
    return o;
  }

  // ---- Pieces -------------------------------------------------------------------------

  void BuildPiece(Object* parent, int i) {
    const TrackPiece& piece = level_.track[size_t(i)];
    // An unscaled, unrotated group at the level's origin that only collects the piece's objects;
    // their poses come from the track and not from the group.
    Object& group = Make(parent, fmt::format("Piece{}", i));
    switch (piece.kind) {
      case PieceKind::Turn:
        BuildTurn(group, i);
        break;
      case PieceKind::Gap:
        BuildGap(group, i);
        break;
      case PieceKind::Ramp:
        BuildRamp(group, i);
        break;
      // Covers plain road, platforms and bridges, which BuildStraight tells apart itself.
      default:
        BuildStraight(group, i);
        break;
    }
    CatchUnder(group, i);
  }

  void BuildStraight(Object& group, int i) {
    const TrackPiece& piece = level_.track[size_t(i)];
    const TrackPose a = track_.Start(i), b = track_.End(i);
    const float w = track_.Width(i);
    const bool platform = piece.kind == PieceKind::Platform;
    const float thick = platform ? kPlatformThickness : kSlabThickness;
    Slab(group, "Road", a.position, b.position, w, thick, SurfaceLook(piece.surface), kRoadTag);
    // Both ends have to be low, so a piece that climbs from the ground gets no verges hanging in
    // the air along its upper part.
    const bool ground = a.position.y < kGroundLevel && b.position.y < kGroundLevel;
    if (ground && !platform) Verges(group, a.position, b.position, w);
    if (piece.rails) Rails(group, a.position, b.position, w);
    Pillars(group, a.position, b.position, w, thick);
    if (piece.kind == PieceKind::Bridge && piece.below == GapFloor::Water)
      WaterBed(group, a.position, b.position, w + 30.0f);
  }

  void Slab(Object& group, const char* name, Vec3 a, Vec3 b, float w, float thick,
            std::string_view look, const char* tag) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 1e-3f) return;
    const Quat rot = LookRotation(d / len, kUp);
    const Vec3 up = rot * kUp;
    // Moves the centre down by half the thickness along the slab's own up direction, so that the
    // top face, and not the middle, runs through a and b. Neighbouring pieces of different
    // thickness therefore still meet flush.
    Block(&group, name, (a + b) * 0.5f - up * (thick * 0.5f), rot, {w, thick, len}, look, true,
          tag);
  }

  void Verges(Object& group, Vec3 a, Vec3 b, float w) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 1e-3f) return;
    const Quat rot = LookRotation(d / len, kUp);
    const Vec3 right = rot * kRight, up = rot * kUp;
    for (float side : {1.0f, -1.0f}) {
      // On a 10 m road the centres lie 5 + 1.5 = 6.5 m to each side, so a verge begins exactly at
      // the road's edge. Vertically the centre is 0.18 m down and the block 0.3 m high, which puts
      // the top 3 cm below the road.
      const Vec3 c =
          (a + b) * 0.5f + right * (side * (w * 0.5f + kVergeWidth * 0.5f)) - up * (0.03f + 0.15f);
      Block(&group, side > 0 ? kRightVerge : kLeftVerge, c, rot, {kVergeWidth, 0.3f, len}, "verge",
            true, surfaceTag_.c_str())
          .AddComponent<GroundSurface>(surface_);
    }
  }

  void Rails(Object& group, Vec3 a, Vec3 b, float w) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 1e-3f) return;
    const Quat rot = LookRotation(d / len, kUp);
    const Vec3 right = rot * kRight, up = rot * kUp;
    for (float side : {1.0f, -1.0f})
      Block(&group, "Rail",
            (a + b) * 0.5f + right * (side * (w * 0.5f + kRailWidth * 0.5f)) +
                up * (kRailHeight * 0.5f),
            rot, {kRailWidth, kRailHeight, len}, "rail", true);
  }

  void Pillars(Object& group, Vec3 a, Vec3 b, float w, float thick) {
    const Vec3 d = b - a;
    const float len = glm::length(Vec3(d.x, 0.0f, d.z));
    // A 40 m piece gives round(40 / 14) = 3 pillars, at 1/6, 1/2 and 5/6 of its length. Short
    // pieces still get one, in the middle.
    const int n = std::max(1, int(std::round(len / kPillarSpacing)));
    for (int k = 0; k < n; ++k) {
      const Vec3 p = a + d * ((float(k) + 0.5f) / float(n));
      const float h = p.y - thick;
      // h is the distance from the ground at 0 to the road's underside at this point. It is tested
      // per pillar, so a climbing piece gets pillars only where there is room for them.
      if (h < 1.0f) continue;
      // The tiny offset keeps the vector from being zero, which normalize cannot handle, when the
      // piece has no horizontal extent.
      const Vec3 dir = glm::normalize(Vec3(d.x, 0.0f, d.z) + Vec3(1e-6f, 0.0f, 0.0f));
      const Vec3 right{dir.z, 0.0f, -dir.x};
      const int columns = w > 14.0f ? 2 : 1;
      for (int c = 0; c < columns; ++c) {
        // Roads wider than 14 m stand on two columns, each 2 m in from the edge: at 16 m wide they
        // are 6 m left and right of the centre line.
        const float off = columns == 1 ? 0.0f : (c == 0 ? -1.0f : 1.0f) * (w * 0.5f - 2.0f);
        Block(&group, "Pillar", Vec3(p.x, h * 0.5f, p.z) + right * off, Quat(1, 0, 0, 0),
              {kPillarSize, h, kPillarSize}, "pillar", false);
      }
    }
  }

  void BuildRamp(Object& group, int i) {
    const TrackPiece& piece = level_.track[size_t(i)];
    const TrackPose a = track_.Start(i);
    const float w = track_.Width(i);
    const float len = piece.length;
    const Vec3 f = a.Forward(), right = a.Right();
    // The profile along the ramp (metres along, height over the start): a kicker eases in
    // over its first part; a landing slope falls evenly.
    std::vector<Vec2> profile;
    for (const Vec2& k : LevelTrack::RampProfile(piece)) profile.push_back(k);
    // Lowest height of the ramp relative to its start: 0 for a kicker, the negative rise for a
    // slope that falls.
    const float low = std::min(0.0f, piece.rise);
    // Solid: a pitched slab under each straight part of the profile (boxes, so a car meets no
    // triangle edges), and a block below when the ramp stands on raised ground.
    for (size_t k = 1; k < profile.size(); ++k) {
      const Vec3 p0 = a.position + f * profile[k - 1].x + kUp * profile[k - 1].y;
      const Vec3 p1 = a.position + f * profile[k].x + kUp * profile[k].y;
      const Vec3 d = p1 - p0;
      const float l = glm::length(d);
      const Quat rot = LookRotation(d / l, kUp);
      Object& slab =
          Make(&group, "Ramp", (p0 + p1) * 0.5f - (rot * kUp) * (kSlabThickness * 0.5f), rot);
      slab.SetTag(kRoadTag);
      // The extra 2 cm makes neighbouring slabs overlap slightly, so no gap opens where the slope
      // changes.
      slab.AddComponent<BoxCollider>(Vec3(w, kSlabThickness, l + 0.02f));
    }
    // Looks: the profile extruded across the road, from the lowest point down to its base.
    MeshBuilder mb;
    // Height of the skirt's lower edge relative to the start. A ramp starting at 4 m and rising
    // has low = 0 and base = -4, so its sides reach the ground; one at ground level has base = 0.
    // A slope from 5 m falling 3 m has low = -3 and base = -3 - 2 = -5, again ground level.
    const float base = low - (a.position.y + low > 0.3f ? a.position.y + low : 0.0f);
    for (size_t k = 1; k < profile.size(); ++k) {
      const Vec2 q0 = profile[k - 1], q1 = profile[k];
      auto at = [&](Vec2 q, float side) { return f * q.x + kUp * q.y + right * (side * w * 0.5f); };
      // The cross product can point either way, so the quad below receives whichever of n and -n
      // points upwards.
      const Vec3 n = glm::normalize(glm::cross(right, f * (q1.x - q0.x) + kUp * (q1.y - q0.y)));
      mb.FlatQuad(at(q0, -1), at(q0, 1), at(q1, 1), at(q1, -1), glm::dot(n, kUp) >= 0 ? n : -n);
      for (float side : {-1.0f, 1.0f}) {
        const Vec3 b0 = f * q0.x + kUp * base + right * (side * w * 0.5f);
        const Vec3 b1 = f * q1.x + kUp * base + right * (side * w * 0.5f);
        mb.FlatQuad(at(q0, side), at(q1, side), b1, b0, right * side);
      }
    }
    const Vec2 first = profile.front(), last = profile.back();
    for (const auto& [q, dir] : {std::pair{first, -1.0f}, std::pair{last, 1.0f}}) {
      // Leaves out an end face with next to no height, such as the foot of a kicker on the ground,
      // where the profile starts at the base.
      if (q.y - base < 0.05f) continue;
      mb.FlatQuad(f * q.x + kUp * q.y - right * (w * 0.5f),
                  f * q.x + kUp * q.y + right * (w * 0.5f),
                  f * q.x + kUp * base + right * (w * 0.5f),
                  f * q.x + kUp * base - right * (w * 0.5f), f * dir);
    }
    // The mesh is built from world directions relative to the ramp's start, so the object is given
    // the position but no rotation; a rotation here would turn the mesh a second time.
    Object& looks = Make(&group, "RampLooks", a.position);
    looks.AddComponent<MeshRenderer>(mb.Finish("Ramp"), palette_.Material("ramp"), true);
    const float baseY = a.position.y + low;
    if (baseY > 0.3f) {
      const Vec3 c = a.position + f * (len * 0.5f);
      // For baseY = 4 the block reaches from -0.05 to 3.95. Staying 5 cm below the ramp's lowest
      // point keeps its top face from coinciding with the driving surface.
      Block(&group, "RampBase", Vec3(c.x, baseY * 0.5f - 0.05f, c.z), a.Rotation(), {w, baseY, len},
            "rampSide", true);
    }
    // Only rising ramps get the push volume and the stripes. With a rise of 3 the volume is 5 m
    // tall and centred 2.5 m up, so it starts at the ramp's foot and ends 2 m above the lip.
    if (piece.rise > 0.0f) {
      // Vehicles that get a push on ramps (chaseenemy) feel it here.
      Volume(&group, "RampPush", kRampTag,
             a.position + f * (len * 0.5f) + kUp * (piece.rise * 0.5f + 1.0f), a.Rotation(),
             {w, piece.rise + 2.0f, len});
      // Warning stripes along the lip.
      Block(&group, "Lip", a.position + f * (len - 0.25f) + kUp * (piece.rise + 0.01f),
            a.Rotation(), {w, 0.04f, 0.5f}, "warning", false);
    }
  }

  void BuildTurn(Object& group, int i) {
    const TrackPiece& piece = level_.track[size_t(i)];
    const float w = track_.Width(i);
    const float len = piece.Length();
    // An arc of 47 m is cut into ceil(47 / 2.5) = 19 steps. Arcs up to 30 m use 12, so tight turns
    // still look round.
    const int steps = std::max(12, int(std::ceil(len / kTurnStep)));
    const float sign = piece.right ? 1.0f : -1.0f;
    const Vec3 at0 = track_.Start(i).position;
    auto strip = [&](const char* name, const char* tag, float from, float to, float thick,
                     std::string_view look, bool solid) {
      // Offsets `from`..`to` (right of the centre line) along the whole arc.
      // The collider is the driving surface alone; the looks add the sides and the bottom.
      MeshBuilder mb, surface;
      std::vector<uint32_t> top, bottom, drive;
      for (int k = 0; k <= steps; ++k) {
        const float s = len * float(k) / float(steps);
        for (float o : {from, to}) {
          const Vec3 p = track_.PoseAt(i, s, o).position - at0;
          // Each step adds two vertices to each list, first the `from` edge and then the `to`
          // edge. In the loop below q = 2k is therefore the near `from` vertex, q + 1 the near
          // `to`, and q + 2 and q + 3 the same pair one step on. The quads list them in the order
          // q, q + 1, q + 3, q + 2 to walk round the outline instead of crossing it.
          top.push_back(mb.Vertex(p, kUp));
          bottom.push_back(mb.Vertex(p - kUp * thick, -kUp));
          drive.push_back(surface.Vertex(p, kUp));
        }
      }
      for (int k = 0; k < steps; ++k) {
        const uint32_t q = uint32_t(2 * k);
        mb.Quad(top[q], top[q + 1], top[q + 3], top[q + 2], kUp);
        mb.Quad(bottom[q], bottom[q + 1], bottom[q + 3], bottom[q + 2], -kUp);
        surface.Quad(drive[q], drive[q + 1], drive[q + 3], drive[q + 2], kUp);
      }
      // Side walls, flat shaded by their own vertices.
      for (int k = 0; k < steps; ++k) {
        for (int e = 0; e < 2; ++e) {
          const Vec3 p0 =
              track_.PoseAt(i, len * float(k) / float(steps), e ? to : from).position - at0;
          const Vec3 p1 =
              track_.PoseAt(i, len * float(k + 1) / float(steps), e ? to : from).position - at0;
          // The outward direction is taken at the middle of the step, so each wall segment is lit
          // as one flat face; it points left on the `from` edge and right on the `to` edge. This
          // needs `from` to be the smaller offset.
          const Vec3 out = track_.PoseAt(i, len * (float(k) + 0.5f) / float(steps), 0.0f).Right() *
                           (e ? 1.0f : -1.0f);
          mb.FlatQuad(p0, p1, p1 - kUp * thick, p0 - kUp * thick, out);
        }
      }
      Object& o = Make(&group, name, at0);
      if (tag) o.SetTag(tag);
      o.AddComponent<MeshRenderer>(mb.Finish(name), palette_.Material(look), true);
      if (solid) o.AddComponent<MeshCollider>(surface.Collider());
      return &o;
    };
    const float half = w * 0.5f;
    const char* look = SurfaceLook(piece.surface);
    // A banked turn is split at the centre line so that the two halves can carry different tags.
    // On a 10 m road turning right the lower half covers offsets 0 to 5 and the upper half -5 to
    // 0; a left turn swaps them. A flat turn is one strip with the lower tag.
    if (piece.bank > 0.0f) {
      // Inner half and outer (upper) half; the inner side is to the right in a right turn.
      strip("TurnLower", kTurnLowerTag, sign > 0 ? 0.0f : -half, sign > 0 ? half : 0.0f,
            kSlabThickness, look, true);
      strip("TurnUpper", kTurnUpperTag, sign > 0 ? -half : 0.0f, sign > 0 ? 0.0f : half,
            kSlabThickness, look, true);
    } else {
      strip("TurnLower", kTurnLowerTag, -half, half, kSlabThickness, look, true);
    }
    const bool ground = at0.y < kGroundLevel;
    if (ground) {
      // strip returns the object it made so that the ground's driving properties can be added,
      // giving curved verges the same surface as the straight ones.
      for (Object* verge :
           {strip(kRightVerge, surfaceTag_.c_str(), half, half + kVergeWidth, 0.3f, "verge", true),
            strip(kLeftVerge, surfaceTag_.c_str(), -half - kVergeWidth, -half, 0.3f, "verge",
                  true)})
        verge->AddComponent<GroundSurface>(surface_);
    }
    if (piece.rails) {
      strip("Rail", nullptr, half, half + kRailWidth, -kRailHeight, "rail", true);
      strip("Rail", nullptr, -half - kRailWidth, -half, -kRailHeight, "rail", true);
    }
    // Kerbs on the inside of the turn.
    if (ground)
      strip("Kerb", nullptr, sign * half - 0.6f, sign * half + 0.6f, 0.02f, "kerbRed", false);
    // Four pillars on the centre line at 1/8, 3/8, 5/8 and 7/8 of the arc. The height at the
    // turn's entry decides for all of them, while each one's own height follows the road above it.
    if (at0.y - kSlabThickness > 1.0f) {
      for (int k = 0; k < 4; ++k) {
        const Vec3 p = track_.PoseAt(i, len * (float(k) + 0.5f) / 4.0f, 0.0f).position;
        const float h = p.y - kSlabThickness;
        Block(&group, "Pillar", Vec3(p.x, h * 0.5f, p.z), Quat(1, 0, 0, 0),
              {kPillarSize, h, kPillarSize}, "pillar", false);
      }
    }
    if (piece.marker) TurnMarker(group, i);
  }

  void TurnMarker(Object& group, int i) {
    const TrackPiece& piece = level_.track[size_t(i)];
    const TrackPose a = track_.Start(i);
    const float w = track_.Width(i);
    const float r = piece.radius;
    const float sign = piece.right ? 1.0f : -1.0f;
    // The square the turn sweeps, from its entry line to its exit line.
    const float along = r + w * 0.5f;
    // For a right quarter turn of radius 20 on a 10 m road the volume is 25 m long and 30 m
    // across, with its centre 12.5 m ahead and 7.5 m to the right. It covers 0 to 25 m ahead and
    // -7.5 to 22.5 m sideways, so both the entry's outer edge at -5 and the exit line at 20 lie
    // inside with 2.5 m to spare.
    const float across = r + w;
    const Vec3 centre = a.position + a.Forward() * (along * 0.5f) +
                        a.Right() * (sign * (r - w * 0.5f) * 0.5f) + kUp * 2.0f;
    Object& m = Volume(&group, "TurnMarker", nullptr, centre, a.Rotation(), {across, 8.0f, along});
    auto& marker = m.AddComponent<TurnAngleTrigger>();
    // Without a value of its own a turn steers by its radius: 30 m gives 1.1, 15 m would give 2.2
    // and is held at 1.6, and 120 m would give 0.275 and is raised to 0.3. The sign makes left
    // turns negative.
    const float amount =
        piece.steerAmount > 0.0f ? piece.steerAmount : std::clamp(33.0f / r, 0.3f, 1.6f);
    marker.steerAmount = sign * amount;
    // Rounding to whole degrees removes the small errors of the track layout, so 89.9998 becomes
    // 90. The check below turns a result just under or at a full circle into 0, so that north has
    // a single value.
    marker.targetAngle = WrapAngle360(std::round(track_.End(i).heading));
    if (marker.targetAngle >= 359.5f) marker.targetAngle = 0.0f;
    marker.isLeft = !piece.right;
  }

  void BuildGap(Object& group, int i) {
    const TrackPiece& piece = level_.track[size_t(i)];
    const TrackPose a = track_.Start(i), b = track_.End(i);
    const float w = track_.Width(i);
    const Quat rot = a.Rotation();
    if (piece.below == GapFloor::Spikes) {
      // The bed stops short of the landing so a car touching down at the edge is not caught.
      const float bed = std::max(piece.length - 5.0f, 1.0f);
      const Vec3 c = a.position + a.Forward() * (bed * 0.5f);
      const Vec3 floor{c.x, 0.0f, c.z};
      Block(&group, "PitFloor", floor - kUp * 0.05f, rot, {w + 4.0f, 0.1f, piece.length}, "pit",
            false);
      Block(&group, "Spikes", floor, rot, {w + 4.0f, 0.8f, bed}, "spike", false, nullptr, true,
            palette_.spikeBed);
      // The gap's own start is passed as the lap distance, so the respawn point that is looked up
      // lies before the jump.
      Trap(group, "SpikePit", floor + kUp * 0.4f, rot, {w + 4.0f, 0.8f, bed},
           track_.StartDistance(i));
    } else if (piece.below == GapFloor::Water) {
      WaterBed(group, a.position, b.position, w + 30.0f);
    }
  }

  // A river under a bridge or a gap: flowing water with a "water" volume, and a catch volume
  // in it that puts a car that falls in back at its respawn point.
  void WaterBed(Object& group, Vec3 a, Vec3 b, float across) {
    // Only the horizontal part of the span is used: the water lies flat at ground level however
    // high or steep the road above it is. The extra 6 m of length carry it 3 m past each end. The
    // catch volume for the same gaps and bridges comes from CatchUnder.
    const Vec3 d = b - a;
    const float len = glm::length(Vec3(d.x, 0.0f, d.z));
    if (len < 1e-3f) return;
    const Quat rot = LookRotation(Vec3(d.x, 0.0f, d.z) / len, kUp);
    const Vec3 c{(a.x + b.x) * 0.5f, 0.0f, (a.z + b.z) * 0.5f};
    Object& water = Block(&group, "Water", c + kUp * 0.25f, rot, {across, 0.05f, len + 6.0f},
                          "water", false, nullptr, false);
    water.AddComponent<WaterMove>();
    Volume(&group, "WaterVolume", kWaterTag, c + kUp * 0.5f, rot, {across, 1.5f, len + 6.0f});
  }

  // A spike trap volume that sends the player's vehicle back to the respawn point before
  // `distance` (metres along the lap).
  Object& Trap(Object& group, const char* name, Vec3 centre, Quat rot, Vec3 size, float distance) {
    Object& o = Volume(&group, name, nullptr, centre, rot, size);
    // SpawnFor searches the objects made by BuildSpawns, so in the main build that step must
    // already have run.
    auto& trap = o.AddComponent<SpikesDeath>();
    trap.FadeRed = fadeRed_;
    trap.Spawn = SpawnFor(distance);
    return o;
  }

  // Under a piece high above the ground: a catch volume on the ground that puts a car that
  // falls off back at its last respawn point. It spans the piece's length only, so it never
  // reaches the road before or after.
  void CatchUnder(Object& group, int i) {
    const TrackPiece& piece = level_.track[size_t(i)];
    const TrackPose a = track_.Start(i), b = track_.End(i);
    // The lower end decides, so a piece that starts on the ground and climbs has no catch volume
    // across its approach. Water counts at any height, since a car has to be brought back from a
    // river under a low bridge too.
    const bool high = std::min(a.position.y, b.position.y) >= LevelTrack::kElevated;
    const bool water = piece.below == GapFloor::Water &&
                       (piece.kind == PieceKind::Gap || piece.kind == PieceKind::Bridge);
    if (!high && !water) return;
    const float w = track_.Width(i);
    Vec3 centre, size;
    Quat rot = a.Rotation();
    if (piece.kind == PieceKind::Turn) {
      const float r = piece.radius, sign = piece.right ? 1.0f : -1.0f;
      // For a right turn of radius 20 on a 10 m road, along is 39 and across 58. The centre is
      // 12.5 m ahead and 7.5 m to the right, so the volume covers -7 to 32 m ahead and -21.5 to
      // 36.5 m sideways.
      const float along = r + w * 0.5f + kCatchMargin, across = r + w + 2.0f * kCatchMargin;
      centre = a.position + a.Forward() * (along * 0.5f - kCatchMargin * 0.5f) +
               a.Right() * (sign * (r - w * 0.5f) * 0.5f);
      size = {across, kCatchHeight, along};
    } else {
      const Vec3 d = b.position - a.position;
      const float len = glm::length(Vec3(d.x, 0.0f, d.z));
      centre = (a.position + b.position) * 0.5f;
      size = {w + 2.0f * kCatchMargin, kCatchHeight, std::max(len, 1.0f)};
    }
    // Replaces the height taken from the road above: the volume spans -0.6 to 0.9 m, so it lies on
    // the ground and dips a little below it.
    centre.y = kCatchHeight * 0.5f - 0.6f;
    Volume(&group, "Catch", nullptr, centre, rot, size).AddComponent<CatchVolume>();
  }

  // ---- Bounds -------------------------------------------------------------------------------

  // Where the level's cars belong: the road's centre line (spawned pieces too), a box round it
  // and a floor under its lowest piece and the ground.
  void BuildBounds(Object& root) {
    auto& bounds = root.AddComponent<TrackBounds>();
    std::vector<float> halfWidths;
    // halfWidths is filled in parallel with the line, one entry per point; the loop below reads
    // both with the same index.
    const std::vector<Vec3> line = track_.CentreLine(&halfWidths);
    // The corners start far outside every track in the wrong order, so the first point sets both.
    // lowest starts at 0 instead, because the ground counts as well.
    Vec2 lo{1e9f}, hi{-1e9f};
    float lowest = 0.0f;
    for (size_t k = 0; k < line.size(); ++k) {
      bounds.road.push_back({line[k], halfWidths[k]});
      lo = glm::min(lo, Vec2(line[k].x, line[k].z));
      hi = glm::max(hi, Vec2(line[k].x, line[k].z));
      lowest = std::min(lowest, line[k].y);
    }
    bounds.lo = lo - Vec2(kBoundsMargin);
    bounds.hi = hi + Vec2(kBoundsMargin);
    bounds.floor = lowest - kFloorDepth;
  }

  // ---- Spawn points -----------------------------------------------------------------------

  void BuildSpawns(Object& root) {
    Object& spawns = Make(&root, "Spawns");
    int k = 0;
    for (const LevelTrack::SpawnPoint& s : track_.SpawnPoints()) {
      Object& o = Make(&spawns, fmt::format("Spawn{}", k++), s.pose.position, s.pose.Rotation());
      // Stores the unchanged distance of the spawn point. SpawnFor finds the object again by exact
      // comparison, so rounding or shifting the value here would break the lookup.
      spawnObjects_.push_back({s.distance, &o});
    }
  }

  // Gives the respawn object that belongs to the track's spawn point before `distance`. When no
  // entry matches it falls back to the first one, and it gives null when BuildSpawns has made
  // none, so callers must be able to hold a null.
  Object* SpawnFor(float distance) {
    const LevelTrack::SpawnPoint& s = track_.SpawnBefore(distance);
    for (const auto& [d, o] : spawnObjects_)
      if (d == s.distance) return o;
    return spawnObjects_.empty() ? nullptr : spawnObjects_.front().second;
  }

  // ---- Objects on the track ----------------------------------------------------------------

  struct Placed {
    // Points into level_, so a Placed is valid only while the level definition is alive and
    // unchanged.
    const LevelObject* def;
    int piece;
    float at;
    TrackPose pose;
  };

  // The objects of `pieces`, one entry per object of each row, in track order.
  std::vector<Placed> Place(const std::vector<int>& pieces) const {
    std::vector<Placed> out;
    for (int i : pieces) {
      for (const LevelObject& o : level_.track[size_t(i)].objects) {
        for (int n = 0; n < std::max(o.count, 1); ++n) {
          // An object at 10 with count 3 and spacing 4 yields entries at 10, 14 and 18. A count of
          // 0 still yields one. Later entries of a long row keep the piece they were declared on.
          const float at = o.at + float(n) * o.spacing;
          out.push_back({&o, i, at, track_.PoseAt(i, at, o.offset)});
        }
      }
    }
    // Compares distances along the lap. The sort is stable, so objects at the same distance keep
    // the order of the definition; serial numbers, and with them names and ball colours, stay the
    // same from build to build.
    std::stable_sort(out.begin(), out.end(), [&](const Placed& x, const Placed& y) {
      return track_.StartDistance(x.piece) + x.at < track_.StartDistance(y.piece) + y.at;
    });
    return out;
  }

  // An explicit height of 0 is honoured here and only a negative one selects the default. Size
  // differs: there 0 already means that no value was given.
  float Height(const LevelObject& o, float fallback) const {
    return o.height >= 0.0f ? o.height : fallback;
  }
  static float Size(float v, float fallback) { return v > 0.0f ? v : fallback; }

  void BuildObject(Object& parent, const Placed& p, int serial) {
    const LevelObject& o = *p.def;
    const float w = track_.Width(p.piece);
    const Vec3 at = p.pose.position;
    const Quat rot = p.pose.Rotation();
    const std::string name = fmt::format("{}{}", ObjectName(o.kind), serial);
    switch (o.kind) {
      case LevelObjectKind::Ring:
        Ring(parent, name, moneyadd::kRingTag, at + kUp * Height(o, 1.4f), rot, palette_.ring,
             "ring", 2.2f);
        break;
      case LevelObjectKind::Ring1:
        Ring(parent, name, moneyadd::kRing1Tag, at + kUp * Height(o, 1.1f), rot, palette_.ring1,
             "ring1", 1.5f);
        break;
      case LevelObjectKind::BigRing:
        Ring(parent, name, moneyadd::kBigRingTag, at + kUp * Height(o, 3.0f), rot, palette_.bigRing,
             "bigRing", 4.8f);
        break;
      case LevelObjectKind::Hurdle: {
        // The tag sits on a trigger volume 15 cm larger than the barrier on each side, so a car
        // enters the volume before it touches the solid part. The barrier itself is an untagged
        // child. Stripes are 1 to 2 percent larger than the barrier in height and depth so that
        // the faces do not coincide and flicker.
        const Vec3 size{Size(o.size.x, 3.0f), Size(o.size.y, 1.2f), Size(o.size.z, 0.8f)};
        Object& h = Volume(&parent, name, std::string(moneyadd::kHurdleTag).c_str(),
                           at + kUp * (size.y * 0.5f), rot, size + Vec3(0.3f, 0.2f, 0.3f));
        Block(&h, "Barrier", at + kUp * (size.y * 0.5f), rot, size, "hurdle", true);
        for (float side : {-1.0f, 1.0f})
          Block(&h, "Stripe", at + kUp * (size.y * 0.5f) + p.pose.Right() * (side * size.x * 0.25f),
                rot, {size.x * 0.18f, size.y * 1.01f, size.z * 1.02f}, "hurdleStripe", false);
        break;
      }
      case LevelObjectKind::RaceHurdle: {
        // The AI drivers' forward ray reads which way to swerve from the barrier's tag; the
        // volume round it spins the player's car away from it, once.
        const Vec3 size{Size(o.size.x, 3.0f), Size(o.size.y, 1.0f), Size(o.size.z, 0.8f)};
        Object& zone = Volume(&parent, name, TurnAndHurdleDetector::kHurdleTag,
                              at + kUp * (size.y * 0.5f), rot, size + Vec3(0.6f, 0.4f, 1.0f));
        // Offsets to the right of the centre line are positive. A barrier on the right sets
        // TurnMode and carries the tag RightHurdle, one on the left carries LeftHurdle; a barrier
        // in the middle counts as RightHurdle with TurnMode off.
        zone.AddComponent<TurnAndHurdleDetector>().TurnMode = o.offset > 0.0f;
        Block(&zone, "Barrier", at + kUp * (size.y * 0.5f), rot, size, "hurdle", true,
              o.offset < 0.0f ? "LeftHurdle" : "RightHurdle");
        break;
      }
      case LevelObjectKind::Wall:
        BreakableWall(parent, name, p, w);
        break;
      case LevelObjectKind::Ball: {
        const float r = Size(o.size.x, 1.8f) * 0.5f;
        static constexpr const char* kBallLooks[3] = {"ballRed", "ballBlue", "ballGreen"};
        Object& b = Block(&parent, name, at + kUp * (r + 0.02f), rot, Vec3(2.0f * r),
                          kBallLooks[serial % 3], false, std::string(moneyadd::kBallTag).c_str(),
                          false, palette_.sphere);
        // Given in the object's own units: the scale of 2r turns 0.5 into r, matching the visible
        // ball. The default size of 1.8 gives r = 0.9 and a mass of 25 * 0.729, about 18 kg; mass
        // grows with the volume.
        b.AddComponent<SphereCollider>(0.5f);
        auto& body = b.AddComponent<Rigidbody>();
        body.SetMass(25.0f * r * r * r);
        body.SetDrag(0.3f);
        body.SetAngularDrag(0.5f);
        break;
      }
      case LevelObjectKind::Spikes: {
        const Vec3 size{Size(o.size.x, 4.0f), Size(o.size.y, 0.7f), Size(o.size.z, 4.0f)};
        // The trap is placed half a metre above the road and is 1 m tall, so it covers the road
        // surface up to 1 m. Passing the object's own lap distance selects the respawn point
        // before these spikes, not merely before the piece.
        Object& t = Trap(parent, name.c_str(), at + kUp * 0.5f, rot, {size.x, 1.0f, size.z},
                         track_.StartDistance(p.piece) + p.at);
        Block(&t, "Bed", at + kUp * 0.01f, rot, size, "spike", false, nullptr, true,
              palette_.spikeBed);
        for (float side : {-1.0f, 1.0f})
          Block(&t, "Border", at + p.pose.Forward() * (side * (size.z * 0.5f + 0.2f)) + kUp * 0.02f,
                rot, {size.x, 0.04f, 0.4f}, "warning", false);
        break;
      }
      case LevelObjectKind::CeilingSpikes:
        CeilingTrap(parent, name, p, w);
        break;
      case LevelObjectKind::SlowGate: {
        Object& g = Volume(&parent, name, kSlowTag, at + kUp * (kGateHeight * 0.5f), rot,
                           {w + 2.0f, kGateHeight, kGateDepth});
        Gate(g, at, rot, w, "slowGate", "slowGate", false);
        break;
      }
      case LevelObjectKind::Water: {
        const Vec3 size{Size(o.size.x, w + 10.0f), 1.5f, Size(o.size.z, 14.0f)};
        Object& water = Block(&parent, name, at + kUp * 0.18f, rot, {size.x, 0.04f, size.z},
                              "water", false, nullptr, false);
        water.AddComponent<WaterMove>();
        // The visible water and its tagged volume are separate objects. The volume is a sibling
        // because a child of the scaled water block would be flattened with it.
        Volume(&parent, name + "Volume", kWaterTag, at + kUp * 0.6f, rot, size);
        break;
      }
      case LevelObjectKind::EndPoint: {
        Object& e = Volume(&parent, name, kEndPointTag, at + kUp * (kGateHeight * 0.5f), rot,
                           {w + 6.0f, kGateHeight, 3.0f});
        Gate(e, at, rot, w, "endPoint", "endPoint", true);
        break;
      }
      case LevelObjectKind::Helicopter:
        Helicopter(parent, name, at, rot);
        break;
      case LevelObjectKind::Sign: {
        const Vec3 base = at;
        Block(&parent, name + "Post", base + kUp * 1.2f, rot, {0.15f, 2.4f, 0.15f}, "post", false);
        // The quarter-diagonal turn about the forward axis stands the square board on its corner.
        Block(&parent, name, base + kUp * 2.6f, rot * AngleAxis(45.0f, kForward),
              {1.1f, 1.1f, 0.08f}, "sign", false);
        break;
      }
      // Listed without action so that they are recognised as handled elsewhere. They still use up
      // a serial number in the callers' loops, so the numbers in object names can have gaps.
      case LevelObjectKind::PathSpawner:
      case LevelObjectKind::Checkpoint:
      case LevelObjectKind::Finish:
      case LevelObjectKind::Spawn:
      case LevelObjectKind::Enemy:
        break;  // built by their own steps
    }
  }

  static const char* ObjectName(LevelObjectKind k) {
    switch (k) {
      case LevelObjectKind::Ring:
        return "Ring";
      case LevelObjectKind::Ring1:
        return "Coin";
      case LevelObjectKind::BigRing:
        return "BigRing";
      case LevelObjectKind::Hurdle:
        return "Hurdle";
      case LevelObjectKind::Wall:
        return "Wall";
      case LevelObjectKind::Ball:
        return "Ball";
      case LevelObjectKind::Spikes:
        return "Spikes";
      case LevelObjectKind::CeilingSpikes:
        return "CeilingSpikes";
      case LevelObjectKind::SlowGate:
        return "SlowGate";
      case LevelObjectKind::Water:
        return "Water";
      case LevelObjectKind::EndPoint:
        return "EndPoint";
      case LevelObjectKind::Helicopter:
        return "Helicopter";
      case LevelObjectKind::Sign:
        return "Sign";
      case LevelObjectKind::RaceHurdle:
        return "RaceHurdle";
      default:
        return "Object";
    }
  }

  void Ring(Object& parent, const std::string& name, std::string_view tag, Vec3 centre, Quat rot,
            const MeshPtr& mesh, std::string_view look, float opening) {
    Object& r = Make(&parent, name, centre, rot);
    r.SetTag(std::string(tag));
    r.AddComponent<MeshRenderer>(mesh, palette_.Material(look), false);
    r.AddComponent<BoxCollider>(Vec3(opening, opening, 0.8f)).SetTrigger(true);
  }

  // Two posts and a banner across the road, as children of `gate`.
  void Gate(Object& gate, Vec3 at, Quat rot, float w, std::string_view postLook,
            std::string_view bannerLook, bool statik) {
    const Vec3 right = rot * kRight;
    // On a 10 m road the posts stand 5.6 m from the centre, just outside the road. The banner is
    // 11.7 m wide, which is 2 * 5.6 plus one post width, so it ends level with the posts' outer
    // faces.
    for (float side : {-1.0f, 1.0f})
      Block(&gate, "Post", at + right * (side * (w * 0.5f + 0.6f)) + kUp * (kGateHeight * 0.5f),
            rot, {0.5f, kGateHeight, 0.5f}, postLook, false, nullptr, statik);
    Block(&gate, "Banner", at + kUp * (kGateHeight - 0.5f), rot, {w + 1.7f, 1.0f, 0.3f}, bannerLook,
          false, nullptr, statik);
  }

  void BreakableWall(Object& parent, const std::string& name, const Placed& p, float w) {
    const LevelObject& o = *p.def;
    const float width = Size(o.size.x, w);
    const float height = Size(o.size.y, 2.4f);
    const Quat rot = p.pose.Rotation();
    const Vec3 fwd = p.pose.Forward(), right = p.pose.Right();
    // The wall's volume reaches 4 m towards the car, so the bricks are loose when it arrives.
    Object& wallObj = Volume(&parent, name, std::string(moneyadd::kWallTag).c_str(),
                             p.pose.position - fwd * 2.0f + kUp * (height * 0.5f), rot,
                             {width + 1.0f, height + 1.0f, 5.0f});
    auto& source = wallObj.AddComponent<AudioSource>();
    source.clip = palette_.crash;
    auto& pieces = wallObj.AddComponent<wall>();
    const float brickW = 1.25f, brickH = 0.8f, brickD = 0.6f;
    // A 10 m wall of the default height gives 10 / 1.25 = 8 columns and 2.4 / 0.8 = 3 rows. Sizes
    // that do not divide evenly are rounded, so the bricks may end slightly short of or past the
    // requested width.
    const int cols = std::max(1, int(std::round(width / brickW)));
    const int rows = std::max(1, int(std::round(height / brickH)));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        // Rows are shifted alternately by 0.3 m to the left and right, like laid brick: in a 10 m
        // wall the first brick is centred at -4.675 in even rows and -4.075 in odd ones.
        const float x = -width * 0.5f + brickW * (float(c) + 0.5f) + (r % 2 ? 0.3f : -0.3f);
        const Vec3 pos = p.pose.position + right * x + kUp * (brickH * (float(r) + 0.5f));
        // Drawn and solid at 96 percent, leaving gaps of 5 cm sideways and about 3 cm vertically,
        // so the bricks do not touch each other when they come loose.
        Object& brick = Block(&wallObj, "Brick", pos, rot, {brickW * 0.96f, brickH * 0.96f, brickD},
                              "brick", true, nullptr, false);
        auto& body = brick.AddComponent<Rigidbody>();
        body.SetMass(12.0f);
        // Kinematic bodies ignore gravity and pushes, so the wall stands still until its bricks
        // are released through the `walls` list.
        body.SetKinematic(true);
        pieces.walls.push_back(&brick);
      }
    }
  }

  void CeilingTrap(Object& parent, const std::string& name, const Placed& p, float w) {
    const Quat rot = p.pose.Rotation();
    const Vec3 at = p.pose.position;
    const Vec3 right = p.pose.Right();
    for (float side : {-1.0f, 1.0f})
      Block(&parent, name + "Post", at + right * (side * (w * 0.5f + 0.6f)) + kUp * 3.5f, rot,
            {0.6f, 7.0f, 0.6f}, "post", false);
    Block(&parent, name + "Beam", at + kUp * 7.2f, rot, {w + 2.0f, 0.5f, 0.8f}, "post", false);
    Object& trapObj = Volume(&parent, name, nullptr, at + kUp * 2.5f, rot, {w, 5.0f, 3.0f});
    auto& sound = trapObj.AddComponent<AudioSource>();
    sound.clip = palette_.crash;
    // Turned by 180 degrees about the forward axis so the spikes point down. The bed hangs below
    // this unscaled object, which is the one that is animated, so the bed travels with it.
    Object& slab = Make(&trapObj, "Spikes", at + kUp * 6.5f, rot * AngleAxis(180.0f, kForward));
    Block(&slab, "Bed", at + kUp * 6.5f, rot * AngleAxis(180.0f, kForward), {w - 1.0f, 0.8f, 2.5f},
          "spike", false, nullptr, false, palette_.spikeBed);
    auto& anim = slab.AddComponent<PropAnimation>();
    PropClip drop;
    drop.name = std::string(SpikesCeiling::kEnableTrigger);
    drop.duration = 0.9f;
    drop.animatePosition = true;
    // The clip works in local positions, so the start is read back after the slab has been placed
    // under its trap. The drop of 4.8 m takes the bed from 6.5 to 1.7 m above a level road.
    drop.positionFrom = slab.GetTransform().LocalPosition();
    drop.positionTo = drop.positionFrom - kUp * 4.8f;
    anim.clips.push_back(drop);
    trapObj.AddComponent<SpikesCeiling>().SpikesCeilingAnimator = &anim;
  }

  void Helicopter(Object& parent, const std::string& name, Vec3 at, Quat rot) {
    Block(&parent, name + "Pad", at + kUp * 0.05f, rot, {10.0f, 0.1f, 10.0f}, "concrete", false);
    Object& h = Make(&parent, name, at + kUp * 1.3f, rot);
    h.SetTag(kHelicopterTag);
    h.AddComponent<BoxCollider>(Vec3(2.4f, 2.2f, 5.0f));
    auto& body = h.AddComponent<Rigidbody>();
    body.SetMass(1500.0f);
    Block(&h, "Cabin", at + kUp * 1.3f, rot, {2.4f, 2.2f, 5.0f}, "toyRed", false, nullptr, false);
    Block(&h, "Tail", at + kUp * 1.8f - (rot * kForward) * 5.0f, rot, {0.5f, 0.5f, 5.0f}, "toyRed",
          false, nullptr, false);
    Block(&h, "Rotor", at + kUp * 2.6f, rot, {10.0f, 0.1f, 0.5f}, "post", false, nullptr, false);
  }

  // ---- Checkpoints and the finish -------------------------------------------------------

  void BuildGates(Object& root, LevelRoot& info) {
    Object& chain = Make(&root, "Checkpoints");
    std::vector<int> all;
    for (int i = 0; i < track_.PieceCount(); ++i)
      if (!level_.track[size_t(i)].spawned) all.push_back(i);
    std::vector<Placed> placed = Place(all);
    std::vector<Placed> gates;
    Placed* finish = nullptr;
    // finish points into `placed`, which therefore must not change for the rest of the method. If
    // a level has several finish objects, the last one along the track counts.
    for (Placed& p : placed) {
      if (p.def->kind == LevelObjectKind::Checkpoint) gates.push_back(p);
      if (p.def->kind == LevelObjectKind::Finish) finish = &p;
    }
    const int laps = std::max(1, level_.laps);
    std::vector<checkpoint*> links;
    // Every lap gets checkpoints of its own at the same places, so the chain is one straight list:
    // 4 gates over 3 laps make 12 linked checkpoints, numbered 1 to 12. The gates come in track
    // order from Place, which makes this the driving order.
    for (int lap = 0; lap < laps; ++lap) {
      for (const Placed& p : gates) {
        const int n = int(info.checkpoints.size()) + 1;
        const float w = track_.Width(p.piece);
        Object& cp = Volume(&chain, fmt::format("Checkpoint{}", n), nullptr,
                            p.pose.position + kUp * (kGateHeight * 0.5f), p.pose.Rotation(),
                            {w + 2.0f, kGateHeight, kGateDepth});
        auto& link = cp.AddComponent<checkpoint>();
        // Cars that pass it are put back at the respawn point just past it.
        cp.AddComponent<RespawnPoint>().pose =
            SpawnFor(track_.StartDistance(p.piece) + p.at + kSpawnLead);
        Object& marker = Make(&cp, "Marker");
        Gate(marker, p.pose.position, p.pose.Rotation(), w, "checkpoint", "checkpointBanner",
             false);
        Object& sound = Make(&cp, "Sound", p.pose.position);
        sound.AddComponent<AudioSource>().clip = palette_.chime;
        Object& fx = Make(&cp, "Particles", p.pose.position + kUp * 3.0f);
        fx.AddComponent<ParticleSystem>(Burst({1.0f, 0.9f, 0.3f, 1.0f}, 60, 8.0f, 1.5f));
        fx.SetActive(false);
        // The first entry is this checkpoint's own marker; the second is the next checkpoint,
        // filled in when that one is built. The last checkpoint keeps null there.
        link.Checkpoints = {&marker, nullptr};
        link.Sound = &sound;
        link.particles = &fx;
        if (!links.empty()) links.back()->Checkpoints[1] = &cp;
        links.push_back(&link);
        info.checkpoints.push_back(&cp);
        // Only the first checkpoint starts active; the others wait for the link from the one
        // before.
        if (info.checkpoints.size() > 1) cp.SetActive(false);
      }
    }
    if (finish) {
      const float w = track_.Width(finish->piece);
      Object& line = Volume(&root, "FinishLine", std::string(moneyadd::kFinishTag).c_str(),
                            finish->pose.position + kUp * (kGateHeight * 0.5f),
                            finish->pose.Rotation(), {w + 2.0f, kGateHeight, kGateDepth});
      Gate(line, finish->pose.position, finish->pose.Rotation(), w, "finishBlack", "finishWhite",
           true);
      // A chequered strip on the road.
      const int squares = std::max(4, int(w / 1.0f));
      for (int k = 0; k < squares; ++k)
        Block(&line, "Square",
              finish->pose.position +
                  finish->pose.Right() * (-w * 0.5f + (float(k) + 0.5f) * w / float(squares)) +
                  finish->pose.Forward() * ((k % 2) ? 0.5f : -0.5f) + kUp * 0.02f,
              finish->pose.Rotation(), {w / float(squares), 0.03f, 1.0f},
              (k % 2) ? "finishBlack" : "finishWhite", false);
      info.finish = &line;
    }
    // A finish line, or the wreck of an enemy that wins, is the last step: the chain alone
    // must not complete the level.
    bool winningEnemy = false;
    for (const TrackPiece& piece : level_.track)
      for (const LevelObject& o : piece.objects)
        winningEnemy = winningEnemy || (o.kind == LevelObjectKind::Enemy && o.wins);
    // With 12 checkpoints and a finish line the total is 13. A level with both a finish and a
    // winning enemy still adds just one.
    info.totalcheckpoint = int(info.checkpoints.size()) + (finish || winningEnemy ? 1 : 0);
  }

  // ---- Path spawners ------------------------------------------------------------------------

  void BuildSpawners(Object& objects) {
    for (int i = 0; i < track_.PieceCount(); ++i) {
      const TrackPiece& piece = level_.track[size_t(i)];
      if (piece.spawned) continue;
      for (const LevelObject& o : piece.objects) {
        if (o.kind != LevelObjectKind::PathSpawner) continue;
        auto data = std::make_shared<SpawnedTrack>();
        // Collects the unbroken run of spawned pieces right after this one: with a spawner on
        // piece 4 and pieces 5 to 7 marked as spawned, the list is 5, 6, 7. A spawner with no such
        // piece after it is dropped.
        for (int j = i + 1; j < track_.PieceCount() && level_.track[size_t(j)].spawned; ++j)
          data->pieces.push_back(j);
        if (data->pieces.empty()) continue;
        data->level = level_;
        data->palette = shared_;
        // The start of the first spawned piece. The template builds relative to it, and PathPlace
        // marks the same point in the level.
        data->origin = track_.Start(data->pieces.front()).position;
        const TrackPose p = track_.PoseAt(i, o.at, 0.0f);
        const float w = track_.Width(i);
        Object& v = Volume(&objects, fmt::format("PathSpawner{}", i), nullptr,
                           p.position + kUp * 3.0f, p.Rotation(), {w + 2.0f, 6.0f, 2.0f});
        auto& spawner = v.AddComponent<newpath>();
        spawner.pos = &Make(&objects, fmt::format("PathPlace{}", i), data->origin);
        // The lambda shares ownership of the data, so it can be called at any later time. It lays
        // out the whole level again, because piece indices and poses depend on all pieces before
        // them, but builds only the listed ones. SetOrigin has to be called before the first
        // piece, or the geometry would be created at its full distance from the template's root.
        spawner.perfeb = [data](Scene& scene, Object* parent) -> Object& {
          Object& piece = scene.CreateObject("SpawnedTrack", parent);
          LevelBuild build(scene, data->level, data->palette);
          build.SetOrigin(data->origin);
          for (int j : data->pieces) build.BuildPiece(&piece, j);
          int serial = 0;
          for (const Placed& pl : build.Place(data->pieces)) build.BuildObject(piece, pl, serial++);
          return piece;
        };
      }
    }
  }

  // ---- Vehicles -------------------------------------------------------------------------------

  // A plain car body of boxes and four wheels under `car` (its first child is the body).
  void CarModel(Object& car, Vec3 at, Quat rot, Vec4 color) {
    Object& body = Make(&car, "Body", at, rot);
    const MaterialPtr paint = palette_.Colored(color);
    auto part = [&](const char* n, Vec3 local, Vec3 size, const MaterialPtr& m, const MeshPtr& mesh,
                    Quat extra) {
      // Local offsets are turned by the car's rotation and added to its position because Make
      // expects world poses. `extra` is applied first, in the part's own space, which lays the
      // wheels' cylinders on their sides.
      Object& o = Make(&body, n, at + rot * local, rot * extra);
      o.GetTransform().SetLocalScale(size);
      o.AddComponent<MeshRenderer>(mesh, m, false);
    };
    const Quat none(1, 0, 0, 0);
    part("Hull", {0.0f, 0.25f, 0.0f}, {1.8f, 0.55f, 4.2f}, paint, palette_.box, none);
    part("Cabin", {0.0f, 0.75f, -0.3f}, {1.5f, 0.5f, 2.0f}, palette_.Material("glass"),
         palette_.box, none);
    const Quat axle = AngleAxis(90.0f, kForward);
    for (float x : {-0.85f, 0.85f})
      for (float z : {-1.3f, 1.35f})
        part("Wheel", {x, -0.05f, z}, {0.68f, 0.25f, 0.68f}, palette_.Material("tyre"),
             palette_.cylinder, axle);
  }

  // A car of the level on the vehicle physics component, tagged "Opponent".
  // A scene root of its own, as the parts that climb a car's hierarchy expect; it waits,
  // inactive, for its level to be activated (LevelRoot).
  Object& Car(LevelRoot& info, const std::string& name, TrackPose pose, Vec4 color,
              float speedLimit) {
    const Vec3 at = pose.position + kUp * kCarHeight;
    Object& car = Make(nullptr, fmt::format("Level{}{}", level_.index, name), at, pose.Rotation());
    car.SetActive(false);
    // The car is not a child of the level root, so this list is the root's only link to it. A car
    // left out would not be woken with its level.
    info.vehicles.push_back(ObjectRef(&car));
    car.AddComponent<TrackRespawn>();
    car.SetTag(kOpponentTag);
    car.AddComponent<BoxCollider>(kCarSize).SetCenter({0.0f, 0.35f, 0.0f});
    // Must run before callers add their own children, since the body is expected to be the first
    // child.
    CarModel(car, at, pose.Rotation(), color);
    auto& physics = car.AddComponent<VehiclePhysics>();
    physics.carSettings.forwardSpeedLimit = speedLimit;
    return car;
  }

  void BuildEnemies(LevelRoot& info, AutopilotRoute& route) {
    int k = 0;
    for (int i = 0; i < track_.PieceCount(); ++i) {
      // Reads the definitions directly rather than through Place, so `count` has no effect here
      // and each enemy entry makes one car. Enemies on spawned pieces are included.
      for (const LevelObject& o : level_.track[size_t(i)].objects) {
        if (o.kind != LevelObjectKind::Enemy) continue;
        const float distance = track_.StartDistance(i) + o.at;
        TrackPose pose = track_.PoseAt(i, o.at, o.offset);
        // The physics limit lies 30 above the driver's own cap set below, which leaves the car
        // room to be faster than its driver asks for without meeting the limit.
        Object& car = Car(info, fmt::format("Enemy{}", k++), pose, o.color, o.speed + 30.0f);
        const Vec3 at = car.GetTransform().Position() + origin_;
        Object& fire = Make(&car, "Fire", at + kUp * 0.8f);
        fire.AddComponent<ParticleSystem>(Flames());
        fire.SetActive(false);
        Object& splash = Make(&car, "Splash", at);
        splash.AddComponent<ParticleSystem>(Burst({0.8f, 0.9f, 1.0f, 0.8f}, 40, 4.0f, 0.8f));
        splash.SetActive(false);
        auto& health = car.AddComponent<enemyhealth>();
        health.fireparticles = &fire;
        health.watersplash = &splash;
        auto& water = car.AddComponent<chaseenemy>();
        water.watersplash = &splash;
        if (o.ending) car.AddComponent<ending>();
        auto& ram = car.AddComponent<EnemyRam>();
        ram.health = o.health;
        ram.wins = o.wins;
        auto& driver = car.AddComponent<Autopilot>();
        // The route starts 4 m ahead of the car, so its first waypoint does not lie beside or
        // behind it.
        driver.route = track_.RouteFrom(distance + 4.0f, o.speed);
        driver.speedCap = o.speed;
        driver.waitForPlayer = kEnemyWakeDistance;
        driver.SetEnabled(false);
        info.aiDrivers.push_back(&driver);
        // The first winning enemy on the track becomes the chase target; later ones leave it as it
        // is.
        if (o.wins && !route.chaseTarget) route.chaseTarget = ObjectRef(&car);
      }
    }
  }

  void BuildRace(Object& root, LevelRoot& info) {
    // Races and multi-lap levels only. In other levels the lap fields of LevelRoot keep their
    // initial values.
    if (level_.opponents.empty() && level_.laps <= 1) return;
    // Lap checkpoints: the start line and just before every turn, in driving order. A
    // checkpoint inside a turn marker would end the drivers' turn assist as they leave its
    // volume, so each sits on the piece before the turn, clear of the marker.
    Object& lap = Make(&root, "LapCheckpoints");
    auto& trackInfo = lap.AddComponent<TrackInfo>();
    trackInfo.checkPoints = &lap;
    std::vector<Object*> chain;
    auto add = [&](int piece, float at) {
      const TrackPose p = track_.PoseAt(piece, at, 0.0f);
      const float w = track_.Width(piece);
      Object& cp = Volume(&lap, fmt::format("LapCheckPoint{}", chain.size()), kLapCheckPointTag,
                          p.position + kUp * 3.0f, p.Rotation(), {w + 6.0f, 6.0f, 2.0f});
      // The cars are put back here, on the road and facing along it.
      cp.AddComponent<RespawnPoint>().pose =
          &Make(&cp, "Respawn", p.position + kUp * LevelTrack::kSpawnHeight, p.Rotation());
      chain.push_back(&cp);
    };
    // The start checkpoint stands 12 m into the first piece, or halfway along it when the piece is
    // shorter than 24 m.
    add(0, std::min(12.0f, level_.track.front().Length() * 0.5f));
    for (int i = 1; i < track_.PieceCount(); ++i)
      if (level_.track[size_t(i)].kind == PieceKind::Turn) {
        const float before = level_.track[size_t(i - 1)].Length();
        // Before a turn, a 30 m piece has its checkpoint at 20 m. On a 12 m piece 10 m before the
        // end would be only 2 m in, so the halfway point at 6 m is used instead.
        add(i - 1, std::max(before - kLapCheckpointLead, before * 0.5f));
      }
    for (size_t c = 0; c < chain.size(); ++c)
      chain[c]->AddComponent<LapTriggerScript>().nextTrigger = chain[(c + 1) % chain.size()];
    // The lap's centre line as waypoint data: the race drivers keep their lanes along it.
    lap.AddComponent<AutoDrive>().Points = track_.CentreLine();
    info.lapCheckpoints = &lap;
    info.trackInfo = &trackInfo;
    info.laps = std::max(1, level_.laps);

    Object& ranks = Make(&root, "Positions");
    info.positions = &ranks.AddComponent<PositionManager>();
    const TrackPose start = track_.StartPoint();
    int k = 0;
    for (const OpponentDef& o : level_.opponents) {
      // StartPoint lies kSpawnHeight above the road. That is taken off again because Car adds its
      // own height, and leaving it in would drop the opponents from too high. A positive `behind`
      // puts the car back from the start line.
      TrackPose pose{start.position - kUp * LevelTrack::kSpawnHeight +
                         start.Forward() * (-o.behind) + start.Right() * o.offset,
                     start.heading};
      Object& car = Car(info, fmt::format("Opponent{}", k++), pose, o.color, o.speed);
      const Vec3 at = car.GetTransform().Position() + origin_;
      const Quat rot = pose.Rotation();
      // The helper objects are placed in the car's frame and become its children, so the rays and
      // the rank text move with it.
      auto node = [&](const char* n, Vec3 local) { return &Make(&car, n, at + rot * local, rot); };
      auto& ai = car.AddComponent<M_VehicleControllerAI>();
      ai.rayCastDown = node("RayCastDown", {0.0f, 0.0f, 0.0f});
      ai.rayCastForward = node("RayCastForward", {0.0f, 0.3f, 1.9f});
      ai.rayCastLeft = node("RayCastLeft", {-0.7f, 0.3f, 0.0f});
      ai.rayCastRight = node("RayCastRight", {0.7f, 0.3f, 0.0f});
      ai.hitMovePos = node("HitMovePos", {0.0f, 0.0f, 0.0f});
      Object& fx = *node("CollisionFx", {0.0f, 0.5f, 2.0f});
      ai.psCollision =
          &fx.AddComponent<ParticleSystem>(Burst({1.0f, 0.8f, 0.4f, 1.0f}, 20, 5.0f, 0.5f));
      // Burst switches this on; here the effect must wait for a collision.
      ai.psCollision->settings.playOnAwake = false;
      // Drivers start disabled and are entered in the list below, as the enemies' drivers are, so
      // that LevelRoot holds every AI driver of the level in one place.
      ai.SetEnabled(false);
      info.aiDrivers.push_back(&ai);
      Object& rank = *node("Rank", {0.0f, 2.6f, 0.0f});
      auto& text = rank.AddComponent<TextMesh>("", Vec4(1.0f), 0.8f);
      text.billboard = true;
      auto& tracker = car.AddComponent<InfoList>();
      tracker.textMesh = &text;
      info.positions->listOfCars.push_back(CarPos{&tracker});
    }
  }

  // ---- The level --------------------------------------------------------------------------

  BuiltLevel Build(Object* parent, LevelBuildContext& ctx) {
    fadeRed_ = ctx.fadeRed;
    BuiltLevel out;
    Object& root = Make(parent, fmt::format("Level{}", level_.index));
    // Switched off before anything is added, so the level is assembled while inactive and comes to
    // life only when it is chosen.
    root.SetActive(false);
    auto& info = root.AddComponent<LevelRoot>();
    info.level = level_.index;
    info.file = std::filesystem::path(LevelFile::FileName(level_.index)).filename().string();
    info.setsReward = level_.mode != LevelMode::Career;
    info.reward = level_.reward;
    info.timeLimit = level_.timeLimit;
    const TrackPose start = track_.StartPoint();
    out.start = &Make(&root, "Start", start.position, start.Rotation());
    out.root = &root;
    out.heading = level_.heading;
    out.timeLimit = level_.timeLimit;
    out.reward = level_.reward;
    out.environment = level_.environment;
    out.info = &info;
    // A stand-in for a damaged file is never played: the root only keeps the level manager's
    // lists whole and moves the game on when it is chosen.
    info.damaged = level_.fallback;
    if (info.damaged) return out;

    // Has to precede the pieces, gates and objects: spike pits, checkpoints and traps all ask
    // SpawnFor for one of these points while they are built.
    BuildSpawns(root);
    Object& pieces = Make(&root, "Track");
    for (int i = 0; i < track_.PieceCount(); ++i)
      if (!level_.track[size_t(i)].spawned) BuildPiece(&pieces, i);

    BuildGates(root, info);
    Object& objects = Make(&root, "Objects");
    std::vector<int> built;
    for (int i = 0; i < track_.PieceCount(); ++i)
      if (!level_.track[size_t(i)].spawned) built.push_back(i);
    int serial = 0;
    for (const Placed& p : Place(built)) BuildObject(objects, p, serial++);
    BuildSpawners(objects);

    BuildBounds(root);
    auto& route = root.AddComponent<AutopilotRoute>();
    BuildEnemies(info, route);
    BuildRace(root, info);
    // The full route is stored after the cars are built; the loop below reuses its points as the
    // places the scenery must leave free.
    route.route = track_.Route();

    // A negative environment means the level has its own scenery, grown from its theme. Otherwise
    // it relies on a shared environment and nothing is built here. The seed depends only on the
    // level index, so a level gets the same scenery every time.
    if (level_.environment < 0) {
      std::vector<Vec3> keepOut;
      for (const AutopilotWaypoint& w : route.route) keepOut.push_back(w.position);
      BuildSurroundings(scene_, &root, level_.theme, keepOut, palette_,
                        uint32_t(1000 + level_.index));
    }

    out.totalcheckpoint = info.totalcheckpoint;
    return out;
  }

 private:
  Scene& scene_;
  const LevelDef& level_;
  LevelTrack track_;
  // Must stay declared before palette_, which refers to the object it owns; members are
  // initialised in declaration order.
  std::shared_ptr<LevelPalette> shared_;
  LevelPalette& palette_;
  UiAnimation* fadeRed_ = nullptr;
  Vec3 origin_{0.0f};
  std::string surfaceTag_;
  SurfaceSettings surface_;
  std::vector<std::pair<float, Object*>> spawnObjects_;
};

}  // namespace

// Creates the palette on the first call and leaves it in the context, so later levels and
// environments reuse the same meshes and materials. The builder itself lives only for this call;
// spawners that need it again hold their own copy of the level.
BuiltLevel BuildLevel(Scene& scene, Object* parent, const LevelDef& level, LevelBuildContext& ctx) {
  if (!ctx.palette) ctx.palette = std::make_shared<LevelPalette>();
  LevelBuild build(scene, level, ctx.palette);
  return build.Build(parent, ctx);
}

// Gathers the routes of all levels that use this environment, so the scenery stays off every one
// of their roads. All those levels must therefore be in `levels`. The root stays inactive until
// the caller turns it on.
Object* BuildEnvironment(Scene& scene, Object* parent, int index,
                         const std::vector<LevelDef>& levels, LevelBuildContext& ctx) {
  if (!ctx.palette) ctx.palette = std::make_shared<LevelPalette>();
  Object& root = scene.CreateObject(fmt::format("Environment{}", index), parent);
  root.SetActive(false);
  std::vector<Vec3> keepOut;
  for (const LevelDef& level : levels) {
    if (level.environment != index || level.fallback) continue;  // stand-ins are not built
    const LevelTrack track(level);
    for (const AutopilotWaypoint& w : track.Route()) keepOut.push_back(w.position);
  }
  // Index 0 is the meadow and every other index the canyon, the same choice as in LevelBuild's
  // constructor. The fixed seed per index keeps the scenery the same on every run.
  BuildSurroundings(scene, &root, index == 0 ? "meadow" : "canyon", keepOut, *ctx.palette,
                    uint32_t(17 + index));
  return &root;
}

}  // namespace sr
