#pragma once
// What every part of a vehicle model is made with: the model's materials (Palette), unit axes,
// poses in the model frame, and ModelBuilder, which makes the nodes and the pieces. Every
// visible piece but the bikes' tyre rings is a scaled unit mesh shared by the whole model, so
// runs of one mesh and material draw instanced.

#include <string>

#include "content/vehicle_catalog.h"
#include "content/vehicle_models.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace sr {
class Object;
class Scene;
}  // namespace sr

namespace sr::vehicle_parts {

struct Palette {
  MaterialPtr body, accent, trim, glass, rim, tyre, chrome, interior;
  MaterialPtr headlight, tailLight, plate;
  MaterialPtr rider, skin, redLamp, blueLamp;
};

Palette MakePalette(const VehicleSpec& s);

enum class Axis { X, Y, Z };

/// Turns a unit cylinder (axis along y) onto `axis`.
Quat AxisRotation(Axis axis);

// A pose in the model's frame, for parts whose parents are turned (rider bones, fork).
struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 ToLocal(Vec3 p) const { return glm::inverse(rotation) * (p - position); }
  Quat ToLocal(Quat q) const { return glm::inverse(rotation) * q; }
};

// Makes objects for one model (see the top of this file).
class ModelBuilder {
 public:
  ModelBuilder(Scene& scene, const VehicleSpec& spec, VehicleModel& out);

  Object& Node(const std::string& name, Object* parent, Vec3 position,
               Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));
  // A node placed by its pose in the model frame under a parent whose model pose is known.
  Object& NodeAt(const std::string& name, Object* parent, const Pose& parentPose, const Pose& pose);

  /// A box of `size` centred at `center`, turned by Euler degrees.
  Object& Box(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center, Vec3 size,
              Vec3 euler = Vec3(0.0f));
  /// A ramp in the box of `size` rising towards +z (yaw 180: towards -z).
  Object& Wedge(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center,
                Vec3 size, float yaw = 0.0f);
  Object& Cylinder(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center,
                   float diameter, float length, Axis axis);
  /// A ring of `radius` (to the middle of its tube) round the x axis.
  Object& Ring(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center,
               float radius, float tube);
  Object& Sphere(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 center,
                 Vec3 size);
  /// A box from `a` to `b` with a `width` x `thickness` cross-section, its thickness as near
  /// `up` as the direction allows.
  Object& Bar(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 a, Vec3 b,
              float width, float thickness, Vec3 up = kUp);
  Object& Tube(const std::string& name, Object* parent, const MaterialPtr& m, Vec3 a, Vec3 b,
               float thickness);

  const VehicleSpec& spec;
  Palette pal;

 private:
  Object& Piece(const std::string& name, Object* parent, const MeshPtr& mesh, const MaterialPtr& m,
                Vec3 center, Quat rotation, Vec3 size);

  Scene& scene_;
  VehicleModel& out_;
  MeshPtr box_, wedge_, cylinder_, sphere_;
};

}  // namespace sr::vehicle_parts
