#pragma once
// The materials and shared meshes every level is built from: one material per look (so the
// static batcher makes one draw call per look and level), unit meshes scaled by their
// object's transform, and a small mesh builder for the pieces that need their own shape
// (turn strips, spike beds). Made once for all levels of a scene; renderers keep what they
// use alive.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace sr {

/// Collects triangles of one mesh; each triangle is turned to face the side `facing` says.
class MeshBuilder {
 public:
  uint32_t Vertex(Vec3 position, Vec3 normal);
  /// A triangle whose front faces `facing`.
  void Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 facing);
  /// A quad a-b-c-d around its edge, facing `facing`.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 facing);
  /// A flat quad from four corners around its edge, with its own vertices.
  void FlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal);
  bool Empty() const { return indices_.empty(); }
  MeshPtr Finish(std::string name) const;
  /// The same triangles for a mesh collider.
  TriangleMeshPtr Collider() const;

 private:
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<uint32_t> indices_;
};

class LevelPalette {
 public:
  LevelPalette();

  /// The material of a look ("asphalt", "grass", "ring", ...); an unknown look is made on
  /// first use in a plain grey, so a typing mistake shows instead of failing.
  MaterialPtr Material(std::string_view look);
  /// A lit opaque material of this colour, shared by every caller asking for the same one.
  MaterialPtr Colored(Vec4 color);

  /// Unit meshes: a 1 m box, wedge (rising along +z), cylinder (radius 0.5, height 1) and
  /// sphere (radius 0.5).
  MeshPtr box;
  MeshPtr wedge;
  MeshPtr cylinder;
  MeshPtr sphere;
  /// The wedge's triangles for a mesh collider (scaled by the object like the mesh).
  TriangleMeshPtr wedgeCollider;
  /// Coin rings standing across the track (the hole along z): "Ring", "Ring1", "BigRing".
  MeshPtr ring;
  MeshPtr ring1;
  MeshPtr bigRing;
  /// A 1 x 1 m bed of spikes 1 m tall (scaled to the trap).
  MeshPtr spikeBed;
  /// Sounds of the level: checkpoint chime and crash (walls, traps).
  AudioClipPtr chime;
  AudioClipPtr crash;

 private:
  std::map<std::string, MaterialPtr, std::less<>> looks_;
  std::map<uint32_t, MaterialPtr> colors_;
};

}  // namespace sr
