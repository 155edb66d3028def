/*
 * Holds a mesh's vertex arrays and triangle indices on the CPU. Each setter replaces one whole
 * array and reports the edit through Changed, without comparing it with the others, so they can be
 * filled in any order. Validate checks that they fit together and keeps its verdict for as long as
 * version_ stays the same.
 */
#include "engine/render/mesh.h"

#include <atomic>

#include "engine/core/log.h"

namespace sr {
namespace {

std::atomic<uint64_t> gNextMeshId{1};

// Copies the data, so the caller's may go afterwards; src must not view dst itself.
template <class T>
void Assign(std::vector<T>& dst, std::span<const T> src) {
  dst.assign(src.begin(), src.end());
}

}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(gNextMeshId++) {}

Mesh::~Mesh() = default;

void Mesh::Clear() {
  positions_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  uvs_.clear();
  indices_.clear();
  bounds_ = Bounds{};
  Changed();
}

void Mesh::SetVertices(std::span<const Vec3> positions) {
  Assign(positions_, positions);
  // Starts afresh, so the box can also shrink; without positions it stays the default Bounds.
  bounds_ = Bounds{};
  for (Vec3 p : positions_) bounds_.Encapsulate(p);
  Changed();
}

void Mesh::SetNormals(std::span<const Vec3> normals) {
  Assign(normals_, normals);
  Changed();
}

void Mesh::SetTangents(std::span<const Vec4> tangents) {
  Assign(tangents_, tangents);
  Changed();
}

void Mesh::SetColors(std::span<const Vec4> colors) {
  Assign(colors_, colors);
  Changed();
}

void Mesh::SetUvs(std::span<const Vec2> uvs) {
  Assign(uvs_, uvs);
  Changed();
}

void Mesh::SetTriangles(std::span<const uint32_t> indices) {
  Assign(indices_, indices);
  Changed();
}

// Needs positions and indices first. Triangles sharing an index are smoothed together; vertices
// repeated at one position keep a hard edge.
void Mesh::RecalculateNormals() {
  normals_.assign(positions_.size(), Vec3(0.0f));
  size_t n = positions_.size();
  // One or two left-over indices are skipped: 7 indices make two triangles.
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    // Unnormalised: larger triangles weigh more.
    Vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    normals_[a] += face;
    normals_[b] += face;
    normals_[c] += face;
  }
  for (Vec3& v : normals_) {
    float len = glm::length(v);
    // Unused vertices and faces that cancel out sum to about zero; they get kUp instead of a
    // division by zero.
    v = len > 1e-12f ? v / len : kUp;
  }
  Changed();
}

bool Mesh::Validate() const {
  if (validatedVersion_ == version_) return valid_;
  // Noted before the checks, so a bad mesh too logs once per version, not at each call.
  validatedVersion_ = version_;
  size_t n = positions_.size();
  struct Optional {
    const char* what;
    size_t size;
  };
  const Optional optional[] = {{"normals", normals_.size()},
                               {"tangents", tangents_.size()},
                               {"colours", colors_.size()},
                               {"texture coordinates", uvs_.size()}};
  for (const Optional& o : optional) {
    // An empty array means the mesh lacks that attribute, which is allowed.
    if (o.size != 0 && o.size != n) {
      Log::Error("Mesh \"{}\": {} {} for {} vertices; not drawn", name_, o.size, o.what, n);
      return valid_ = false;
    }
  }
  if (indices_.size() % 3 != 0) {
    Log::Error("Mesh \"{}\": {} indices is not a whole number of triangles; not drawn", name_,
               indices_.size());
    return valid_ = false;
  }
  for (size_t i = 0; i < indices_.size(); ++i) {
    if (indices_[i] >= n) {
      Log::Error("Mesh \"{}\": index {} at position {} is past the {} vertices; not drawn", name_,
                 indices_[i], i, n);
      return valid_ = false;
    }
  }
  return valid_ = true;
}

}  // namespace sr
