/*
 * Turns a collider's geometry and world scale into a Bullet shape, along with a volume, hull face
 * planes or mesh arrays where the kind has them. EnsureShape is the cached way in: it returns at
 * once while the stored shape still fits, and otherwise has BuildShape fill a temporary result and
 * moves that into the collider's state. BuildShape picks a maker by geometry kind, and failures
 * travel back as false with a text that EnsureShape logs.
 */
#include "engine/physics/internal/shape_builder.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core_util.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

constexpr float kMargin = 0.04f;
// Floor for box half extents and radii, so a zero size still gives a shape with some thickness.
constexpr float kMinExtent = 0.001f;

std::unique_ptr<btCollisionShape> MakeBox(Vec3 halfExtents) {
  halfExtents = glm::max(halfExtents, Vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(ToBt(halfExtents));
  // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
  float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  // Half extents (0.5, 0.01, 0.5) give min(0.04, 0.005) = 0.005.
  box->setMargin(std::min(kMargin, 0.5f * smallest));
  return box;
}

// `cylinder` is the length between the cap centres, not the full height; Bullet's plain capsule
// stands along Y.
std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float cylinder, int axis) {
  switch (axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
}

bool MakeConvex(const std::vector<Vec3>& points, Vec3 scale, BuiltShape& out, std::string& error) {
  if (points.size() < 4) {
    error = fmt::format("a convex hull needs at least 4 points, got {}", points.size());
    return false;
  }
  Vec3 lo(1e30f), hi(-1e30f);
  auto hull = std::make_unique<btConvexHullShape>();
  for (Vec3 p : points) {
    Vec3 s = p * scale;
    // False puts off the bounds update, which then runs once after the loop instead of per point.
    hull->addPoint(ToBt(s), false);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  hull->recalcLocalAabb();
  hull->optimizeConvexHull();
  // Four or more points can still be coplanar or coincide; a closed solid has at least 4 faces.
  if (!hull->initializePolyhedralFeatures() || !hull->getConvexPolyhedron() ||
      hull->getConvexPolyhedron()->m_faces.size() < 4) {
    error = "the convex hull points do not span a volume";
    return false;
  }
  const btConvexPolyhedron& poly = *hull->getConvexPolyhedron();
  float margin = hull->getMargin();
  out.planes.clear();
  for (int i = 0; i < poly.m_faces.size(); ++i) {
    const btFace& f = poly.m_faces[i];
    // n·x + d = 0 with outward n; the margin pushes the surface out.
    out.planes.emplace_back(f.m_plane[0], f.m_plane[1], f.m_plane[2], f.m_plane[3] - margin);
  }
  Vec3 size = hi - lo;
  // Volume of the box around the scaled points, an upper bound on the hull's own.
  out.volume = size.x * size.y * size.z;
  out.shape = std::move(hull);
  return true;
}

bool MakeMesh(const TriangleMeshPtr& mesh, Vec3 scale, BuiltShape& out, std::string& error) {
  if (!mesh || mesh->indices.size() < 3 || mesh->indices.size() % 3 != 0) {
    error = "the triangle mesh has no triangles (or an index count not a multiple of 3)";
    return false;
  }
  // Bullet reads through these indices unchecked. Passing this loop also proves there is at least
  // one vertex, which `vertices[0]` below relies on.
  for (uint32_t i : mesh->indices) {
    if (i >= mesh->vertices.size()) {
      error = fmt::format("triangle index {} is past the {} vertices", i, mesh->vertices.size());
      return false;
    }
  }
  static_assert(sizeof(Vec3) == 3 * sizeof(btScalar), "vertices are packed floats");
  static_assert(sizeof(uint32_t) == sizeof(int));
  // Bullet reads the vertex and index arrays in place, so the mesh pointer is stored with the
  // shape.
  out.meshKeep = mesh;
  out.meshData = std::make_unique<btTriangleIndexVertexArray>(
      int(mesh->indices.size() / 3),
      reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())), 3 * int(sizeof(int)),
      int(mesh->vertices.size()), const_cast<btScalar*>(&mesh->vertices[0].x), int(sizeof(Vec3)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(out.meshData.get(), true);
  if (scale != Vec3(1.0f)) shape->setLocalScaling(ToBt(scale));
  out.shape = std::move(shape);
  return true;
}

}  // namespace

bool BuildShape(const ColliderGeometry& g, Vec3 scale, BuiltShape& out, std::string& error) {
  scale = glm::abs(scale);
  out = BuiltShape();
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      Vec3 half = 0.5f * g.size * scale;
      out.volume = 8.0f * half.x * half.y * half.z;
      out.shape = MakeBox(half);
      return true;
    }
    case ColliderGeometry::Kind::Sphere: {
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) becomes
      // 1.
      float r = std::max(g.radius * std::max({scale.x, scale.y, scale.z}), kMinExtent);
      out.volume = 4.0f / 3.0f * kPi * r * r * r;
      out.shape = std::make_unique<btSphereShape>(r);
      return true;
    }
    case ColliderGeometry::Kind::Capsule: {
      int a = std::clamp(g.axis, 0, 2);
      float along = scale[a];
      float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
      float r = std::max(g.radius * across, kMinExtent);
      // Height includes both caps: height 2, radius 0.5, axis 1 at scale (1, 2, 1) gives 4 - 1 =
      // 3. A capsule shorter than its two caps becomes a sphere.
      float cylinder = std::max(g.height * along - 2.0f * r, 0.0f);
      out.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
      out.shape = MakeCapsule(r, cylinder, a);
      return true;
    }
    case ColliderGeometry::Kind::Convex:
      if (!g.points) {
        error = "the convex collider has no points";
        return false;
      }
      return MakeConvex(*g.points, scale, out, error);
    case ColliderGeometry::Kind::Mesh:
      return MakeMesh(g.mesh, scale, out, error);
  }
  error = "unknown collider shape";
  return false;
}

bool EnsureShape(Collider& c, Vec3 scale) {
  ColliderState& st = c.State();
  if (st.shape && !st.geometryDirty && !ScaleDiffers(scale, st.shapeScale)) return true;
  BuiltShape built;
  std::string error;
  if (!BuildShape(c.Geometry(), scale, built, error)) {
    // One line per run of failures; the next successful build arms it again.
    if (!st.warnedShape)
      Log::Error("Collider on \"{}\": {}; it takes no part in physics", c.GetObject().Path(),
                 error);
    st.warnedShape = true;
    st.shape.reset();
    st.geometryDirty = false;
    return false;
  }
  st.warnedShape = false;
  // The old shape goes first, because a mesh shape points into meshData, which points into
  // meshKeep's arrays.
  st.shape = std::move(built.shape);
  st.meshData = std::move(built.meshData);
  st.meshKeep = std::move(built.meshKeep);
  st.planes = std::move(built.planes);
  // Lets code that is handed only the Bullet shape get back to its collider.
  st.shape->setUserPointer(&c);
  st.shapeScale = scale;
  st.geometryDirty = false;
  return true;
}

}  // namespace sr
