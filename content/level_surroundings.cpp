/*
 * Dresses a level from one row of a theme table: sky and fog settings, a ground slab, sea where
 * the theme has it, and props scattered near the track. BuildSurroundings() finds the row, takes
 * the bounds of the keep-out points from KeepOut, and sizes ground and sea by them. It then draws
 * random spots, rejects those too near or too far from the points, and has Scenery assemble a prop
 * from scaled palette meshes at the rest. Spots and prop shapes draw from one seeded generator, so
 * adding, removing or reordering a draw changes what comes after it.
 */
#include "content/level_surroundings.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <unordered_map>

#include "content/level_palette.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/level_sky.h"

namespace sr {
namespace {

// Each kind needs a case in Scenery::Build(). Footprint() needs one too unless the default of 4 m
// suits it.
enum class Prop {
  Tree,
  Pine,
  Palm,
  Bush,
  Rock,
  Mesa,
  Cactus,
  Building,
  Container,
  Crane,
  Lamp,
  Stand,
  IceBlock,
  Hill,
  Snowman,
  House,
  ToyBlock,
  Cloud,
  LavaPool
};

// One scattering order. `count` is a goal, not a promise: placing stops after eight attempts per
// wanted prop.
struct PropCount {
  Prop prop;
  int count;
  /// Metres from the track: at least `near`, at most `far`.
  float near;
  // Limits the prop's centre, while Footprint() is added to `near`. A canyon Mesa with near 40 and
  // footprint 30 therefore lands 70 to 420 m from the nearest point; near plus footprint has to
  // stay below far or nothing can be placed.
  float far;
};

// The table fills this by position, so a new field belongs at the end with a default, as `sea`
// has, or every row must change.
struct Theme {
  const char* name;
  const char* groundLook;
  // Tag of the ground object, and also what SurroundingsSurface() picks the driving surface by. It
  // is independent of the look: "docks" shows concrete but carries "Grass" and drives like it.
  const char* groundTag;
  Vec4 skyTop, skyHorizon;
  Vec3 ambient;
  bool fog;
  Vec4 fogColor;
  float fogStart, fogEnd;
  // Placed in this order from one generator, so changing an early entry also moves the props of
  // the later ones.
  std::vector<PropCount> props;
  /// Sea all round beyond this many metres from the track (0: none).
  float sea = 0.0f;
};

// Built on first use and kept for the whole run, so the references Find() hands out stay valid.
const std::vector<Theme>& Themes() {
  static const std::vector<Theme> themes = {
      {"meadow",
       "grass",
       "Grass",
       {0.25f, 0.47f, 0.85f, 1},
       {0.75f, 0.85f, 0.95f, 1},
       {0.38f, 0.40f, 0.44f},
       true,
       {0.75f, 0.85f, 0.95f, 1},
       180.0f,
       700.0f,
       {{Prop::Tree, 90, 18, 220},
        {Prop::Bush, 50, 16, 120},
        {Prop::House, 8, 40, 250},
        {Prop::Hill, 14, 300, 650}}},
      {"canyon",
       "sand",
       "Sand",
       {0.55f, 0.55f, 0.75f, 1},
       {0.98f, 0.80f, 0.60f, 1},
       {0.45f, 0.38f, 0.32f},
       true,
       {0.95f, 0.78f, 0.58f, 1},
       150.0f,
       650.0f,
       {{Prop::Mesa, 26, 40, 420}, {Prop::Rock, 60, 16, 200}, {Prop::Cactus, 50, 16, 160}}},
      {"snow",
       "snow",
       "Snow",
       {0.45f, 0.55f, 0.70f, 1},
       {0.85f, 0.88f, 0.92f, 1},
       {0.45f, 0.47f, 0.52f},
       true,
       {0.86f, 0.89f, 0.93f, 1},
       80.0f,
       420.0f,
       {{Prop::Pine, 110, 16, 220}, {Prop::Snowman, 10, 18, 60}, {Prop::Hill, 10, 280, 600}}},
      {"docks",
       "concrete",
       "Grass",
       {0.35f, 0.45f, 0.65f, 1},
       {0.80f, 0.70f, 0.60f, 1},
       {0.35f, 0.36f, 0.40f},
       true,
       {0.70f, 0.68f, 0.66f, 1},
       120.0f,
       600.0f,
       {{Prop::Container, 90, 16, 160}, {Prop::Crane, 8, 40, 200}, {Prop::Lamp, 30, 16, 40}},
       260.0f},
      {"volcano",
       "basalt",
       "Sand",
       {0.25f, 0.10f, 0.08f, 1},
       {0.70f, 0.30f, 0.15f, 1},
       {0.40f, 0.28f, 0.24f},
       true,
       {0.45f, 0.22f, 0.15f, 1},
       90.0f,
       450.0f,
       {{Prop::Rock, 90, 16, 220}, {Prop::LavaPool, 24, 22, 200}, {Prop::Mesa, 10, 120, 420}}},
      {"sky",
       "cloud",
       "Snow",
       {0.30f, 0.55f, 0.95f, 1},
       {0.92f, 0.95f, 1.00f, 1},
       {0.50f, 0.52f, 0.56f},
       false,
       {1, 1, 1, 1},
       200.0f,
       800.0f,
       {{Prop::Cloud, 70, 20, 300}}},
      {"city",
       "concrete",
       "Grass",
       {0.30f, 0.45f, 0.70f, 1},
       {0.75f, 0.78f, 0.82f, 1},
       {0.36f, 0.37f, 0.40f},
       true,
       {0.72f, 0.74f, 0.78f, 1},
       150.0f,
       650.0f,
       {{Prop::Building, 80, 20, 260}, {Prop::Lamp, 40, 16, 30}}},
      {"beach",
       "sand",
       "Sand",
       {0.20f, 0.50f, 0.90f, 1},
       {0.80f, 0.90f, 0.98f, 1},
       {0.42f, 0.42f, 0.44f},
       false,
       {1, 1, 1, 1},
       200.0f,
       800.0f,
       {{Prop::Palm, 70, 16, 140}, {Prop::Rock, 20, 20, 120}},
       150.0f},
      {"forest",
       "forestFloor",
       "Grass",
       {0.25f, 0.40f, 0.60f, 1},
       {0.65f, 0.75f, 0.70f, 1},
       {0.30f, 0.36f, 0.30f},
       true,
       {0.55f, 0.65f, 0.58f, 1},
       60.0f,
       320.0f,
       {{Prop::Tree, 140, 16, 180}, {Prop::Pine, 90, 16, 200}, {Prop::Bush, 40, 16, 80}}},
      {"night",
       "nightGround",
       "Grass",
       {0.02f, 0.03f, 0.10f, 1},
       {0.10f, 0.12f, 0.25f, 1},
       {0.18f, 0.20f, 0.30f},
       true,
       {0.06f, 0.07f, 0.14f, 1},
       60.0f,
       380.0f,
       {{Prop::Building, 60, 24, 260}, {Prop::Lamp, 60, 16, 28}}},
      {"stadium",
       "pitch",
       "Grass",
       {0.25f, 0.45f, 0.80f, 1},
       {0.78f, 0.85f, 0.95f, 1},
       {0.40f, 0.42f, 0.45f},
       false,
       {1, 1, 1, 1},
       200.0f,
       800.0f,
       {{Prop::Stand, 18, 30, 90}, {Prop::Lamp, 16, 20, 60}}},
      {"ice",
       "iceField",
       "Snow",
       {0.50f, 0.65f, 0.85f, 1},
       {0.90f, 0.95f, 1.00f, 1},
       {0.50f, 0.55f, 0.60f},
       true,
       {0.88f, 0.93f, 0.98f, 1},
       90.0f,
       450.0f,
       {{Prop::IceBlock, 80, 16, 200}, {Prop::Pine, 20, 40, 220}}},
      {"island",
       "sand",
       "Sand",
       {0.15f, 0.45f, 0.90f, 1},
       {0.75f, 0.88f, 0.98f, 1},
       {0.42f, 0.43f, 0.45f},
       false,
       {1, 1, 1, 1},
       200.0f,
       800.0f,
       {{Prop::Palm, 60, 16, 100}, {Prop::Rock, 20, 16, 80}},
       90.0f},
      {"playground",
       "playFloor",
       "Grass",
       {0.35f, 0.55f, 0.95f, 1},
       {0.90f, 0.92f, 1.00f, 1},
       {0.45f, 0.45f, 0.48f},
       false,
       {1, 1, 1, 1},
       200.0f,
       800.0f,
       {{Prop::ToyBlock, 60, 18, 140}, {Prop::Tree, 30, 40, 200}}},
  };
  return themes;
}

const Theme& Find(std::string_view name) {
  for (const Theme& t : Themes())
    if (name == t.name) return t;
  // An unknown name gets the first row, so "meadow" must stay at the top for that to remain the
  // default.
  return Themes().front();
}

// Nearest keep-out point lookups on a coarse grid.
class KeepOut {
 public:
  // Sorts the points into 40 m cells by x and z; height is ignored and a Vec2's y holds world z. A
  // point at x = -5, z = 45 goes to cell (-1, 1).
  explicit KeepOut(const std::vector<Vec3>& points) {
    for (const Vec3& p : points) cells_[Key(p.x, p.z)].push_back({p.x, p.z});
    if (!points.empty()) {
      // The bounds start at the first point, because starting from zero would stretch them to the
      // origin for a track that lies far away.
      lo_ = hi_ = {points.front().x, points.front().z};
      for (const Vec3& p : points) {
        lo_ = glm::min(lo_, Vec2(p.x, p.z));
        hi_ = glm::max(hi_, Vec2(p.x, p.z));
      }
    }
  }
  Vec2 Lo() const { return lo_; }
  Vec2 Hi() const { return hi_; }
  bool Empty() const { return cells_.empty(); }
  /// Distance to the nearest point, up to `reach` (beyond it returns `reach`).
  float Distance(Vec2 p, float reach) const {
    float best = reach;
    // Cells to search on each side. Rounding up covers any point within `reach`, wherever p lies
    // in its own cell: a reach of 221 m gives ceil(5.525) = 6, a block of 13 x 13 cells.
    const int r = int(std::ceil(reach / kCell));
    const int cx = int(std::floor(p.x / kCell)), cz = int(std::floor(p.y / kCell));
    for (int dx = -r; dx <= r; ++dx)
      for (int dz = -r; dz <= r; ++dz) {
        auto it = cells_.find(Pack(cx + dx, cz + dz));
        if (it == cells_.end()) continue;
        for (const Vec2& q : it->second) best = std::min(best, glm::length(q - p));
      }
    return best;
  }

 private:
  static constexpr float kCell = 40.0f;
  // x takes the upper 32 bits and z the lower. Going through uint32_t stops a negative z from
  // sign-extending over the bits of x.
  static int64_t Pack(int x, int z) { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); }
  static int64_t Key(float x, float z) {
    return Pack(int(std::floor(x / kCell)), int(std::floor(z / kCell)));
  }
  std::unordered_map<int64_t, std::vector<Vec2>> cells_;
  Vec2 lo_{0.0f}, hi_{0.0f};
};

// Builds props under one parent object. It keeps references, so the scene, the parent and the
// palette must outlive it.
class Scenery {
 public:
  Scenery(Scene& scene, Object& parent, LevelPalette& palette, uint32_t seed)
      : scene_(scene), parent_(parent), palette_(palette), random_(seed) {}

  // Each call advances the shared generator. Rounding in float can yield b itself, which matters
  // where the result is cut to an array index.
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }

  // Makes one object from a palette mesh. The meshes are unit sized, so `size` is both the scale
  // and the size in metres, and `centre` is the middle of the piece, not its foot. `solid` adds a
  // box collider whatever the mesh's shape.
  Object& Piece(const char* name, Vec3 centre, Vec3 size, std::string_view look,
                const MeshPtr& mesh, Quat rot = Quat(1, 0, 0, 0), bool solid = false) {
    Object& o = scene_.CreateObject(name, &parent_);
    o.GetTransform().SetPositionAndRotation(centre, rot);
    o.GetTransform().SetLocalScale(size);
    o.AddComponent<MeshRenderer>(mesh, palette_.Material(look), true);
    if (solid) o.AddComponent<BoxCollider>();
    return o;
  }

  void Build(Prop prop, Vec3 p) {
    // Drawn for every kind, including those that ignore it such as Tree and Lamp, so moving it
    // into the cases would change existing layouts.
    const Quat yaw = AngleAxis(Uniform(0.0f, 360.0f), kUp);
    const MeshPtr& box = palette_.box;
    const MeshPtr& cyl = palette_.cylinder;
    const MeshPtr& ball = palette_.sphere;
    switch (prop) {
      case Prop::Tree: {
        const float h = Uniform(3.0f, 5.5f), crown = Uniform(3.0f, 5.0f);
        Piece("Trunk", p + kUp * (h * 0.5f), {0.6f, h, 0.6f}, "trunk", cyl);
        // The crown reaches below the trunk's top so that no gap shows: with h = 4 and crown = 4
        // its centre is at 5.4 m and its underside at 3.4 m.
        Piece("Crown", p + kUp * (h + crown * 0.35f), Vec3(crown), "leaves", ball);
        break;
      }
      case Prop::Pine: {
        const float h = Uniform(6.0f, 11.0f);
        Piece("Trunk", p + kUp * 1.0f, {0.5f, 2.0f, 0.5f}, "trunk", cyl);
        for (int k = 0; k < 3; ++k) {
          const float t = float(k) / 3.0f;
          // Width of a layer, a diameter since the unit cylinder is 1 m across. For h = 10 the
          // three layers are 5, 3.5 and 2 m wide, centred at 2, 4.67 and 7.33 m. Each is 0.3 h
          // tall but only 0.27 h above the last, so they overlap.
          const float r = (1.0f - t) * h * 0.45f + 0.5f;
          Piece("Needles", p + kUp * (2.0f + t * h * 0.8f), {r, h * 0.3f, r}, "pine", cyl);
        }
        break;
      }
      case Prop::Palm: {
        const float h = Uniform(6.0f, 9.0f);
        const Quat lean =
            AngleAxis(Uniform(-10.0f, 10.0f), kRight) * AngleAxis(Uniform(-10.0f, 10.0f), kForward);
        Piece("Trunk", p + kUp * (h * 0.5f), {0.45f, h, 0.45f}, "trunk", cyl, lean);
        const Vec3 top = p + lean * (kUp * h);
        for (int k = 0; k < 5; ++k) {
          const Quat leaf = AngleAxis(72.0f * float(k), kUp) * AngleAxis(20.0f, kRight);
          // Moving the 3.4 m leaf out by 1.6 m along its own axis leaves its inner end 0.1 m past
          // the crown point, so the five leaves meet there.
          Piece("Leaf", top + leaf * Vec3(0.0f, 0.0f, 1.6f), {0.9f, 0.12f, 3.4f}, "palm", box,
                leaf);
        }
        break;
      }
      case Prop::Bush:
        Piece("Bush", p + kUp * 0.6f, Vec3(Uniform(1.5f, 2.8f), 1.4f, Uniform(1.5f, 2.8f)),
              "leaves", ball, yaw);
        break;
      case Prop::Rock: {
        const float s = Uniform(1.5f, 5.0f);
        // Half the height is 0.25 s to 0.45 s and the centre sits at 0.25 s, so the underside
        // never ends above p.
        Piece("Rock", p + kUp * (s * 0.25f), {s, s * Uniform(0.5f, 0.9f), s * Uniform(0.7f, 1.3f)},
              "rock", ball, yaw);
        break;
      }
      case Prop::Mesa: {
        const float w = Uniform(20.0f, 50.0f), d = Uniform(20.0f, 50.0f), h = Uniform(18.0f, 45.0f);
        Piece("Mesa", p + kUp * (h * 0.5f), {w, h, d}, "mesa", box, yaw, true);
        Piece("Cap", p + kUp * (h + 2.0f), {w * 0.8f, 4.0f, d * 0.8f}, "sand", box, yaw);
        break;
      }
      case Prop::Cactus: {
        const float h = Uniform(2.5f, 4.5f);
        Piece("Cactus", p + kUp * (h * 0.5f), {0.6f, h, 0.6f}, "cactus", cyl);
        const Vec3 side = yaw * kRight;
        Piece("Arm", p + kUp * (h * 0.6f) + side * 0.6f, {0.4f, 1.4f, 0.4f}, "cactus", cyl);
        Piece("Arm", p + kUp * (h * 0.45f) - side * 0.6f, {0.4f, 1.1f, 0.4f}, "cactus", cyl);
        break;
      }
      case Prop::Building: {
        const float w = Uniform(10.0f, 24.0f), d = Uniform(10.0f, 24.0f), h = Uniform(14.0f, 70.0f);
        // Cutting to an integer gives 0 to 3, so buildings stand at quarter turns.
        const Quat q = AngleAxis(float(int(Uniform(0.0f, 4.0f))) * 90.0f, kUp);
        Piece("Building", p + kUp * (h * 0.5f), {w, h, d},
              Uniform(0, 1) < 0.5f ? "building" : "buildingDark", box, q, true);
        // Window bands 6 m apart, stopping 2 m below the roof: h = 20 gives 4, 10 and 16 m. They
        // are 0.1 m wider than the walls, standing out 5 cm per side so that the surfaces do not
        // flicker against each other.
        for (float y = 4.0f; y < h - 2.0f; y += 6.0f)
          Piece("Windows", p + kUp * y, {w + 0.1f, 1.2f, d + 0.1f}, "window", box, q);
        break;
      }
      case Prop::Container: {
        static constexpr const char* kLooks[3] = {"containerRed", "containerBlue",
                                                  "containerGreen"};
        const int stack = 1 + int(Uniform(0.0f, 3.0f));
        const Quat q = AngleAxis(float(int(Uniform(0.0f, 2.0f))) * 90.0f, kUp);
        // Containers are 2.6 m tall, so the centres are at 1.3, 3.9 and 6.5 m. The colour draw
        // ends at 2.99 so that the index cannot reach 3.
        for (int k = 0; k < stack; ++k)
          Piece("Container", p + kUp * (1.3f + 2.6f * float(k)), {2.5f, 2.6f, 6.1f},
                kLooks[int(Uniform(0.0f, 2.99f))], box, q, true);
        break;
      }
      case Prop::Crane: {
        const Quat q = yaw;
        for (float x : {-4.0f, 4.0f})
          Piece("Leg", p + q * Vec3(x, 15.0f, 0.0f), {1.2f, 30.0f, 1.2f}, "crane", box, q, true);
        Piece("Beam", p + q * Vec3(0.0f, 30.0f, 6.0f), {2.0f, 2.0f, 40.0f}, "crane", box, q);
        break;
      }
      case Prop::Lamp:
        Piece("Pole", p + kUp * 4.0f, {0.25f, 8.0f, 0.25f}, "post", cyl);
        Piece("Light", p + kUp * 8.1f, {0.9f, 0.35f, 0.9f}, "lamp", box);
        break;
      case Prop::Stand: {
        const float len = Uniform(30.0f, 60.0f);
        // The mesh slopes but the collider is a box, so vehicles meet a block rather than a ramp.
        Piece("Stand", p + kUp * 4.0f, {len, 8.0f, 12.0f}, "stand", palette_.wedge, yaw, true);
        Piece("Crowd", p + kUp * 6.0f + yaw * Vec3(0.0f, 0.0f, 2.0f), {len * 0.95f, 1.5f, 6.0f},
              "crowd", box, yaw);
        break;
      }
      case Prop::IceBlock: {
        const float s = Uniform(2.0f, 7.0f);
        Piece("Ice", p + kUp * (s * 0.4f), {s, s * 0.8f, s * Uniform(0.6f, 1.4f)}, "iceBlock", box,
              yaw, true);
        break;
      }
      case Prop::Hill: {
        const float s = Uniform(120.0f, 260.0f);
        Piece("Hill", p - kUp * (s * 0.35f), {s, s * 0.6f, s * Uniform(0.8f, 1.3f)}, "grass", ball,
              yaw);
        break;
      }
      case Prop::Snowman:
        Piece("Base", p + kUp * 0.7f, Vec3(1.5f), "snowman", ball);
        Piece("Middle", p + kUp * 1.8f, Vec3(1.1f), "snowman", ball);
        Piece("Head", p + kUp * 2.6f, Vec3(0.75f), "snowman", ball);
        break;
      case Prop::House: {
        const Quat q = AngleAxis(float(int(Uniform(0.0f, 4.0f))) * 90.0f, kUp);
        Piece("House", p + kUp * 2.5f, {8.0f, 5.0f, 10.0f}, "wall", box, q, true);
        // Two wedges form the gable. A wedge rises along +z, so this one climbs towards the middle
        // and the other is turned by 180 degrees. Each is 5.2 m deep and 2.5 m off centre, which
        // overlaps them by 0.2 m at the ridge and lets them overhang the end walls by 0.1 m.
        Piece("Roof", p + kUp * 6.5f + q * Vec3(0.0f, 0.0f, -2.5f), {8.4f, 3.0f, 5.2f}, "roof",
              palette_.wedge, q);
        Piece("Roof", p + kUp * 6.5f + q * Vec3(0.0f, 0.0f, 2.5f), {8.4f, 3.0f, 5.2f}, "roof",
              palette_.wedge, q * AngleAxis(180.0f, kUp));
        break;
      }
      case Prop::ToyBlock: {
        static constexpr const char* kLooks[3] = {"toyRed", "toyBlue", "toyYellow"};
        const int stack = 1 + int(Uniform(0.0f, 3.0f));
        for (int k = 0; k < stack; ++k) {
          const float s = 4.0f - float(k);
          Piece("Block", p + kUp * (s * 0.5f + float(k) * 3.5f), Vec3(s),
                kLooks[int(Uniform(0.0f, 2.99f))], box, yaw, true);
        }
        break;
      }
      case Prop::Cloud: {
        const float s = Uniform(10.0f, 30.0f);
        const Vec3 c = p + kUp * Uniform(-25.0f, 40.0f);
        Piece("Cloud", c, {s, s * 0.4f, s * 0.7f}, "cloud", ball, yaw);
        Piece("Cloud", c + yaw * Vec3(s * 0.4f, 1.0f, 0.0f), {s * 0.6f, s * 0.35f, s * 0.5f},
              "cloud", ball, yaw);
        break;
      }
      case Prop::LavaPool: {
        const float s = Uniform(6.0f, 18.0f);
        // A thin sheet without a collider, its top at 0.045 m, above the ground's top at -0.05 m.
        Piece("Lava", p + kUp * 0.02f, {s, 0.05f, s * Uniform(0.6f, 1.4f)}, "lava", box, yaw);
        break;
      }
    }
  }

 private:
  Scene& scene_;
  Object& parent_;
  LevelPalette& palette_;
  std::minstd_rand random_;
};

// Footprint half size of a prop, metres, to keep off the track.
float Footprint(Prop p) {
  // Added to a prop's `near` distance. The distance is measured to the keep-out points, not to the
  // lines between them, so widely spaced points leave room for a prop in between.
  switch (p) {
    case Prop::Mesa:
      return 30.0f;
    case Prop::Building:
      return 16.0f;
    case Prop::Crane:
      return 22.0f;
    case Prop::Stand:
      return 32.0f;
    case Prop::Hill:
      return 140.0f;
    case Prop::House:
      return 7.0f;
    case Prop::Cloud:
      return 18.0f;
    case Prop::LavaPool:
      return 10.0f;
    default:
      return 4.0f;
  }
}

}  // namespace

std::string_view SurroundingsSurfaceTag(std::string_view theme) {
  return Find(theme).groundTag;
}

// Maps the theme's tag to settings. Any tag other than "Sand" and "Snow" gives grass, so a new
// kind of ground needs a line here as well as a table entry.
SurfaceSettings SurroundingsSurface(std::string_view theme) {
  const std::string_view tag = Find(theme).groundTag;
  if (tag == "Sand") return SurfaceSettings::Sand();
  if (tag == "Snow") return SurfaceSettings::Snow();
  return SurfaceSettings::Grass();
}

Object& BuildSurroundings(Scene& scene, Object* parent, std::string_view themeName,
                          const std::vector<Vec3>& keepOut, LevelPalette& palette, uint32_t seed) {
  const Theme& theme = Find(themeName);
  Object& root = scene.CreateObject("Surroundings", parent);
  auto& sky = root.AddComponent<LevelSky>();
  sky.settings.sky.top = theme.skyTop;
  sky.settings.sky.horizon = theme.skyHorizon;
  sky.settings.ambient = theme.ambient;
  sky.settings.fog.enabled = theme.fog;
  sky.settings.fog.color = theme.fogColor;
  sky.settings.fog.start = theme.fogStart;
  sky.settings.fog.end = theme.fogEnd;

  const KeepOut away(keepOut);
  // Without points, the ground and the sea are laid around a 400 m square at the origin.
  const Vec2 lo = away.Empty() ? Vec2(-200.0f) : away.Lo();
  const Vec2 hi = away.Empty() ? Vec2(200.0f) : away.Hi();
  const Vec2 mid = (lo + hi) * 0.5f;

  Object& ground = scene.CreateObject("Ground", &root);
  ground.SetTag(std::string(theme.groundTag));
  // The slab is 1 m thick, so its top lies at -0.05 m, just below surfaces at height 0, which
  // would otherwise flicker against it.
  ground.GetTransform().SetPosition({mid.x, -0.55f, mid.y});
  const Vec2 extent = hi - lo + Vec2(2.0f * kGroundReach);
  ground.GetTransform().SetLocalScale({extent.x, 1.0f, extent.y});
  // Nothing lies below the ground or the sea for them to shadow, and as casters they would
  // fill the whole shadow map every frame.
  ground.AddComponent<MeshRenderer>(palette.box, palette.Material(theme.groundLook), true)
      .castShadows = false;
  ground.AddComponent<BoxCollider>();
  ground.AddComponent<GroundSurface>(SurroundingsSurface(themeName));

  Scenery scenery(scene, root, palette, seed);
  if (theme.sea > 0.0f) {
    // Sea on every side beyond the shore line.
    const float s = theme.sea;
    // The land: the track's bounds plus `sea` metres on each side. For bounds of -100 to 100 and a
    // sea of 90 it is 380 m wide, with shores at -190 and 190.
    const Vec2 size = hi - lo + Vec2(2.0f * s);
    const float far = kGroundReach;
    auto sea = [&](Vec2 c, Vec2 extent) {
      scenery.Piece("Sea", {c.x, 0.02f, c.y}, {extent.x, 0.05f, extent.y}, "sea", palette.box)
          .GetComponent<MeshRenderer>()
          ->castShadows = false;
    };
    // The two slabs along z are widened by `far` at both ends to fill the corners; the two along x
    // span only the land. Thus the four meet without overlapping. Their tops, at 0.045 m, cover
    // the ground.
    sea({mid.x, hi.y + s + far * 0.5f}, {size.x + 2.0f * far, far});
    sea({mid.x, lo.y - s - far * 0.5f}, {size.x + 2.0f * far, far});
    sea({hi.x + s + far * 0.5f, mid.y}, {far, size.y});
    sea({lo.x - s - far * 0.5f, mid.y}, {far, size.y});
  }

  for (const PropCount& pc : theme.props) {
    int placed = 0;
    // Only accepted spots count as placed. The limit of eight tries per prop ends the loop when
    // the allowed band is too narrow, leaving fewer props without an error. Props are not tested
    // against each other and may overlap.
    for (int attempt = 0; attempt < pc.count * 8 && placed < pc.count; ++attempt) {
      const Vec2 p{scenery.Uniform(lo.x - pc.far, hi.x + pc.far),
                   scenery.Uniform(lo.y - pc.far, hi.y + pc.far)};
      // One metre beyond both limits, so that a capped distance still reads as too far. For a
      // meadow Tree, near is 18 + 4 = 22 and far 220, so reach is 221; a spot with no point in
      // reach gets 221 and is rejected.
      const float reach = std::max(pc.far, pc.near + Footprint(pc.prop)) + 1.0f;
      const float d = away.Empty() ? reach : away.Distance(p, reach);
      if (d < pc.near + Footprint(pc.prop) || d > pc.far) continue;
      // Keeps props on land. Only the centre is tested, so one near the shore may reach out over
      // the water.
      if (theme.sea > 0.0f && (p.x < lo.x - theme.sea || p.x > hi.x + theme.sea ||
                               p.y < lo.y - theme.sea || p.y > hi.y + theme.sea))
        continue;
      scenery.Build(pc.prop, {p.x, 0.0f, p.y});
      ++placed;
    }
  }
  return root;
}

}  // namespace sr
