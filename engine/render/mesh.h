#pragma once
// Triangle mesh data: positions, normals, tangents, colours, texture coordinates and triangle
// indices, as separate arrays. Procedural primitives fill it once; dynamic meshes (skid marks)
// are cleared and refilled; the backend uploads it again whenever Version() changes.
//
// Front faces wind clockwise seen from the front in our left-handed frame (x right, y up,
// z forward), which is: cross(b - a, c - a) points out of the front face.
// Array lengths may disagree while a mesh is being refilled; it is checked when drawn
// (Validate): a mesh whose arrays disagree or whose indices point past the vertices is skipped
// with one error line per change.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"
#include "engine/render/gpu_resource.h"

namespace sr {

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh");
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::string& Name() const { return name_; }
  /// Unique for the process run; orders draws.
  uint64_t Id() const { return id_; }
  /// Grows on every change of the data.
  uint64_t Version() const { return version_; }

  /// Empties every array (keeps their capacity, so refilling allocates nothing).
  void Clear();
  void SetVertices(std::span<const Vec3> positions);
  void SetNormals(std::span<const Vec3> normals);
  /// Tangents (x, y, z, handedness); kept for completeness, the shaders do not read them.
  void SetTangents(std::span<const Vec4> tangents);
  /// Per-vertex colours; materials with vertexColors multiply them in (alpha as opacity).
  void SetColors(std::span<const Vec4> colors);
  void SetUvs(std::span<const Vec2> uvs);
  /// Three indices per triangle.
  void SetTriangles(std::span<const uint32_t> indices);

  std::span<const Vec3> Vertices() const { return positions_; }
  std::span<const Vec3> Normals() const { return normals_; }
  std::span<const Vec4> Tangents() const { return tangents_; }
  std::span<const Vec4> Colors() const { return colors_; }
  std::span<const Vec2> Uvs() const { return uvs_; }
  std::span<const uint32_t> Triangles() const { return indices_; }
  int VertexCount() const { return int(positions_.size()); }
  int IndexCount() const { return int(indices_.size()); }

  /// Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  /// Box around the vertices; SetVertices keeps it current.
  const Bounds& LocalBounds() const { return bounds_; }

  /// True when the mesh can be drawn: optional arrays empty or as long as the vertices, whole
  /// triangles, every index in range. Logs once per version when not.
  bool Validate() const;

  /// Marks the mesh as changing often (the backend picks a streaming buffer).
  void SetDynamic(bool dynamic) { dynamic_ = dynamic; }
  bool Dynamic() const { return dynamic_; }

  /// The backend's copy (null until first drawn).
  GpuResource* Gpu() const { return gpu_.get(); }
  void SetGpu(std::unique_ptr<GpuResource> gpu) const { gpu_ = std::move(gpu); }

 private:
  void Changed() { ++version_; }

  std::string name_;
  uint64_t id_;
  uint64_t version_ = 1;
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Vec4> tangents_;
  std::vector<Vec4> colors_;
  std::vector<Vec2> uvs_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  bool dynamic_ = false;
  mutable uint64_t validatedVersion_ = 0;
  mutable bool valid_ = false;
  mutable std::unique_ptr<GpuResource> gpu_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace sr
