// Index: Palette and ModelBuilder (pieces from shared unit meshes), the wheels, the car body
// (hull with wheel arches, cabin or cage, lights, extras, police light bar), the bikes (frame,
// fork, crank and pedals, rider rig), and the thumbnail studio.

#include "content/vehicle_models.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "vehicles/biker.h"
#include "vehicles/padel.h"
#include "vehicles/police_lights1.h"
#include "vehicles/two_bone_ik.h"

namespace sr {
namespace {

struct Palette {
  MaterialPtr body, accent, trim, glass, rim, tyre, chrome, interior;
  MaterialPtr headlight, tailLight, plate;
  MaterialPtr rider, skin, redLamp, blueLamp;
};

Palette MakePalette(const VehicleSpec& s) {
  const VehicleColors& c = s.colors;
  auto lit = [&](const char* part, Vec4 color) {
    return Material::Create(s.name + "/" + part, color);
  };
  auto glow = [&](const char* part, Vec4 color) {
    return Material::Create(s.name + "/" + part, color, Shading::Unlit);
  };
  Palette p;
  p.body = lit("Body", c.body);
  p.accent = lit("Accent", c.accent);
  p.trim = lit("Trim", c.trim);
  p.glass = lit("Glass", c.glass);
  p.rim = lit("Rim", c.rim);
  p.tyre = lit("Tyre", c.tyre);
  p.chrome = lit("Chrome", {0.8f, 0.82f, 0.86f, 1.0f});
  p.interior = lit("Interior", {0.1f, 0.1f, 0.11f, 1.0f});
  p.headlight = glow("Headlight", {1.0f, 0.97f, 0.84f, 1.0f});
  p.tailLight = glow("TailLight", {0.85f, 0.06f, 0.05f, 1.0f});
  p.plate = lit("Plate", {0.92f, 0.92f, 0.88f, 1.0f});
  p.rider = lit("Rider", c.rider);
  p.skin = lit("Skin", {0.86f, 0.67f, 0.54f, 1.0f});
  p.redLamp = lit("RedLamp", {1.0f, 0.18f, 0.14f, 1.0f});
  p.blueLamp = lit("BlueLamp", {0.18f, 0.4f, 1.0f, 1.0f});
  return p;
}

enum class Axis { X, Y, Z };

Quat AxisRotation(Axis axis) {
  switch (axis) {
    case Axis::X:
      return QuatFromEuler({0.0f, 0.0f, 90.0f});
    case Axis::Y:
      return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    case Axis::Z:
      return QuatFromEuler({90.0f, 0.0f, 0.0f});
  }
  return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// A pose in the model's frame, for parts whose parents are turned (rider bones, fork).
struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 ToLocal(Vec3 p) const { return glm::inverse(rotation) * (p - position); }
  Quat ToLocal(Quat q) const { return glm::inverse(rotation) * q; }
};

// Makes objects; every visible piece but the bikes' tyre rings is a scaled unit mesh shared
// by the whole model, so runs of one mesh and material draw instanced.
class ModelBuilder {
 public:
  ModelBuilder(Scene& scene, const VehicleSpec& spec, VehicleModel& out)
      : spec(spec),
        pal(MakePalette(spec)),
        scene_(scene),
        out_(out),
        box_(Primitives::Box()),
        wedge_(Primitives::Wedge()),
        cylinder_(Primitives::Cylinder(0.5f, 1.0f, 14)),
        sphere_(Primitives::Sphere(0.5f, 12, 8)) {}

  Object& Node(const std::string& name, Object* parent, Vec3 position,
               Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    Object& o = scene_.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalRotation(rotation);
    return o;
  }
  // A node placed by its pose in the model frame under a parent whose model pose is known.
  Object& NodeAt(const std::string& name, Object* parent, const Pose& parentPose,
                 const Pose& pose) {
    return Node(name, parent, parentPose.ToLocal(pose.position), parentPose.ToLocal(pose.rotation));
  }

  /// A box of `size` centred at `center`, turned by Euler degrees.
  Object& Box(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center, Vec3 size,
              Vec3 euler = Vec3(0.0f)) {
    return Piece(name, parent, box_, m, center, QuatFromEuler(euler), size);
  }
  /// A ramp in the box of `size` rising towards +z (yaw 180: towards -z).
  Object& Wedge(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center,
                Vec3 size, float yaw = 0.0f) {
    return Piece(name, parent, wedge_, m, center, QuatFromEuler({0.0f, yaw, 0.0f}), size);
  }
  Object& Cylinder(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center,
                   float diameter, float length, Axis axis) {
    return Piece(name, parent, cylinder_, m, center, AxisRotation(axis),
                 {diameter, length, diameter});
  }
  /// A ring of `radius` (to the middle of its tube) round the x axis.
  Object& Ring(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center,
               float radius, float tube) {
    MeshPtr mesh = Primitives::Torus(radius, tube, 20, 8);
    return Piece(name, parent, mesh, m, center, QuatFromEuler({0.0f, 90.0f, 0.0f}), Vec3(1.0f));
  }
  Object& Sphere(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center,
                 Vec3 size) {
    return Piece(name, parent, sphere_, m, center, Quat(1.0f, 0.0f, 0.0f, 0.0f), size);
  }
  /// A box from `a` to `b` with a `width` x `thickness` cross-section, its thickness as near
  /// `up` as the direction allows.
  Object& Bar(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 a, Vec3 b,
              float width, float thickness, Vec3 up = kUp) {
    const Vec3 d = b - a;
    const Vec3 dir = glm::length(d) > 1e-6f ? glm::normalize(d) : kForward;
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.98f) up = kForward;
    return Piece(name, parent, box_, m, 0.5f * (a + b), LookRotation(dir, up),
                 {width, thickness, glm::length(d)});
  }
  Object& Tube(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 a, Vec3 b,
               float thickness) {
    return Bar(name, parent, m, a, b, thickness, thickness);
  }

  const VehicleSpec& spec;
  Palette pal;

 private:
  Object& Piece(const std::string& name, Object* parent, const MeshPtr& mesh, const MaterialPtr& m,
                Vec3 center, Quat rotation, Vec3 size) {
    Object& o = Node(name, parent, center, rotation);
    o.GetTransform().SetLocalScale(size);
    o.AddComponent<MeshRenderer>(mesh, m);
    ++out_.meshRenderers;
    return o;
  }

  Scene& scene_;
  VehicleModel& out_;
  MeshPtr box_, wedge_, cylinder_, sphere_;
};

// ---- Wheels ---------------------------------------------------------------------------------

// A wheel centred on `node`, axle along x. Cars: tyre, rim, two crossed spokes (so the spin
// shows) and a hub; `outward` is +1 for a wheel on the right, -1 on the left. Bikes: a tyre
// ring round an open wire wheel (bicycle) or a dark cast wheel with five spokes (motorbike).
void BuildWheel(ModelBuilder& b, Object& node, float outward) {
  const WheelLayout& w = b.spec.wheels;
  const float d = 2.0f * w.radius;
  if (!IsBike(b.spec.kind)) {
    b.Cylinder("Tyre", &node, b.pal.tyre, Vec3(0.0f), d, w.width, Axis::X);
    const float rimWidth = w.width + 0.012f;
    b.Cylinder("Rim", &node, b.pal.rim, Vec3(0.0f), d * 0.64f, rimWidth, Axis::X);
    for (int i = 0; i < 2; ++i)
      b.Box("Spoke" + std::to_string(i), &node, b.pal.trim, Vec3(0.0f),
            {rimWidth + 0.006f, 0.06f, d * 0.58f}, {90.0f * float(i), 0.0f, 0.0f});
    b.Cylinder("Hub", &node, b.pal.chrome, {outward * 0.005f, 0.0f, 0.0f}, d * 0.16f,
               rimWidth + 0.02f, Axis::X);
    return;
  }
  const float tube = 0.5f * w.width;
  b.Ring("Tyre", &node, b.pal.tyre, Vec3(0.0f), w.radius - tube, tube);
  const bool bicycle = b.spec.kind == VehicleKind::Bicycle;
  const float rim = w.radius - 2.0f * tube - (bicycle ? 0.01f : 0.0f);
  b.Ring("Rim", &node, b.pal.rim, Vec3(0.0f), rim, bicycle ? 0.012f : 0.02f);
  const int spokes = bicycle ? 8 : 5;
  for (int i = 0; i < spokes; ++i) {
    const float angle = 180.0f / float(spokes) * float(i) * (bicycle ? 1.0f : 2.0f);
    const Vec3 size = bicycle ? Vec3(0.006f, 0.006f, 2.0f * rim) : Vec3(0.05f, 0.05f, rim);
    const Vec3 at =
        bicycle ? Vec3(0.0f) : QuatFromEuler({angle, 0.0f, 0.0f}) * Vec3(0.0f, 0.0f, 0.5f * rim);
    b.Box("Spoke" + std::to_string(i), &node, b.pal.rim, at, size, {angle, 0.0f, 0.0f});
  }
  if (!bicycle) b.Cylinder("Disc", &node, b.pal.trim, Vec3(0.0f), 2.0f * rim, 0.03f, Axis::X);
  b.Cylinder("Hub", &node, b.pal.chrome, Vec3(0.0f), bicycle ? 0.05f : 0.12f,
             bicycle ? 0.1f : 0.12f, Axis::X);
}

// ---- Cars -----------------------------------------------------------------------------------

class CarBuilder {
 public:
  CarBuilder(ModelBuilder& b, VehicleModel& m)
      : b_(b), m_(m), sh_(b.spec.shape), w_(b.spec.wheels) {
    halfW_ = 0.5f * sh_.width;
    halfL_ = 0.5f * sh_.length;
    c_ = sh_.clearance;
    yMid_ = c_ + 0.62f * sh_.bodyHeight;
    yTop_ = c_ + sh_.bodyHeight;
    arch_ = w_.radius + 0.06f;
    yArch_ = std::min(2.0f * w_.radius + 0.06f, yTop_);
    cabinW_ = sh_.width * sh_.cabinWidth;
    cabinFront_ = sh_.cabinOffset + 0.5f * sh_.cabinLength;
    cabinRear_ = sh_.cabinOffset - 0.5f * sh_.cabinLength;
    roofTop_ = yTop_ + sh_.cabinHeight + 0.06f;
  }

  void Build() {
    m_.body = &b_.Node("Body", m_.root, Vec3(0.0f));
    Hull();
    Lights();
    m_.cabin = &b_.Node("Cabin", m_.root, Vec3(0.0f));
    if (sh_.Has(VehicleFeature::RollCage))
      Cage();
    else
      Glasshouse();
    Extras();
    if (b_.spec.kind == VehicleKind::Police) PoliceBar();
    Wheels();
  }

 private:
  bool Has(VehicleFeature f) const { return sh_.Has(f); }

  // A slab of the hull from y0 to y1 over [z0, z1], with the wheel openings cut out where the
  // wheels reach into it: over each opening the slab keeps its middle, between the tyres, and
  // a strip above the tyre.
  void HullLayer(const std::string& name, const MaterialPtr& mat, float x, float width, float y0,
                 float y1, float z0, float z1) {
    if (y1 - y0 < 0.005f || z1 - z0 < 0.005f) return;
    std::vector<std::pair<float, float>> cuts;
    if (yArch_ > y0)
      for (float axle : {w_.rearAxle, w_.frontAxle})
        cuts.push_back({std::max(axle - arch_, z0), std::min(axle + arch_, z1)});
    // The part of the slab between the tyres' inner faces.
    const float inner = std::min(x + 0.5f * width, 0.5f * (w_.track - w_.width) - 0.02f) -
                        std::max(x - 0.5f * width, -0.5f * (w_.track - w_.width) + 0.02f);
    float start = z0;
    int piece = 0;
    auto slab = [&](float a, float bEnd, float ya, float yb, float cx, float w) {
      if (bEnd - a > 0.01f && yb - ya > 0.005f && w > 0.01f)
        b_.Box(name + std::to_string(piece++), m_.body, mat,
               {cx, 0.5f * (ya + yb), 0.5f * (a + bEnd)}, {w, yb - ya, bEnd - a});
    };
    for (auto [cutStart, cutEnd] : cuts) {
      if (cutEnd <= cutStart) continue;
      slab(start, cutStart, y0, y1, x, width);
      slab(cutStart, cutEnd, std::max(yArch_, y0), y1, x, width);  // over the tyre
      if (yArch_ > y0 && inner > 0.01f) {
        const float lo = std::max(x - 0.5f * width, -0.5f * (w_.track - w_.width) + 0.02f);
        slab(cutStart, cutEnd, y0, std::min(yArch_, y1), lo + 0.5f * inner, inner);
      }
      start = cutEnd;
    }
    slab(start, z1, y0, y1, x, width);
  }

  void Hull() {
    const float tail = 0.12f;
    const float nose = std::min(sh_.noseLength, 0.45f * sh_.length);
    const float upperW = sh_.width - 0.08f;
    HullLayer("Lower", b_.pal.body, 0.0f, sh_.width, c_, yMid_, -halfL_, halfL_);
    const float upperRear = Has(VehicleFeature::Bed) ? cabinRear_ : -halfL_ + tail;
    HullLayer("Upper", b_.pal.body, 0.0f, upperW, yMid_, yTop_, upperRear, halfL_ - nose);
    if (nose > 0.01f)
      b_.Wedge("Nose", m_.body, b_.pal.body, {0.0f, 0.5f * (yMid_ + yTop_), halfL_ - 0.5f * nose},
               {upperW, yTop_ - yMid_, nose}, 180.0f);
    if (Has(VehicleFeature::Bed)) {
      Bed();
    } else {
      b_.Wedge("Tail", m_.body, b_.pal.body, {0.0f, 0.5f * (yMid_ + yTop_), -halfL_ + 0.5f * tail},
               {upperW, yTop_ - yMid_, tail});
    }
    // Bumpers, sills and the number plate.
    for (float side : {1.0f, -1.0f})
      b_.Box(side > 0 ? "BumperF" : "BumperR", m_.body, b_.pal.trim,
             {0.0f, c_ + 0.09f, side * (halfL_ - 0.03f)}, {sh_.width + 0.03f, 0.15f, 0.14f});
    const float sillLength = w_.frontAxle - w_.rearAxle - 2.0f * arch_ - 0.04f;
    if (sillLength > 0.1f)
      for (float side : {-1.0f, 1.0f})
        b_.Box(side < 0 ? "SillL" : "SillR", m_.body, b_.pal.trim,
               {side * (halfW_ + 0.01f), c_ + 0.04f, 0.5f * (w_.frontAxle + w_.rearAxle)},
               {0.03f, 0.08f, sillLength});
    b_.Box("Plate", m_.body, b_.pal.plate, {0.0f, 0.5f * (c_ + yMid_) + 0.02f, -halfL_ - 0.006f},
           {0.36f, 0.1f, 0.01f});
    b_.Box("Grille", m_.body, b_.pal.trim, {0.0f, yMid_ - 0.1f, halfL_ + 0.006f},
           {sh_.width * 0.42f, 0.13f, 0.012f});
    if (b_.spec.kind == VehicleKind::Police) {
      // Two-tone doors: the accent colour between the wheel openings.
      const float z0 = w_.rearAxle + arch_ + 0.05f, z1 = w_.frontAxle - arch_ - 0.05f;
      if (z1 > z0)
        for (float side : {-1.0f, 1.0f})
          b_.Box(side < 0 ? "DoorL" : "DoorR", m_.body, b_.pal.accent,
                 {side * (halfW_ + 0.006f), 0.5f * (c_ + 0.1f + yMid_), 0.5f * (z0 + z1)},
                 {0.012f, yMid_ - c_ - 0.1f, z1 - z0});
    }
  }

  // An open load bed behind the cabin: floor, sides and tailgate.
  void Bed() {
    const float wall = 0.07f, top = yTop_ + 0.04f;
    const float x = halfW_ - 0.04f - 0.5f * wall;
    for (float side : {-1.0f, 1.0f})
      HullLayer(side < 0 ? "BedSideL" : "BedSideR", b_.pal.body, side * x, wall, yMid_, top,
                -halfL_, cabinRear_);
    b_.Box("Tailgate", m_.body, b_.pal.body, {0.0f, 0.5f * (yMid_ + top), -halfL_ + 0.5f * wall},
           {sh_.width - 0.08f, top - yMid_, wall});
    b_.Box("BedFloor", m_.body, b_.pal.trim, {0.0f, yMid_ + 0.005f, 0.5f * (cabinRear_ - halfL_)},
           {2.0f * x - wall, 0.01f, cabinRear_ + halfL_ - wall});
  }

  void Lights() {
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * (halfW_ - 0.24f);
      m_.headlights.push_back(&b_.Box(side < 0 ? "HeadlightL" : "HeadlightR", m_.body,
                                      b_.pal.headlight, {x, yMid_ - 0.07f, halfL_ + 0.008f},
                                      {0.3f, 0.1f, 0.02f}));
      m_.tailLights.push_back(&b_.Box(side < 0 ? "TailLightL" : "TailLightR", m_.body,
                                      b_.pal.tailLight, {x, yMid_ - 0.06f, -halfL_ - 0.008f},
                                      {0.3f, 0.09f, 0.02f}));
    }
  }

  // Windscreen and rear window as glass ramps, side glass between them, pillars and a roof.
  void Glasshouse() {
    Object* cab = m_.cabin;
    const float h = sh_.cabinHeight, len = sh_.cabinLength;
    const float fl = len * sh_.frontRake, rl = len * sh_.rearRake;
    const float coreFront = cabinFront_ - fl, coreRear = cabinRear_ + rl;
    const float y = yTop_ + 0.5f * h;
    if (fl > 0.01f)
      b_.Wedge("Windscreen", cab, b_.pal.glass, {0.0f, y, cabinFront_ - 0.5f * fl},
               {cabinW_, h, fl}, 180.0f);
    if (rl > 0.01f)
      b_.Wedge("RearWindow", cab, b_.pal.glass, {0.0f, y, cabinRear_ + 0.5f * rl},
               {cabinW_, h, rl});
    b_.Box("SideGlass", cab, b_.pal.glass, {0.0f, y, 0.5f * (coreFront + coreRear)},
           {cabinW_, h, coreFront - coreRear});
    const float pillarW = cabinW_ + 0.02f;
    if (coreFront - coreRear > 0.45f) {  // a short canopy is all glass
      b_.Box("PillarA", cab, b_.pal.body, {0.0f, y, coreFront - 0.03f}, {pillarW, h, 0.06f});
      b_.Box("PillarC", cab, b_.pal.body, {0.0f, y, coreRear + 0.06f}, {pillarW, h, 0.12f});
    }
    if (coreFront - coreRear > 1.1f)
      b_.Box("PillarB", cab, b_.pal.body, {0.0f, y, 0.5f * (coreFront + coreRear) + 0.1f},
             {pillarW, h, 0.08f});
    b_.Box("Roof", cab, b_.pal.body, {0.0f, yTop_ + h + 0.03f, 0.5f * (coreFront + coreRear)},
           {cabinW_ - 0.02f, 0.06f, coreFront - coreRear + 0.12f});
    for (float side : {-1.0f, 1.0f})
      b_.Box(side < 0 ? "MirrorL" : "MirrorR", cab, b_.pal.body,
             {side * (0.5f * cabinW_ + 0.09f), yTop_ + 0.1f, coreFront + 0.05f},
             {0.14f, 0.08f, 0.06f});
  }

  // An open tub: seats, a steering wheel and a tube cage (accent colour) instead of glass.
  void Cage() {
    Object* cab = m_.cabin;
    const float h = sh_.cabinHeight, t = 0.07f;
    const float x = 0.5f * cabinW_ - 0.04f;
    const float zf = cabinFront_, zr = cabinRear_ + 0.1f;
    const float top = yTop_ + h;
    const float rake = sh_.cabinLength * sh_.frontRake;
    for (float side : {-1.0f, 1.0f}) {
      const char* s = side < 0 ? "L" : "R";
      b_.Tube(std::string("CagePostF") + s, cab, b_.pal.accent, {side * x, yTop_, zf},
              {side * x * 0.92f, top, zf - rake}, t);
      b_.Tube(std::string("CagePostR") + s, cab, b_.pal.accent, {side * x, yTop_, zr},
              {side * x * 0.92f, top, zr}, t);
      b_.Tube(std::string("CageRail") + s, cab, b_.pal.accent, {side * x * 0.92f, top, zf - rake},
              {side * x * 0.92f, top, zr}, t);
      b_.Box(std::string("Seat") + s, cab, b_.pal.interior,
             {side * 0.28f, yTop_ + 0.05f, zr + 0.35f}, {0.42f, 0.12f, 0.45f});
      b_.Box(std::string("SeatBack") + s, cab, b_.pal.interior,
             {side * 0.28f, yTop_ + 0.3f, zr + 0.12f}, {0.42f, 0.5f, 0.1f}, {-10.0f, 0.0f, 0.0f});
    }
    b_.Tube("CageHoopF", cab, b_.pal.accent, {-x * 0.92f, top, zf - rake},
            {x * 0.92f, top, zf - rake}, t);
    b_.Tube("CageHoopR", cab, b_.pal.accent, {-x * 0.92f, top, zr}, {x * 0.92f, top, zr}, t);
    b_.Tube("CageCross", cab, b_.pal.accent, {-x * 0.92f, top, zr}, {x * 0.92f, yTop_, zr}, t);
    b_.Cylinder("SteeringWheel", cab, b_.pal.interior, {-0.28f, yTop_ + 0.32f, zf - 0.45f}, 0.34f,
                0.04f, Axis::Z);
  }

  void Extras() {
    Object* body = m_.body;
    const float hoodFront = halfL_ - std::min(sh_.noseLength, 0.45f * sh_.length);
    if (Has(VehicleFeature::Stripes)) {
      const float roofZ = 0.5f * (cabinFront_ - sh_.cabinLength * sh_.frontRake + cabinRear_ +
                                  sh_.cabinLength * sh_.rearRake);
      const float roofLen = sh_.cabinLength * (1.0f - sh_.frontRake - sh_.rearRake);
      for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.13f;
        const std::string s = side < 0 ? "L" : "R";
        b_.Box("StripeHood" + s, body, b_.pal.accent,
               {x, yTop_ + 0.003f, 0.5f * (hoodFront + cabinFront_)},
               {0.14f, 0.006f, hoodFront - cabinFront_});
        b_.Bar("StripeNose" + s, body, b_.pal.accent, {x, yMid_ + 0.004f, halfL_},
               {x, yTop_ + 0.004f, hoodFront}, 0.14f, 0.006f);
        if (!Has(VehicleFeature::RollCage))
          b_.Box("StripeRoof" + s, m_.cabin, b_.pal.accent,
                 {x, yTop_ + sh_.cabinHeight + 0.063f, roofZ}, {0.14f, 0.006f, roofLen + 0.1f});
        if (!Has(VehicleFeature::Bed) && cabinRear_ + halfL_ > 0.3f)
          b_.Box("StripeBoot" + s, body, b_.pal.accent,
                 {x, yTop_ + 0.003f, 0.5f * (cabinRear_ - halfL_ + 0.12f)},
                 {0.14f, 0.006f, cabinRear_ + halfL_ - 0.12f});
      }
    }
    if (Has(VehicleFeature::HoodScoop)) {
      const float z = 0.5f * (hoodFront + cabinFront_);
      b_.Wedge("HoodScoop", body, b_.pal.body, {0.0f, yTop_ + 0.05f, z}, {0.5f, 0.1f, 0.55f},
               180.0f);
      b_.Box("HoodScoopMouth", body, b_.pal.trim, {0.0f, yTop_ + 0.05f, z + 0.28f},
             {0.42f, 0.08f, 0.02f});
    }
    if (Has(VehicleFeature::Spoiler))
      b_.Box("Spoiler", body, b_.pal.accent, {0.0f, yTop_ + 0.04f, -halfL_ + 0.16f},
             {sh_.width - 0.22f, 0.05f, 0.2f}, {-10.0f, 0.0f, 0.0f});
    if (Has(VehicleFeature::Wing)) {
      const float z = -halfL_ + 0.28f, y = yTop_ + 0.3f;
      for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "L" : "R";
        b_.Bar("WingPost" + s, body, b_.pal.trim, {side * (halfW_ - 0.38f), yTop_, z + 0.05f},
               {side * (halfW_ - 0.38f), y, z - 0.02f}, 0.05f, 0.12f, kForward);
        b_.Box("WingPlate" + s, body, b_.pal.trim, {side * (halfW_ - 0.06f), y + 0.02f, z},
               {0.03f, 0.18f, 0.42f});
      }
      b_.Box("Wing", body, b_.pal.accent, {0.0f, y, z}, {sh_.width - 0.12f, 0.05f, 0.38f},
             {-8.0f, 0.0f, 0.0f});
    }
    if (Has(VehicleFeature::RoofLights) && !Has(VehicleFeature::RollCage)) {
      const float z = cabinFront_ - sh_.cabinLength * sh_.frontRake - 0.02f;
      b_.Box("LightPod", m_.cabin, b_.pal.trim, {0.0f, roofTop_ + 0.04f, z},
             {cabinW_ * 0.75f, 0.1f, 0.12f});
      for (int i = 0; i < 4; ++i) {
        const float x = (float(i) - 1.5f) * cabinW_ * 0.18f;
        m_.headlights.push_back(&b_.Cylinder("RoofLight" + std::to_string(i), m_.cabin,
                                             b_.pal.headlight, {x, roofTop_ + 0.04f, z + 0.065f},
                                             0.1f, 0.02f, Axis::Z));
      }
    }
    if (Has(VehicleFeature::BullBar)) {
      const float z = halfL_ + 0.14f, x = std::min(0.45f, halfW_ - 0.2f);
      for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "L" : "R";
        b_.Tube("BullPost" + s, body, b_.pal.trim, {side * x, c_ + 0.02f, z},
                {side * x, yMid_ + 0.12f, z - 0.04f}, 0.06f);
        b_.Tube("BullMount" + s, body, b_.pal.trim, {side * x, c_ + 0.12f, z},
                {side * x, c_ + 0.12f, halfL_}, 0.05f);
      }
      b_.Tube("BullBarTop", body, b_.pal.trim, {-x - 0.03f, yMid_ + 0.1f, z - 0.04f},
              {x + 0.03f, yMid_ + 0.1f, z - 0.04f}, 0.06f);
      b_.Tube("BullBarLow", body, b_.pal.trim, {-x, c_ + 0.2f, z - 0.01f},
              {x, c_ + 0.2f, z - 0.01f}, 0.05f);
    }
    for (int i = 0; i < 4; ++i) {
      const Vec3 wc = w_.Center(i);
      const float side = wc.x < 0 ? -1.0f : 1.0f;
      const std::string n = std::to_string(i);
      if (Has(VehicleFeature::FenderFlares)) {
        const float inner = halfW_ - 0.08f;
        const float outer = std::max(std::abs(wc.x) + 0.5f * w_.width + 0.05f, halfW_ + 0.08f);
        b_.Box("Flare" + n, body, b_.pal.body,
               {side * 0.5f * (inner + outer), yArch_ + 0.02f, wc.z},
               {outer - inner, 0.07f, 2.0f * arch_ + 0.1f});
      }
      if (Has(VehicleFeature::MudFlaps))
        b_.Box("MudFlap" + n, body, b_.pal.trim, {wc.x, 0.17f, wc.z - w_.radius - 0.06f},
               {w_.width, 0.22f, 0.02f});
    }
    if (Has(VehicleFeature::Exhausts))
      for (float side : {-1.0f, 1.0f})
        b_.Cylinder(side < 0 ? "ExhaustL" : "ExhaustR", body, b_.pal.chrome,
                    {side * std::min(0.42f, halfW_ - 0.3f), c_ + 0.06f, -halfL_ - 0.05f}, 0.09f,
                    0.26f, Axis::Z);
    if (Has(VehicleFeature::SideIntakes)) {
      const float z = w_.rearAxle + arch_ + 0.3f;
      for (float side : {-1.0f, 1.0f})
        b_.Wedge(side < 0 ? "IntakeL" : "IntakeR", body, b_.pal.trim,
                 {side * (halfW_ + 0.004f), 0.5f * (c_ + yMid_) + 0.03f, z}, {0.02f, 0.18f, 0.5f},
                 180.0f);
    }
  }

  // The roof light bar: a red and a blue half, each with a point light above it that
  // PoliceLights1 flashes.
  void PoliceBar() {
    const float z = sh_.cabinOffset + 0.5f * sh_.cabinLength * (sh_.rearRake - sh_.frontRake);
    Object& bar = b_.Node("LightBar", m_.cabin, {0.0f, roofTop_, z});
    m_.lightBar = &bar;
    const float w = cabinW_ * 0.8f;
    b_.Box("Base", &bar, b_.pal.trim, {0.0f, 0.03f, 0.0f}, {w, 0.06f, 0.24f});
    const float lamp = 0.5f * w - 0.04f;
    for (float side : {-1.0f, 1.0f}) {
      const bool red = side < 0;  // red on the left, as seen from the driver's seat
      const MaterialPtr& mat = red ? b_.pal.redLamp : b_.pal.blueLamp;
      const std::string s = red ? "Red" : "Blue";
      b_.Box(s + "LampOuter", &bar, mat,
             {side * (0.5f * w - 0.5f * lamp * 0.5f - 0.02f), 0.1f, 0.0f},
             {lamp * 0.5f, 0.1f, 0.2f});
      b_.Box(s + "LampInner", &bar, mat, {side * (0.25f * lamp), 0.1f, 0.0f},
             {lamp * 0.45f, 0.1f, 0.2f});
      Object& lightObject = b_.Node(s + "Light", &bar, {side * 0.5f * lamp, 0.35f, 0.0f});
      Light& light = lightObject.AddComponent<Light>(
          LightType::Point, red ? Vec4(1.0f, 0.1f, 0.05f, 1.0f) : Vec4(0.1f, 0.3f, 1.0f, 1.0f),
          3.0f);
      light.range = 6.0f;
      (red ? m_.redLights : m_.blueLights).push_back(&light);
    }
    PoliceLights1& lights = bar.AddComponent<PoliceLights1>();
    lights.RedLights = m_.redLights;
    lights.BlueLights = m_.blueLights;
    m_.policeLights = &lights;
  }

  void Wheels() {
    static constexpr const char* kNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
      Object& node = b_.Node(kNames[i], m_.root, w_.Center(i));
      BuildWheel(b_, node, i % 2 == 0 ? -1.0f : 1.0f);
      m_.wheels.push_back(&node);
    }
  }

  ModelBuilder& b_;
  VehicleModel& m_;
  const VehicleShape& sh_;
  const WheelLayout& w_;
  float halfW_, halfL_, c_, yMid_, yTop_, arch_, yArch_, cabinW_, cabinFront_, cabinRear_, roofTop_;
};

// ---- Bikes ----------------------------------------------------------------------------------

// Where the rider's hands and feet go, in the model frame.
struct RiderTargets {
  Vec3 hip{0.0f};                   // middle of the hips, on the saddle
  Vec3 shoulder{0.0f};              // middle of the shoulders
  Object* parentOfHands = nullptr;  // the fork
  Pose forkPose;
  Vec3 leftGrip{0.0f}, rightGrip{0.0f};
  Object* leftFootParent = nullptr;
  Object* rightFootParent = nullptr;
  Pose leftFootParentPose, rightFootParentPose;
  Vec3 leftFoot{0.0f}, rightFoot{0.0f};
};

class BikeBuilder {
 public:
  BikeBuilder(ModelBuilder& b, VehicleModel& m) : b_(b), m_(m), w_(b.spec.wheels) {}

  void Build() {
    m_.body = &b_.Node("Body", m_.root, Vec3(0.0f));
    RiderTargets t;
    if (b_.spec.kind == VehicleKind::Bicycle)
      Bicycle(t);
    else
      Motorbike(t);
    Rider(t);
  }

 private:
  Vec3 Front() const { return {0.0f, w_.radius, w_.frontAxle}; }
  Vec3 Rear() const { return {0.0f, w_.radius, w_.rearAxle}; }

  // The steering pivot above the front axle: it carries the front wheel and the handlebar.
  Object& Fork(Vec3 headTop, Vec3 headBottom, float forkGap, const MaterialPtr& forkMat,
               float barHeight, float barHalfWidth, Pose& pose) {
    pose.position = headTop;
    Object& fork = b_.Node("Fork", m_.root, headTop);
    m_.fork = &fork;
    const Vec3 axle = pose.ToLocal(Front());
    const Vec3 bottom = pose.ToLocal(headBottom);
    for (float side : {-1.0f, 1.0f})
      b_.Tube(side < 0 ? "ForkL" : "ForkR", &fork, forkMat, bottom + Vec3(side * forkGap, 0, 0),
              axle + Vec3(side * forkGap, 0, 0), 0.035f);
    b_.Tube("ForkCrown", &fork, forkMat, bottom + Vec3(-forkGap, 0, 0),
            bottom + Vec3(forkGap, 0, 0), 0.04f);
    const Vec3 bar{0.0f, barHeight - headTop.y, -0.06f};
    b_.Tube("Stem", &fork, b_.pal.trim, Vec3(0.0f), bar, 0.04f);
    b_.Tube("Handlebar", &fork, b_.pal.trim, bar - Vec3(barHalfWidth, 0, 0),
            bar + Vec3(barHalfWidth, 0, 0), 0.03f);
    for (float side : {-1.0f, 1.0f})
      b_.Cylinder(side < 0 ? "GripL" : "GripR", &fork, b_.pal.tyre,
                  bar + Vec3(side * (barHalfWidth - 0.05f), 0, 0), 0.04f, 0.11f, Axis::X);
    Object& wheel = b_.Node("WheelFront", &fork, axle);
    BuildWheel(b_, wheel, 0.0f);
    m_.wheels.push_back(&wheel);
    return fork;
  }

  void RearWheel() {
    Object& wheel = b_.Node("WheelRear", m_.root, Rear());
    BuildWheel(b_, wheel, 0.0f);
    m_.wheels.push_back(&wheel);
  }

  void Bicycle(RiderTargets& t) {
    Object* frame = m_.body;
    const MaterialPtr& tube = b_.pal.body;
    const float seat = b_.spec.shape.seatHeight;
    const Vec3 bb{0.0f, w_.radius * 0.85f, -0.04f};
    const Vec3 seatTop{0.0f, seat - 0.1f, w_.rearAxle * 0.42f};
    const Vec3 headTop{0.0f, seat - 0.04f, w_.frontAxle - 0.2f};
    const Vec3 headBottom{0.0f, seat - 0.24f, w_.frontAxle - 0.15f};
    b_.Tube("SeatTube", frame, tube, bb, seatTop, 0.045f);
    b_.Tube("TopTube", frame, tube, seatTop, headTop, 0.04f);
    b_.Tube("DownTube", frame, tube, bb, headBottom, 0.05f);
    b_.Tube("HeadTube", frame, tube, headBottom, headTop, 0.055f);
    for (float side : {-1.0f, 1.0f}) {
      const std::string s = side < 0 ? "L" : "R";
      const Vec3 drop = Rear() + Vec3(side * 0.055f, 0, 0);
      b_.Tube("ChainStay" + s, frame, tube, bb + Vec3(side * 0.03f, 0, 0), drop, 0.025f);
      b_.Tube("SeatStay" + s, frame, tube, seatTop + Vec3(side * 0.02f, 0, 0), drop, 0.022f);
    }
    b_.Tube("SeatPost", frame, b_.pal.chrome, seatTop, {0.0f, seat - 0.03f, seatTop.z - 0.03f},
            0.03f);
    b_.Box("Saddle", frame, b_.pal.trim, {0.0f, seat - 0.01f, seatTop.z - 0.01f},
           {0.13f, 0.05f, 0.26f});
    m_.tailLights.push_back(&b_.Box("Reflector", frame, b_.pal.tailLight,
                                    {0.0f, seat - 0.2f, seatTop.z - 0.045f},
                                    {0.05f, 0.07f, 0.02f}));
    b_.Tube("Chain", frame, b_.pal.trim, bb + Vec3(0.075f, 0.0f, 0.0f), Rear() + Vec3(0.075f, 0, 0),
            0.015f);
    b_.Cylinder("Sprocket", frame, b_.pal.rim, Rear() + Vec3(0.07f, 0, 0), 0.1f, 0.012f, Axis::X);

    Pose forkPose;
    Object& fork = Fork(headTop, headBottom, 0.05f, b_.pal.chrome, seat + 0.06f, 0.28f, forkPose);
    m_.headlights.push_back(&b_.Cylinder("Lamp", &fork, b_.pal.headlight,
                                         forkPose.ToLocal(headTop) + Vec3(0.0f, -0.02f, 0.06f),
                                         0.06f, 0.04f, Axis::Z));
    RearWheel();

    // The crank: arms forward and back, so one foot is forward and one back at rest. The
    // right pedal is mounted turned half round about y: the crank's own turn and the pedal's
    // counter-turn about their local x axes then leave both pedals level.
    Object& crank = b_.Node("Crank", frame, bb);
    m_.crank = &crank;
    const float arm = 0.17f;
    b_.Cylinder("Chainring", &crank, b_.pal.rim, {0.07f, 0.0f, 0.0f}, 0.2f, 0.012f, Axis::X);
    b_.Bar("CrankArmR", &crank, b_.pal.chrome, {0.09f, 0.0f, 0.0f}, {0.09f, 0.0f, arm}, 0.02f,
           0.035f);
    b_.Bar("CrankArmL", &crank, b_.pal.chrome, {-0.09f, 0.0f, 0.0f}, {-0.09f, 0.0f, -arm}, 0.02f,
           0.035f);
    Object& right = b_.Node("PedalR", &crank, {0.14f, 0.0f, arm}, QuatFromEuler({0, 180, 0}));
    Object& left = b_.Node("PedalL", &crank, {-0.14f, 0.0f, -arm});
    for (Object* p : {&right, &left})
      b_.Box("Plate", p, b_.pal.trim, Vec3(0.0f), {0.09f, 0.025f, 0.1f});
    m_.pedalRight = &right;
    m_.pedalLeft = &left;
    Padel& padel = crank.AddComponent<Padel>();
    padel.pedalLeft = &left;
    padel.pedalRight = &right;
    m_.padel = &padel;

    t.hip = {0.0f, seat + 0.06f, seatTop.z - 0.03f};
    t.shoulder = {0.0f, seat + 0.5f, seatTop.z + 0.42f};
    t.parentOfHands = &fork;
    t.forkPose = forkPose;
    const Vec3 bar{0.0f, seat + 0.06f, headTop.z - 0.06f};
    t.leftGrip = bar + Vec3(-0.23f, 0, 0);
    t.rightGrip = bar + Vec3(0.23f, 0, 0);
    // Feet sit on the pedals (targets under the pedals, level with the bike).
    t.leftFootParent = &left;
    t.rightFootParent = &right;
    t.leftFootParentPose = {bb + Vec3(-0.14f, 0.0f, -arm), Quat(1, 0, 0, 0)};
    t.rightFootParentPose = {bb + Vec3(0.14f, 0.0f, arm), QuatFromEuler({0, 180, 0})};
    t.leftFoot = t.leftFootParentPose.position + Vec3(0, 0.03f, 0);
    t.rightFoot = t.rightFootParentPose.position + Vec3(0, 0.03f, 0);
  }

  void Motorbike(RiderTargets& t) {
    Object* frame = m_.body;
    const float seat = b_.spec.shape.seatHeight;
    const float f = w_.frontAxle, r = w_.rearAxle;
    const Vec3 headTop{0.0f, seat + 0.12f, f - 0.3f};
    const Vec3 headBottom{0.0f, seat - 0.22f, f - 0.2f};
    // Engine, tank, seat and tail.
    b_.Box("Engine", frame, b_.pal.trim, {0.0f, w_.radius + 0.05f, 0.02f}, {0.36f, 0.36f, 0.48f});
    b_.Cylinder("Cylinder", frame, b_.pal.chrome, {0.0f, w_.radius + 0.27f, 0.16f}, 0.22f, 0.3f,
                Axis::X);
    b_.Tube("FrameSpar", frame, b_.pal.trim, headTop + Vec3(0, -0.05f, 0),
            {0.0f, seat - 0.12f, -0.2f}, 0.08f);
    b_.Box("Tank", frame, b_.pal.body, {0.0f, seat - 0.02f, 0.18f}, {0.34f, 0.22f, 0.5f},
           {-8.0f, 0.0f, 0.0f});
    b_.Box("TankStripe", frame, b_.pal.accent, {0.0f, seat + 0.094f, 0.18f}, {0.1f, 0.01f, 0.48f},
           {-8.0f, 0.0f, 0.0f});
    b_.Box("Seat", frame, b_.pal.tyre, {0.0f, seat - 0.03f, -0.3f}, {0.28f, 0.08f, 0.5f});
    b_.Wedge("Tail", frame, b_.pal.body, {0.0f, seat - 0.02f, r + 0.12f}, {0.24f, 0.16f, 0.4f},
             180.0f);
    m_.tailLights.push_back(&b_.Box("TailLight", frame, b_.pal.tailLight,
                                    {0.0f, seat - 0.03f, r - 0.085f}, {0.14f, 0.05f, 0.02f}));
    for (float side : {-1.0f, 1.0f}) {
      const std::string s = side < 0 ? "L" : "R";
      b_.Tube("Swingarm" + s, frame, b_.pal.trim, {side * 0.12f, w_.radius + 0.02f, -0.18f},
              Rear() + Vec3(side * 0.1f, 0, 0), 0.05f);
      b_.Box("FootPeg" + s, frame, b_.pal.chrome, {side * 0.2f, w_.radius + 0.04f, -0.18f},
             {0.1f, 0.025f, 0.04f});
    }
    b_.Tube("ExhaustPipe", frame, b_.pal.chrome, {0.14f, w_.radius - 0.02f, 0.12f},
            {0.2f, w_.radius + 0.06f, r + 0.15f}, 0.07f);
    b_.Cylinder("Muffler", frame, b_.pal.chrome, {0.2f, w_.radius + 0.09f, r + 0.2f}, 0.11f, 0.36f,
                Axis::Z);
    b_.Box("RearFender", frame, b_.pal.body, {0.0f, 2.0f * w_.radius + 0.03f, r + 0.05f},
           {w_.width + 0.04f, 0.03f, 0.5f}, {12.0f, 0.0f, 0.0f});

    Pose forkPose;
    Object& fork = Fork(headTop, headBottom, 0.09f, b_.pal.chrome, seat + 0.2f, 0.32f, forkPose);
    const Vec3 local = forkPose.ToLocal(Front());
    b_.Box("FrontFender", &fork, b_.pal.body, local + Vec3(0.0f, w_.radius + 0.05f, 0.0f),
           {w_.width + 0.05f, 0.03f, 0.42f});
    const Vec3 lamp = forkPose.ToLocal({0.0f, seat - 0.05f, f - 0.12f});
    if (b_.spec.shape.Has(VehicleFeature::Fairing)) {
      b_.Wedge("Fairing", &fork, b_.pal.body, lamp + Vec3(0.0f, 0.08f, -0.08f),
               {0.42f, 0.36f, 0.3f}, 180.0f);
      b_.Box("Screen", &fork, b_.pal.glass, lamp + Vec3(0.0f, 0.3f, -0.14f), {0.34f, 0.2f, 0.02f},
             {-35.0f, 0.0f, 0.0f});
    }
    m_.headlights.push_back(&b_.Cylinder("Headlight", &fork, b_.pal.headlight,
                                         lamp + Vec3(0, 0, 0.07f), 0.16f, 0.03f, Axis::Z));
    RearWheel();

    t.hip = {0.0f, seat + 0.05f, -0.32f};
    t.shoulder = {0.0f, seat + 0.5f, 0.0f};
    t.parentOfHands = &fork;
    t.forkPose = forkPose;
    const Vec3 bar{0.0f, seat + 0.2f, headTop.z - 0.06f};
    t.leftGrip = bar + Vec3(-0.27f, 0, 0);
    t.rightGrip = bar + Vec3(0.27f, 0, 0);
    t.leftFootParent = frame;
    t.rightFootParent = frame;
    t.leftFoot = {-0.2f, w_.radius + 0.07f, -0.16f};
    t.rightFoot = {0.2f, w_.radius + 0.07f, -0.16f};
  }

  // One limb: joint nodes upper -> lower -> end placed on the solved pose towards `target`,
  // each bone drawn along its node's +z; the end node is turned like the bike, as its target.
  void Limb(IkGoal goal, const std::string& prefix, bool arm, Object* parent,
            const Pose& parentPose, Vec3 root, float l1, float l2, Vec3 target, Vec3 bend,
            float thickness) {
    const TwoBoneIk::Pose solved = TwoBoneIk::Solve(root, l1, l2, target, bend);
    const Pose upper{root, LookRotation(solved.mid - root, kUp)};
    const Pose lower{solved.mid, LookRotation(solved.end - solved.mid, kUp)};
    const Pose end{solved.end, Quat(1, 0, 0, 0)};
    Object& u = b_.NodeAt(prefix + (arm ? "UpperArm" : "UpperLeg"), parent, parentPose, upper);
    Object& l = b_.NodeAt(prefix + (arm ? "LowerArm" : "LowerLeg"), &u, upper, lower);
    Object& e = b_.NodeAt(prefix + (arm ? "Hand" : "Foot"), &l, lower, end);
    const MaterialPtr& cloth = b_.pal.rider;
    b_.Box("Bone", &u, cloth, {0.0f, 0.0f, 0.5f * l1}, {thickness, thickness, l1 + 0.02f});
    b_.Box("Bone", &l, arm ? cloth : b_.pal.trim, {0.0f, 0.0f, 0.5f * l2},
           {thickness * 0.85f, thickness * 0.85f, l2});
    if (arm)
      b_.Box("Glove", &e, b_.pal.trim, Vec3(0.0f), {0.07f, 0.08f, 0.1f});
    else
      b_.Box("Shoe", &e, b_.pal.trim, {0.0f, -0.02f, 0.05f}, {0.1f, 0.08f, 0.24f});
    // The knee or elbow bends towards this point.
    Object& hint = b_.Node(prefix + (arm ? "ElbowHint" : "KneeHint"), m_.rider,
                           riderPose_.ToLocal(solved.mid + bend));
    m_.limbs[size_t(goal)] = {&u, &l, &e, &hint};
  }

  // The rider: hips on the saddle, a leaning torso with the head, arms to the grips and legs
  // to the pedals or pegs; IkAnimator and Biker keep the hands and feet on their targets.
  void Rider(const RiderTargets& t) {
    riderPose_ = {t.hip, Quat(1, 0, 0, 0)};
    Object& rider = b_.Node("Rider", m_.root, t.hip);
    m_.rider = &rider;
    const Pose hips{t.hip, Quat(1, 0, 0, 0)};
    b_.Box("Hips", &rider, b_.pal.trim, {0.0f, 0.02f, 0.0f}, {0.32f, 0.16f, 0.24f});
    const Vec3 spineDir = t.shoulder - t.hip;
    const Pose spine{t.hip, LookRotation(spineDir, -kForward)};
    Object& torso = b_.NodeAt("Spine", &rider, hips, spine);
    const float spineLen = glm::length(spineDir);
    b_.Box("Torso", &torso, b_.pal.rider, {0.0f, 0.0f, 0.5f * spineLen}, {0.38f, 0.22f, spineLen});
    const Pose head{t.shoulder + Vec3(0.0f, 0.16f, 0.06f), Quat(1, 0, 0, 0)};
    Object& headNode = b_.NodeAt("Head", &torso, spine, head);
    b_.Cylinder("Neck", &headNode, b_.pal.skin, {0.0f, -0.1f, -0.02f}, 0.1f, 0.1f, Axis::Y);
    b_.Sphere("Helmet", &headNode, b_.pal.accent, Vec3(0.0f), {0.27f, 0.27f, 0.3f});
    b_.Box("Visor", &headNode, b_.pal.glass, {0.0f, -0.01f, 0.13f}, {0.2f, 0.09f, 0.05f});

    auto target = [&](const std::string& name, Object* parent, const Pose& parentPose, Vec3 p) {
      return &b_.NodeAt(name, parent, parentPose, {p, Quat(1, 0, 0, 0)});
    };
    m_.leftHandTarget = target("LeftHandIK", t.parentOfHands, t.forkPose, t.leftGrip);
    m_.rightHandTarget = target("RightHandIK", t.parentOfHands, t.forkPose, t.rightGrip);
    const Pose bodyPose{};
    m_.leftFootTarget =
        target("LeftFootIK", t.leftFootParent,
               t.leftFootParent == m_.body ? bodyPose : t.leftFootParentPose, t.leftFoot);
    m_.rightFootTarget =
        target("RightFootIK", t.rightFootParent,
               t.rightFootParent == m_.body ? bodyPose : t.rightFootParentPose, t.rightFoot);

    const Vec3 down{0.0f, -1.0f, 0.0f};
    for (float side : {-1.0f, 1.0f}) {
      const bool left = side < 0;
      const std::string prefix = left ? "Left" : "Right";
      const Vec3 shoulder = t.shoulder + Vec3(side * 0.2f, -0.04f, 0.0f);
      Limb(left ? IkGoal::LeftHand : IkGoal::RightHand, prefix, true, &torso, spine, shoulder, 0.3f,
           0.3f, left ? t.leftGrip : t.rightGrip, down * 0.3f + Vec3(side * 0.25f, 0, -0.1f),
           0.09f);
      const Vec3 hip = t.hip + Vec3(side * 0.1f, 0.0f, 0.0f);
      Limb(left ? IkGoal::LeftFoot : IkGoal::RightFoot, prefix, false, &rider, hips, hip, 0.46f,
           0.46f, left ? t.leftFoot : t.rightFoot, Vec3(side * 0.08f, 0.2f, 0.6f), 0.12f);
    }

    IkAnimator& animator = rider.AddComponent<IkAnimator>();
    animator.limbs = m_.limbs;
    Biker& biker = rider.AddComponent<Biker>();
    biker.leftHandkIK = m_.leftHandTarget;
    biker.rightHandkIK = m_.rightHandTarget;
    biker.leftFootIK = m_.leftFootTarget;
    biker.rightFootIK = m_.rightFootTarget;
    m_.riderAnimator = &animator;
    m_.biker = &biker;
  }

  ModelBuilder& b_;
  VehicleModel& m_;
  const WheelLayout& w_;
  Pose riderPose_;
};

// ---- Thumbnails -----------------------------------------------------------------------------

// Where the thumbnail camera stands: looking along `view`, back just far enough that every
// point of `points` lies inside `fill` of the picture, with the outline centred in it (the
// target shifts across the view until its extremes balance; the fov is narrow, so a few
// rounds settle it).
struct ThumbnailFraming {
  Vec3 eye{0.0f};
  float nearest = 0.0f;  // depth of the nearest and farthest point from the eye, metres
  float farthest = 0.0f;
};

ThumbnailFraming FrameThumbnail(const std::vector<Vec3>& points, Quat view, float fovDegrees,
                                float aspect, float fill) {
  const Vec3 right = view * kRight, up = view * kUp, forward = view * kForward;
  const float tanV = std::tan(0.5f * fovDegrees * kDegToRad) * std::clamp(fill, 0.1f, 1.0f);
  const float tanH = tanV * aspect;
  Vec3 middle(0.0f);
  for (Vec3 p : points) middle += p;
  middle /= float(points.size());
  Vec3 target = middle;
  float distance = 0.0f;
  for (int round = 0; round < 4; ++round) {
    distance = 0.0f;
    for (Vec3 p : points) {
      const Vec3 d = p - target;
      const float z = glm::dot(d, forward);
      distance = std::max({distance, std::abs(glm::dot(d, right)) / tanH - z,
                           std::abs(glm::dot(d, up)) / tanV - z});
    }
    Vec2 lo(FLT_MAX), hi(-FLT_MAX);
    for (Vec3 p : points) {
      const Vec3 d = p - target;
      const float depth = std::max(glm::dot(d, forward) + distance, 1e-3f);
      const Vec2 s{glm::dot(d, right) / depth, glm::dot(d, up) / depth};
      lo = glm::min(lo, s);
      hi = glm::max(hi, s);
    }
    const Vec2 off = 0.5f * (lo + hi) * distance;
    target += right * off.x + up * off.y;
  }
  ThumbnailFraming out;
  out.eye = target - forward * distance;
  out.nearest = FLT_MAX;
  out.farthest = 0.0f;
  for (Vec3 p : points) {
    const float depth = glm::dot(p - out.eye, forward);
    out.nearest = std::min(out.nearest, depth);
    out.farthest = std::max(out.farthest, depth);
  }
  return out;
}

// Removes the thumbnail studio once its camera has drawn: the first late-frame pass comes
// before the first render, so at the second the picture is in the texture.
class ThumbnailStudio : public Behaviour {
 public:
  Camera* camera = nullptr;

  void LateUpdate() override {
    if (++lateFrames_ < 2) return;
    if (camera) camera->SetEnabled(false);
    GetObject().Destroy();
  }

 private:
  int lateFrames_ = 0;
};

}  // namespace

VehicleModel BuildVehicleModel(Scene& scene, Object* parent, const VehicleSpec& spec) {
  VehicleModel model;
  ModelBuilder builder(scene, spec, model);
  model.root = &builder.Node("Model", parent, Vec3(0.0f));
  if (IsBike(spec.kind))
    BikeBuilder(builder, model).Build();
  else
    CarBuilder(builder, model).Build();
  return model;
}

TexturePtr RenderVehicleThumbnail(Scene& scene, const VehicleSpec& spec,
                                  const ThumbnailOptions& options) {
  Renderer* renderer = scene.GetEngine().Service<Renderer>();
  if (!renderer || renderer->Backend().Name() == "null") return nullptr;
  TexturePtr texture =
      Texture::CreateRenderTarget(options.width, options.height, "Thumbnail/" + spec.name);
  if (!texture) return nullptr;  // the size was refused, with an error line

  Scene::BuildScope scope(scene);
  Object& studio = scene.CreateObject("ThumbnailStudio/" + spec.name);
  studio.GetTransform().SetPosition(options.studio);
  const VehicleModel model = BuildVehicleModel(scene, &studio, spec);
  // Nothing in the shot should move: the rider keeps its built pose, the lights stay lit.
  if (model.policeLights) model.policeLights->SetEnabled(false);
  if (model.riderAnimator) model.riderAnimator->SetEnabled(false);

  std::vector<MeshRenderer*> renderers;
  studio.GetComponentsInChildren(renderers, true);
  // Framed on the parts' vertices: a box around a wheel reaches past its tyre.
  std::vector<Vec3> points;
  for (const MeshRenderer* r : renderers) {
    if (!r->GetMesh()) continue;
    const Mat4& toWorld = r->GetTransform().LocalToWorld();
    for (Vec3 v : r->GetMesh()->Vertices()) points.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
  }
  if (points.empty()) points.push_back(options.studio);
  Object& cameraObject = scene.CreateObject("Camera", &studio);
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.fieldOfView = 30.0f;
  camera.targetTexture = texture;
  camera.clearFlags = CameraClear::SolidColor;
  camera.backgroundColor = options.background;
  const Quat view = QuatFromEuler({options.pitch, 180.0f + options.yaw, 0.0f});
  const ThumbnailFraming framing = FrameThumbnail(
      points, view, camera.fieldOfView, float(options.width) / float(options.height), options.fill);
  cameraObject.GetTransform().SetPosition(framing.eye);
  cameraObject.GetTransform().SetRotation(view);
  camera.nearClip = std::max(0.05f, framing.nearest - 0.5f);
  camera.farClip = framing.farthest + 0.5f;
  studio.AddComponent<ThumbnailStudio>().camera = &camera;
  return texture;
}

}  // namespace sr
