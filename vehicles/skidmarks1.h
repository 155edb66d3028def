#pragma once
// The scene's skid-mark manager: a fixed ring of mark sections drawn as one mesh of quads,
// rebuilt in the late-frame pass of any frame in which a section was added. Section positions
// are world coordinates, so the manager moves itself to the origin when it first becomes
// active. On its first late-frame pass it puts a WheelSkidmarks1 emitter on every wheel
// collider of the scene; wheels made later get none.
//
// The ring is allocated once when the object is created; adding a mark allocates nothing and
// rebuilds write into buffers sized up front.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "vehicles/mark_section.h"

namespace sr {

class MeshRenderer;

class Skidmarks1 : public Behaviour {
 public:
  /// Ring size: sections kept (read once, when the object is created; at least 1).
  int32_t maxMarks = 1024;
  /// Strip width, world metres.
  float markWidth = 0.275f;
  /// Lift of every section along its ground normal, metres.
  float groundOffset = 0.02f;
  /// Emitters have been placed on the scene's wheels.
  bool skidmake = false;

  /// Adds a section at world point `pos` with ground normal `normal` and opacity `intensity`
  /// (above 1 is clamped; below 0 adds nothing). `lastIndex` is the running number this call
  /// returned last time for the same strip, or -1 to start a strip. Returns the running number
  /// of the new section (pass it back next time), or -1 when nothing was added.
  int32_t AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int32_t lastIndex);

  /// Allocates the ring; gives the renderer an empty dynamic mesh (and a vertex-alpha
  /// material) when it has none.
  void OnCreate() override;
  /// Moves the manager to the world origin.
  void Start() override;
  /// Places the emitters once, then rebuilds the mesh if a section was added.
  void LateUpdate() override;

  /// Sections ever added (the next goes to slot NumMarks() mod ring size).
  int32_t NumMarks() const { return numMarks; }
  /// The ring, slot by slot.
  std::span<const markSection> Sections() const { return skidmarks; }
  /// The mesh the marks are drawn with (lives as long as the manager).
  const MeshPtr& GetMesh() const { return mesh_; }
  /// The material used when the scene gives the renderer none: unlit, black by vertex
  /// colour, faded by vertex alpha.
  static MaterialPtr DefaultMaterial();

  /// Fills the mesh from the ring now (LateUpdate does this after new sections).
  void RebuildMesh();

 private:
  void PlaceEmitters();
  /// Ring slot of `runningNumber`, counting back from the section in `newestSlot`.
  int32_t SlotOf(int32_t runningNumber, int32_t newestSlot) const;
  bool IsSegment(const markSection& section) const;
  /// Writes four vertices of `out` per segment, in ring-slot order, with `edge(last, curr, v)`.
  template <class T, class Edge>
  std::span<const T> FillQuads(std::vector<T>& out, size_t segments, Edge edge) const;

  int32_t numMarks = 0;
  std::vector<markSection> skidmarks;
  bool updated = false;
  MeshPtr mesh_;
  int32_t nextSlot_ = 0;           // numMarks mod ring size, kept without dividing
  std::vector<int32_t> lastSlot_;  // by slot: the ring slot of the section's predecessor

  // Rebuild buffers, sized for the largest mesh the ring can make; the mesh takes prefixes.
  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec4> tangents_;
  std::vector<Vec4> colors_;
  std::vector<Vec2> uvs_;
  std::vector<uint32_t> triangles_;
};

}  // namespace sr
