/*
 * Supplies the materials and basic pieces that vehicle models are put together from. The shape
 * helpers turn their arguments into a centre, a rotation and a size, and Piece makes the scene
 * object, scales a mesh to that size and counts the renderer. Positions are local to the parent,
 * except in NodeAt, which converts from the frame its two poses share. Most shapes reuse meshes
 * fetched once by the constructor.
 */
#include "content/vehicle_model_builder.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace sr::vehicle_parts {

// Paint colours come from the spec, while chrome, lamps, skin and the like are fixed. The
// vehicle's name prefixes each material name, as in "Vehicle/Body".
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

// The cylinder mesh stands along y, so these turns lay it along x or z. Which end points forward
// does not matter for a symmetric cylinder.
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

// The cylinder and sphere have a radius of 0.5, hence a diameter of 1, so the scale given to Piece
// is directly their size in metres.
ModelBuilder::ModelBuilder(Scene& scene, const VehicleSpec& spec, VehicleModel& out)
    : spec(spec),
      pal(MakePalette(spec)),
      scene_(scene),
      out_(out),
      box_(Primitives::Box()),
      wedge_(Primitives::Wedge()),
      cylinder_(Primitives::Cylinder(0.5f, 1.0f, 14)),
      sphere_(Primitives::Sphere(0.5f, 12, 8)) {}

Object& ModelBuilder::Node(const std::string& name, Object* parent, Vec3 position, Quat rotation) {
  Object& o = scene_.CreateObject(name, parent);
  o.GetTransform().SetLocalPosition(position);
  o.GetTransform().SetLocalRotation(rotation);
  return o;
}

// parentPose must be the parent's actual pose in the same frame as pose; otherwise the node ends
// up displaced by the difference.
Object& ModelBuilder::NodeAt(const std::string& name, Object* parent, const Pose& parentPose,
                             const Pose& pose) {
  return Node(name, parent, parentPose.ToLocal(pose.position), parentPose.ToLocal(pose.rotation));
}

Object& ModelBuilder::Box(const std::string& name, Object* parent, const MaterialPtr& m,
                          Vec3 center, Vec3 size, Vec3 euler) {
  return Piece(name, parent, box_, m, center, QuatFromEuler(euler), size);
}

Object& ModelBuilder::Wedge(const std::string& name, Object* parent, const MaterialPtr& m,
                            Vec3 center, Vec3 size, float yaw) {
  return Piece(name, parent, wedge_, m, center, QuatFromEuler({0.0f, yaw, 0.0f}), size);
}

Object& ModelBuilder::Cylinder(const std::string& name, Object* parent, const MaterialPtr& m,
                               Vec3 center, float diameter, float length, Axis axis) {
  return Piece(name, parent, cylinder_, m, center, AxisRotation(axis),
               {diameter, length, diameter});
}

Object& ModelBuilder::Ring(const std::string& name, Object* parent, const MaterialPtr& m,
                           Vec3 center, float radius, float tube) {
  // Radius and tube thickness are built into the mesh and the scale stays 1, because scaling one
  // shared torus would change both together.
  MeshPtr mesh = Primitives::Torus(radius, tube, 20, 8);
  return Piece(name, parent, mesh, m, center, QuatFromEuler({0.0f, 90.0f, 0.0f}), Vec3(1.0f));
}

Object& ModelBuilder::Sphere(const std::string& name, Object* parent, const MaterialPtr& m,
                             Vec3 center, Vec3 size) {
  return Piece(name, parent, sphere_, m, center, Quat(1.0f, 0.0f, 0.0f, 0.0f), size);
}

Object& ModelBuilder::Bar(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 a,
                          Vec3 b, float width, float thickness, Vec3 up) {
  const Vec3 d = b - a;
  // Coinciding end points have no direction, and normalising a zero vector would give NaN, so the
  // bar falls back to kForward with zero length.
  const Vec3 dir = glm::length(d) > 1e-6f ? glm::normalize(d) : kForward;
  // A direction within about 11 degrees of the up axis leaves the roll poorly defined. A bar from
  // (0, 0.2, 0) to (0, 0.7, 0) with up along y has a dot product of 1, so it takes kForward as up
  // instead.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.98f) up = kForward;
  return Piece(name, parent, box_, m, 0.5f * (a + b), LookRotation(dir, up),
               {width, thickness, glm::length(d)});
}

// A tube is a bar with a square section, not a round one; Cylinder gives round parts.
Object& ModelBuilder::Tube(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 a,
                           Vec3 b, float thickness) {
  return Bar(name, parent, m, a, b, thickness, thickness);
}

// The mesh is scaled about its own origin, so center is the middle of the finished part only for
// meshes centred there.
Object& ModelBuilder::Piece(const std::string& name, Object* parent, const MeshPtr& mesh,
                            const MaterialPtr& m, Vec3 center, Quat rotation, Vec3 size) {
  Object& o = Node(name, parent, center, rotation);
  o.GetTransform().SetLocalScale(size);
  o.AddComponent<MeshRenderer>(mesh, m);
  ++out_.meshRenderers;
  return o;
}

}  // namespace sr::vehicle_parts
