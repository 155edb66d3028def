/*
 * Turns a fixed table of named looks into materials, makes the shared meshes and sounds, and
 * gathers triangles for shapes that need their own mesh. The palette's constructor does the work
 * up front: meshes, then the collider copied from the wedge, then one material per table row.
 * Afterwards Material() and Colored() are lookups that add an entry on a miss, so callers asking
 * for the same look or colour share one material, and a change to it shows for all of them.
 * MeshBuilder needs its vertices first, then triangles over the returned indices, then Finish() or
 * Collider(), which copy and leave the builder unchanged.
 */
#include "content/level_palette.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/clip_synth.h"
#include "engine/render/primitives.h"

namespace sr {
namespace {

// One table row. The name is the key that callers pass to LevelPalette::Material(), so renaming a
// row without its callers turns them grey instead of failing.
struct Look {
  const char* name;
  Vec4 color;
  BlendMode blend = BlendMode::Opaque;
  Shading shading = Shading::Lit;
};

// Every look of the levels and their surroundings.
const Look kLooks[] = {
    // Roads and their furniture.
    {"asphalt", {0.24f, 0.25f, 0.27f, 1}},
    {"dirt", {0.52f, 0.39f, 0.26f, 1}},
    {"wood", {0.55f, 0.38f, 0.22f, 1}},
    {"metal", {0.55f, 0.58f, 0.62f, 1}},
    {"ice", {0.72f, 0.86f, 0.95f, 1}},
    {"kerbRed", {0.80f, 0.14f, 0.12f, 1}},
    {"kerbWhite", {0.92f, 0.92f, 0.90f, 1}},
    {"rail", {0.78f, 0.80f, 0.82f, 1}},
    {"pillar", {0.60f, 0.58f, 0.55f, 1}},
    {"ramp", {0.95f, 0.72f, 0.10f, 1}},
    {"rampSide", {0.20f, 0.20f, 0.22f, 1}},
    {"verge", {0.30f, 0.55f, 0.22f, 1}},
    // Gates and pickups.
    {"checkpoint", {0.15f, 0.65f, 0.95f, 1}},
    {"checkpointBanner", {0.95f, 0.85f, 0.15f, 1}},
    {"finishBlack", {0.08f, 0.08f, 0.08f, 1}},
    {"finishWhite", {0.96f, 0.96f, 0.96f, 1}},
    {"ring", {1.00f, 0.78f, 0.10f, 1}},
    {"ring1", {0.95f, 0.90f, 0.40f, 1}},
    {"bigRing", {1.00f, 0.40f, 0.85f, 1}},
    {"slowGate", {0.55f, 0.25f, 0.90f, 1}},
    {"endPoint", {0.85f, 0.10f, 0.10f, 1}},
    {"sign", {1.00f, 0.82f, 0.10f, 1}},
    {"post", {0.35f, 0.35f, 0.38f, 1}},
    // Hazards.
    {"hurdle", {1.00f, 0.45f, 0.05f, 1}},
    {"hurdleStripe", {0.96f, 0.96f, 0.96f, 1}},
    {"brick", {0.70f, 0.30f, 0.20f, 1}},
    {"spike", {0.72f, 0.74f, 0.78f, 1}},
    {"pit", {0.16f, 0.13f, 0.12f, 1}},
    {"warning", {0.95f, 0.20f, 0.10f, 1}},
    {"water", {0.15f, 0.45f, 0.80f, 0.7f}, BlendMode::AlphaBlend},
    {"lava", {1.00f, 0.35f, 0.05f, 1}, BlendMode::Opaque, Shading::Unlit},
    {"ballRed", {0.90f, 0.15f, 0.15f, 1}},
    {"ballBlue", {0.15f, 0.35f, 0.90f, 1}},
    {"ballGreen", {0.20f, 0.75f, 0.25f, 1}},
    // Vehicles of the level.
    {"tyre", {0.08f, 0.08f, 0.09f, 1}},
    {"glass", {0.16f, 0.22f, 0.30f, 1}},
    {"fire", {1.00f, 0.50f, 0.10f, 1}, BlendMode::Additive, Shading::Unlit},
    {"splash", {0.80f, 0.90f, 1.00f, 0.8f}, BlendMode::AlphaBlend, Shading::Unlit},
    {"sparkle", {1.00f, 0.95f, 0.50f, 1}, BlendMode::Additive, Shading::Unlit},
    // Grounds.
    {"grass", {0.36f, 0.62f, 0.26f, 1}},
    {"sand", {0.86f, 0.70f, 0.45f, 1}},
    {"snow", {0.93f, 0.95f, 0.98f, 1}},
    {"concrete", {0.55f, 0.55f, 0.53f, 1}},
    {"basalt", {0.18f, 0.15f, 0.14f, 1}},
    {"cloud", {0.95f, 0.96f, 1.00f, 1}},
    {"forestFloor", {0.22f, 0.38f, 0.16f, 1}},
    {"nightGround", {0.10f, 0.12f, 0.16f, 1}},
    {"pitch", {0.25f, 0.58f, 0.22f, 1}},
    {"iceField", {0.78f, 0.90f, 0.97f, 1}},
    {"playFloor", {0.95f, 0.92f, 0.80f, 1}},
    {"sea", {0.10f, 0.40f, 0.65f, 1}},
    // Props.
    {"trunk", {0.40f, 0.26f, 0.14f, 1}},
    {"leaves", {0.18f, 0.50f, 0.18f, 1}},
    {"pine", {0.10f, 0.35f, 0.20f, 1}},
    {"palm", {0.25f, 0.60f, 0.20f, 1}},
    {"rock", {0.50f, 0.47f, 0.44f, 1}},
    {"mesa", {0.72f, 0.36f, 0.20f, 1}},
    {"cactus", {0.25f, 0.55f, 0.25f, 1}},
    {"building", {0.62f, 0.64f, 0.70f, 1}},
    {"buildingDark", {0.30f, 0.32f, 0.38f, 1}},
    {"window", {1.00f, 0.90f, 0.55f, 1}, BlendMode::Opaque, Shading::Unlit},
    {"containerRed", {0.70f, 0.18f, 0.14f, 1}},
    {"containerBlue", {0.15f, 0.30f, 0.60f, 1}},
    {"containerGreen", {0.20f, 0.50f, 0.30f, 1}},
    {"crane", {0.95f, 0.70f, 0.10f, 1}},
    {"lamp", {1.00f, 0.95f, 0.70f, 1}, BlendMode::Opaque, Shading::Unlit},
    {"stand", {0.45f, 0.48f, 0.55f, 1}},
    {"crowd", {0.70f, 0.35f, 0.40f, 1}},
    {"iceBlock", {0.70f, 0.90f, 1.00f, 0.75f}, BlendMode::AlphaBlend},
    {"toyRed", {0.95f, 0.20f, 0.20f, 1}},
    {"toyBlue", {0.20f, 0.45f, 0.95f, 1}},
    {"toyYellow", {1.00f, 0.85f, 0.15f, 1}},
    {"roof", {0.60f, 0.20f, 0.15f, 1}},
    {"wall", {0.90f, 0.87f, 0.80f, 1}},
    {"snowman", {0.97f, 0.97f, 1.00f, 1}},
};

MeshPtr RingMesh(float radius, float tube) {
  MeshPtr m = Primitives::Torus(radius, tube, 28, 10);
  return m;
}

MeshPtr SpikeBed() {
  // A 1 x 1 m square of 4 x 4 pyramids, 1 m tall, base on y = 0.
  MeshBuilder b;
  // Pyramids per side. A cell is 1 / 4 = 0.25 m, so x0 and z0 run from -0.5 to 0.25 and the bed
  // stays centred on the origin, ready to be scaled.
  constexpr int kN = 4;
  const float cell = 1.0f / float(kN);
  for (int i = 0; i < kN; ++i) {
    for (int k = 0; k < kN; ++k) {
      const float x0 = -0.5f + cell * float(i), z0 = -0.5f + cell * float(k);
      const Vec3 c{x0 + cell * 0.5f, 1.0f, z0 + cell * 0.5f};
      const Vec3 base[4] = {
          {x0, 0, z0}, {x0 + cell, 0, z0}, {x0 + cell, 0, z0 + cell}, {x0, 0, z0 + cell}};
      for (int s = 0; s < 4; ++s) {
        const Vec3 a = base[s], d = base[(s + 1) % 4];
        // The sign of this normal depends on the order of the corners, so it is compared with the
        // direction from the pyramid's axis to the middle of the base edge and flipped if it
        // points inwards.
        const Vec3 out = glm::normalize(glm::cross(d - a, c - a));
        const Vec3 facing =
            glm::dot(out, (a + d) * 0.5f - Vec3(c.x, 0.0f, c.z)) >= 0.0f ? out : -out;
        // Sides share no vertices, which keeps the edges sharp: 16 pyramids x 4 sides x 3 corners
        // make 192 vertices.
        const uint32_t va = b.Vertex(a, facing), vd = b.Vertex(d, facing), vc = b.Vertex(c, facing);
        b.Triangle(va, vd, vc, facing);
      }
    }
  }
  return b.Finish("SpikeBed");
}

// Packs a colour into 8 bits per channel, red on top, as the key of the colour cache. Channels are
// clamped and rounded: 0.8 becomes int(204.5) = 204 and 1.0 becomes int(255.5) = 255. Colours that
// round to the same bytes share a key, and so does a value above 1 with 1 itself.
uint32_t ColorKey(Vec4 c) {
  auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return q(c.r) << 24 | q(c.g) << 16 | q(c.b) << 8 | q(c.a);
}

}  // namespace

// ---- MeshBuilder --------------------------------------------------------------------------

uint32_t MeshBuilder::Vertex(Vec3 position, Vec3 normal) {
  positions_.push_back(position);
  const float len = glm::length(normal);
  // A normal too short to normalise would give NaN or huge values, so it is replaced by straight
  // up.
  normals_.push_back(len > 1e-6f ? normal / len : Vec3(0.0f, 1.0f, 0.0f));
  return uint32_t(positions_.size() - 1);
}

// Fixes the winding only; the normals stored by Vertex() stay as given. For a = (0,0,0), b =
// (1,0,0), c = (0,0,1) the cross product is (0,-1,0), so with `facing` up the dot product is -1
// and b and c are swapped. The indices must come from this builder's Vertex().
void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 facing) {
  const Vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
  if (glm::dot(face, facing) < 0.0f) std::swap(b, c);
  indices_.insert(indices_.end(), {a, b, c});
}

// Splits along the diagonal a-c, so the corners must follow the edge, in either direction. Each
// half is turned towards `facing` on its own.
void MeshBuilder::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 facing) {
  Triangle(a, b, c, facing);
  Triangle(a, c, d, facing);
}

void MeshBuilder::FlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  const uint32_t va = Vertex(a, normal), vb = Vertex(b, normal), vc = Vertex(c, normal),
                 vd = Vertex(d, normal);
  Quad(va, vb, vc, vd, normal);
}

MeshPtr MeshBuilder::Finish(std::string name) const {
  auto mesh = std::make_shared<Mesh>(std::move(name));
  mesh->SetVertices(positions_);
  mesh->SetNormals(normals_);
  std::vector<Vec2> uvs(positions_.size());
  // Texture coordinates are the x and z position in metres, a projection from above, so they do
  // not advance along the height of an upright face.
  for (size_t i = 0; i < positions_.size(); ++i) uvs[i] = {positions_[i].x, positions_[i].z};
  mesh->SetUvs(uvs);
  mesh->SetTriangles(indices_);
  return mesh;
}

TriangleMeshPtr MeshBuilder::Collider() const {
  auto tri = std::make_shared<TriangleMesh>();
  tri->vertices = positions_;
  tri->indices = indices_;
  return tri;
}

// ---- LevelPalette -------------------------------------------------------------------------

LevelPalette::LevelPalette()
    : box(Primitives::Box()),
      wedge(Primitives::Wedge()),
      cylinder(Primitives::Cylinder(0.5f, 1.0f, 12)),
      sphere(Primitives::Sphere(0.5f, 14, 10)),
      ring(RingMesh(1.2f, 0.16f)),
      ring1(RingMesh(0.8f, 0.12f)),
      bigRing(RingMesh(2.6f, 0.28f)),
      spikeBed(SpikeBed()) {
  ClipSynth synth;
  chime = synth.Coin();
  crash = synth.Crash();
  auto tri = std::make_shared<TriangleMesh>();
  // Copied from the render mesh, so the collider matches what is drawn; `wedge` has to exist by
  // now, which the initialiser list ensures.
  tri->vertices.assign(wedge->Vertices().begin(), wedge->Vertices().end());
  tri->indices.assign(wedge->Triangles().begin(), wedge->Triangles().end());
  wedgeCollider = tri;
  for (const Look& l : kLooks)
    looks_.emplace(l.name, Material::Create(l.name, l.color, l.shading, l.blend));
  // Must follow the loop and needs the "water" row: operator[] would otherwise insert a null
  // material and dereference it.
  looks_["water"]->doubleSided = true;
}

MaterialPtr LevelPalette::Material(std::string_view look) {
  // The map's transparent comparison lets a string_view be looked up without building a string. An
  // unknown look is stored too, so later requests get the same grey material.
  auto it = looks_.find(look);
  if (it != looks_.end()) return it->second;
  auto m = Material::Create(std::string(look), {0.5f, 0.5f, 0.5f, 1.0f});
  looks_.emplace(std::string(look), m);
  return m;
}

MaterialPtr LevelPalette::Colored(Vec4 color) {
  // Alpha is part of the key. When two colours round to one key, the first caller's exact colour
  // is the one both get.
  const uint32_t key = ColorKey(color);
  auto it = colors_.find(key);
  if (it != colors_.end()) return it->second;
  auto m = Material::Create("Paint", color);
  colors_.emplace(key, m);
  return m;
}

}  // namespace sr
