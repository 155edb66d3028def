#include "vehicles/skidmarks1.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "vehicles/wheel_skidmarks1.h"

namespace sr {
namespace {

constexpr int32_t kDefaultMaxMarks = 1024;

// A unit vector, or zero for a near-zero one: two sections at the same point give a strip of
// no width there rather than NaN edges.
Vec3 SafeNormalize(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0.0f);
}

}  // namespace

MaterialPtr Skidmarks1::DefaultMaterial() {
  MaterialPtr m = Material::Create("Skidmarks", {1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit,
                                   BlendMode::AlphaBlend);
  m->vertexColors = true;
  return m;
}

void Skidmarks1::OnCreate() {
  if (maxMarks < 1) {
    Log::Error("Skidmarks1 on \"{}\": maxMarks {} is not positive; using {}", GetObject().Path(),
               maxMarks, kDefaultMaxMarks);
    maxMarks = kDefaultMaxMarks;
  }
  skidmarks.assign(size_t(maxMarks), markSection{});

  MeshRenderer* renderer = GetObject().GetComponent<MeshRenderer>();
  if (renderer && renderer->GetMesh()) {
    mesh_ = renderer->GetMesh();
  } else {
    mesh_ = std::make_shared<Mesh>("Skidmarks");
    if (renderer) renderer->SetMesh(mesh_);
  }
  if (renderer && !renderer->GetMaterial()) renderer->SetMaterial(DefaultMaterial());
  if (!renderer)
    Log::Error("Skidmarks1 on \"{}\": no MeshRenderer on its object; skid marks will not be drawn",
               GetObject().Path());
  mesh_->SetDynamic(true);

  // Size every buffer, ours and the mesh's, for the largest mesh the ring can make, so no
  // rebuild ever allocates (the mesh keeps its capacity through Clear()). Texture coordinates
  // and triangles repeat the same pattern quad after quad: made once here, a rebuild passes
  // the first 4n and 6n of them.
  const size_t quads = skidmarks.size();
  lastSlot_.assign(quads, 0);
  vertices_.resize(4 * quads);
  normals_.resize(4 * quads);
  tangents_.resize(4 * quads);
  colors_.resize(4 * quads);
  uvs_.resize(4 * quads);
  triangles_.resize(6 * quads);
  for (size_t q = 0; q < quads; ++q) {
    const uint32_t v = uint32_t(4 * q);
    uvs_[4 * q] = Vec2(0.0f, 0.0f);
    uvs_[4 * q + 1] = Vec2(1.0f, 0.0f);
    uvs_[4 * q + 2] = Vec2(0.0f, 1.0f);
    uvs_[4 * q + 3] = Vec2(1.0f, 1.0f);
    const uint32_t tri[6] = {v, v + 2, v + 1, v + 2, v + 3, v + 1};
    std::copy(tri, tri + 6, triangles_.begin() + std::ptrdiff_t(6 * q));
  }
  mesh_->SetVertices(vertices_);
  mesh_->SetNormals(normals_);
  mesh_->SetTangents(tangents_);
  mesh_->SetTriangles(triangles_);
  mesh_->SetColors(colors_);
  mesh_->SetUvs(uvs_);
  mesh_->Clear();
}

void Skidmarks1::Start() {
  Transform& t = GetTransform();
  if (t.Position() != Vec3(0.0f)) t.SetPosition(Vec3(0.0f));
}

int32_t Skidmarks1::SlotOf(int32_t runningNumber, int32_t newestSlot) const {
  // Counting back from the newest section avoids a division for a section still in the ring.
  const int32_t ring = int32_t(skidmarks.size());
  const int32_t back = numMarks - runningNumber;  // 1 for the section just before
  if (back > ring) return runningNumber % ring;
  const int32_t slot = newestSlot - back;
  return slot < 0 ? slot + ring : slot;
}

int32_t Skidmarks1::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int32_t lastIndex) {
  intensity = std::min(intensity, 1.0f);
  if (!(intensity >= 0.0f)) return -1;  // negative (or NaN): nothing added, the strip ends
  if (skidmarks.empty()) return -1;     // not created yet
  if (lastIndex < -1 || lastIndex >= numMarks) {
    // Not a running number we handed out: start a new strip instead of reading outside.
    assert(false && "AddSkidMark: lastIndex was not returned by this manager");
    lastIndex = -1;
  }

  const int32_t slot = nextSlot_;
  nextSlot_ = nextSlot_ + 1 == int32_t(skidmarks.size()) ? 0 : nextSlot_ + 1;
  markSection& section = skidmarks[size_t(slot)];
  section.pos = pos + normal * groundOffset;
  section.normal = normal;
  section.intensity = intensity;
  section.lastIndex = lastIndex;

  if (lastIndex != -1) {
    lastSlot_[size_t(slot)] = SlotOf(lastIndex, slot);
    markSection& last = skidmarks[size_t(lastSlot_[size_t(slot)])];
    const Vec3 d = SafeNormalize(glm::cross(section.pos - last.pos, normal));
    const Vec3 half = d * markWidth * 0.5f;
    section.posl = section.pos + half;
    section.posr = section.pos - half;
    section.tangent = Vec4(d, 1.0f);
    if (last.lastIndex == -1) {
      // The strip's first section gets its edges only now, around the new section's point:
      // the first quad of a strip has zero length.
      last.tangent = section.tangent;
      last.posl = section.posl;
      last.posr = section.posr;
    }
  }

  updated = true;
  return numMarks++;
}

bool Skidmarks1::IsSegment(const markSection& section) const {
  // Its predecessor is still in the ring: the ring holds running numbers from
  // numMarks - ring size up to numMarks - 1.
  return section.lastIndex != -1 && section.lastIndex >= numMarks - int32_t(skidmarks.size());
}

void Skidmarks1::PlaceEmitters() {
  std::vector<WheelCollider*> wheels;
  // Inactive vehicles count too: the gameplay scene activates its chosen vehicle later.
  GetScene().FindComponents(wheels, true);
  for (WheelCollider* wheel : wheels) {
    Object& o = wheel->GetObject();
    if (!o.GetComponent<WheelSkidmarks1>()) o.AddComponent<WheelSkidmarks1>();
  }
  skidmake = true;
}

void Skidmarks1::LateUpdate() {
  if (!skidmake) PlaceEmitters();
  if (!updated) return;
  RebuildMesh();
}

template <class T, class Edge>
std::span<const T> Skidmarks1::FillQuads(std::vector<T>& out, size_t segments, Edge edge) const {
  const markSection* ring = skidmarks.data();
  const int32_t filled = std::min(numMarks, int32_t(skidmarks.size()));
  T* __restrict o = out.data();
  for (int32_t j = 0; j < filled; ++j) {
    const markSection& curr = ring[j];
    if (!IsSegment(curr)) continue;
    const markSection& last = ring[lastSlot_[size_t(j)]];
    edge(last, curr, o);
    o += 4;
  }
  return std::span<const T>(out.data(), 4 * segments);
}

void Skidmarks1::RebuildMesh() {
  updated = false;
  if (!mesh_) return;
  mesh_->Clear();

  const int32_t filled = std::min(numMarks, int32_t(skidmarks.size()));
  size_t segments = 0;
  for (int32_t j = 0; j < filled; ++j) segments += IsSegment(skidmarks[size_t(j)]) ? 1 : 0;

  // Exactly 4n vertices and 6n indices. One attribute at a time, each handed to the mesh
  // straight after it is filled, so its buffer is still in cache when the mesh copies it.
  mesh_->SetVertices(
      FillQuads(vertices_, segments, [](const markSection& last, const markSection& curr, Vec3* v) {
        v[0] = last.posl;
        v[1] = last.posr;
        v[2] = curr.posl;
        v[3] = curr.posr;
      }));
  mesh_->SetNormals(
      FillQuads(normals_, segments, [](const markSection& last, const markSection& curr, Vec3* n) {
        n[0] = last.normal;
        n[1] = last.normal;
        n[2] = curr.normal;
        n[3] = curr.normal;
      }));
  mesh_->SetTangents(
      FillQuads(tangents_, segments, [](const markSection& last, const markSection& curr, Vec4* t) {
        t[0] = last.tangent;
        t[1] = last.tangent;
        t[2] = curr.tangent;
        t[3] = curr.tangent;
      }));
  mesh_->SetTriangles(std::span<const uint32_t>(triangles_.data(), 6 * segments));
  mesh_->SetColors(
      FillQuads(colors_, segments, [](const markSection& last, const markSection& curr, Vec4* c) {
        // Made in registers and stored whole: a chained c[0] = c[1] = ... reads c[1] back
        // before its parts have left the store buffer, which stalls.
        const Vec4 lastColor(0.0f, 0.0f, 0.0f, last.intensity);
        const Vec4 currColor(0.0f, 0.0f, 0.0f, curr.intensity);
        c[0] = lastColor;
        c[1] = lastColor;
        c[2] = currColor;
        c[3] = currColor;
      }));
  mesh_->SetUvs(std::span<const Vec2>(uvs_.data(), 4 * segments));
}

}  // namespace sr
