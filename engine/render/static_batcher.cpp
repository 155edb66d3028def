/*
 * Bakes static mesh renderers into a few world-space meshes. Build() records the full list of
 * pieces, sorts the usable ones by a grouping key and writes one merged mesh for each run of equal
 * keys. Stale() later compares a list with that record to tell whether the merge still fits.
 */
#include "engine/render/static_batcher.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <tuple>

#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

namespace sr {

// Pieces are compared position by position, so the same ones in another order count as changed.
// Transforms, materials, layers and shadow settings are not compared: a change in those alone
// returns false.
bool StaticBatcher::Stale(std::span<MeshRenderer* const> pieces) const {
  if (pieces.size() != sources_.size()) return true;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Mesh* mesh = pieces[i]->GetMesh().get();
    if (pieces[i] != sources_[i].renderer || mesh != sources_[i].mesh ||
        (mesh && mesh->Version() != sources_[i].version))
      return true;
  }
  return false;
}

void StaticBatcher::Build(std::span<MeshRenderer* const> pieces, float cellSize) {
  batches_.clear();
  sources_.clear();
  // Pieces that cannot be merged are recorded too, since Stale() compares the size and positions
  // of the whole list.
  for (const MeshRenderer* r : pieces) {
    const Mesh* mesh = r->GetMesh().get();
    sources_.push_back({r, mesh, mesh ? mesh->Version() : 0});
  }

  struct Entry {
    uint64_t material;
    int layer;
    bool cast;
    int64_t cellX, cellZ;
    MeshRenderer* renderer;
  };
  std::vector<Entry> entries;
  entries.reserve(pieces.size());
  // With a size of zero or less, the huge cell splits ordinary levels only at x = 0 and z = 0.
  float cell = cellSize > 0.0f ? cellSize : 1e9f;
  for (MeshRenderer* r : pieces) {
    if (!r->GetMesh() || !r->GetMaterial() || !r->GetMesh()->Validate()) continue;
    Vec3 c = r->WorldBounds().Center();
    // A piece goes whole into the cell of its bounds' centre, so a batch can reach past its cell.
    // Rounding down matters below zero: with 128 m cells, x = -10 gives cell -1 and x = 10 gives
    // cell 0, where a plain cast would give 0 for both.
    entries.push_back({r->GetMaterial()->Id(), r->GetObject().Layer(), r->castShadows,
                       int64_t(std::floor(c.x / cell)), int64_t(std::floor(c.z / cell)), r});
  }
  auto key = [](const Entry& e) {
    return std::make_tuple(e.material, e.layer, e.cast, e.cellX, e.cellZ);
  };
  // Sorting puts equal keys side by side, which the run search below depends on; being stable, it
  // keeps pieces of one key in list order.
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const Entry& a, const Entry& b) { return key(a) < key(b); });

  std::vector<Vec3> positions, normals;
  std::vector<Vec4> colors;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;
  for (size_t begin = 0; begin < entries.size();) {
    size_t end = begin;
    while (end < entries.size() && key(entries[end]) == key(entries[begin])) ++end;
    positions.clear();
    normals.clear();
    colors.clear();
    uvs.clear();
    indices.clear();
    // A merged mesh keeps only the arrays some piece has (the backend fills in white and
    // (0, 0) for missing ones), and no tangents: no shader reads them.
    bool anyColors = false, anyUvs = false;
    for (size_t i = begin; i < end; ++i) {
      const Mesh& m = *entries[i].renderer->GetMesh();
      anyColors |= !m.Colors().empty();
      anyUvs |= !m.Uvs().empty();
    }
    Bounds bounds;
    for (size_t i = begin; i < end; ++i) {
      const MeshRenderer& r = *entries[i].renderer;
      const Mesh& m = *r.GetMesh();
      const Mat4& model = r.GetTransform().LocalToWorld();
      // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
      glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
      bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
      // Each piece's indices count from its own first vertex: after a piece of 24 vertices, the
      // next one's index 0 becomes 24.
      uint32_t base = uint32_t(positions.size());
      size_t n = m.Vertices().size();
      for (size_t v = 0; v < n; ++v) {
        Vec3 p = Vec3(model * Vec4(m.Vertices()[v], 1.0f));
        positions.push_back(p);
        bounds.Encapsulate(p);
        Vec3 nrm = m.Normals().empty() ? kUp : m.Normals()[v];
        Vec3 wn = normalMatrix * nrm;
        float len = glm::length(wn);
        // A normal that collapses to almost no length becomes up instead of being divided by zero.
        normals.push_back(len > 1e-12f ? wn / len : kUp);
        // Filling in for pieces without the array keeps it as long as `positions`, one entry per
        // vertex.
        if (anyColors) colors.push_back(m.Colors().empty() ? Vec4(1.0f) : m.Colors()[v]);
        if (anyUvs) uvs.push_back(m.Uvs().empty() ? Vec2(0.0f) : m.Uvs()[v]);
      }
      std::span<const uint32_t> tri = m.Triangles();
      // One or two indices left over after the last full triangle are dropped.
      for (size_t k = 0; k + 2 < tri.size(); k += 3) {
        // A mirroring transform turns the winding over; swap to keep fronts in front.
        indices.push_back(base + tri[k]);
        indices.push_back(base + tri[mirrored ? k + 2 : k + 1]);
        indices.push_back(base + tri[mirrored ? k + 1 : k + 2]);
      }
    }
    const MeshRenderer& first = *entries[begin].renderer;
    auto mesh = std::make_shared<Mesh>(first.GetMaterial()->Name() + " static batch");
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetColors(colors);
    mesh->SetUvs(uvs);
    mesh->SetTriangles(indices);
    StaticBatch b;
    b.mesh = std::move(mesh);
    b.material = first.GetMaterial();
    b.centre = bounds.Center();
    b.radius = glm::length(bounds.Extents());
    b.layer = entries[begin].layer;
    b.castShadows = entries[begin].cast;
    b.pieces = int(end - begin);
    batches_.push_back(std::move(b));
    begin = end;
  }
}

}  // namespace sr
