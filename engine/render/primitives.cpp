/*
 * Builds vertex and index lists for simple solids and hands them over as a Mesh. The shape
 * functions compute positions, outward normals and texture coordinates and feed them to a local
 * Builder, whose Vertex returns the index that Triangle and Quad take. Triangle settles the
 * winding from the vertex normals, so a shape may list corners in either direction, but its
 * normals must point outwards. Round shapes repeat their first column of vertices at the end,
 * because the seam needs texture coordinate 0 on one side and 1 on the other.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sr {
namespace {

// Collects vertices and triangles; AddTriangle orders each triangle so its front faces the
// side its vertex normals point to, which keeps the winding rule in one place.
class Builder {
 public:
  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    positions_.push_back(p);
    // Any length of normal will do except zero, which cannot be normalised.
    normals_.push_back(glm::normalize(n));
    uvs_.push_back(uv);
    return uint32_t(positions_.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    Vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    Vec3 hint = normals_[a] + normals_[b] + normals_[c];
    // For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); with normals along
    // +y the dot product is negative, so b and c swap.
    if (glm::dot(face, hint) < 0.0f) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d around the edge
    // The split runs along the diagonal a-c, so corners given out of edge order would make the two
    // triangles overlap.
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat quad from its four corners in order around the edge.
  void FlatQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal) {
    uint32_t a = Vertex(p0, normal, {0, 0});
    uint32_t b = Vertex(p1, normal, {1, 0});
    uint32_t c = Vertex(p2, normal, {1, 1});
    uint32_t d = Vertex(p3, normal, {0, 1});
    Quad(a, b, c, d);
  }
  MeshPtr Finish(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(positions_);
    mesh->SetNormals(normals_);
    mesh->SetUvs(uvs_);
    mesh->SetTriangles(indices_);
    return mesh;
  }

 private:
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<uint32_t> indices_;
};

}  // namespace

MeshPtr Primitives::Box(Vec3 size) {
  Builder b;
  Vec3 h = size * 0.5f;
  // Each face: normal, and two axes spanning it.
  const Vec3 axes[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : axes) {
    Vec3 n = f[0], u = f[1], v = f[2];
    // Multiplying by the half size picks out one component per axis: for size (2,4,6) the +x face
    // has c = (1,0,0), du = (0,0,3) and dv = (0,2,0), so its corners lie at (1, ±2, ±3).
    Vec3 c = n * h, du = u * h, dv = v * h;
    b.FlatQuad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
  }
  return b.Finish("Box");
}

MeshPtr Primitives::Wedge(Vec3 size) {
  Builder b;
  Vec3 h = size * 0.5f;
  Vec3 frontL{-h.x, -h.y, -h.z}, frontR{h.x, -h.y, -h.z};
  Vec3 backBottomL{-h.x, -h.y, h.z}, backBottomR{h.x, -h.y, h.z};
  Vec3 backTopL{-h.x, h.y, h.z}, backTopR{h.x, h.y, h.z};
  b.FlatQuad(frontL, frontR, backBottomR, backBottomL, {0, -1, 0});
  b.FlatQuad(backBottomR, backBottomL, backTopL, backTopR, {0, 0, 1});
  // The ramp climbs along (0, size.y, size.z), and this vector is perpendicular to it: size.y *
  // size.z - size.z * size.y = 0. A size of (1,3,4) gives (0, 0.8, -0.6), up and towards the low
  // edge.
  Vec3 slope = glm::normalize(Vec3(0.0f, size.z, -size.y));
  b.FlatQuad(frontL, frontR, backTopR, backTopL, slope);
  for (float side : {-1.0f, 1.0f}) {
    Vec3 n{side, 0, 0};
    Vec3 p0{side * h.x, -h.y, -h.z}, p1{side * h.x, -h.y, h.z}, p2{side * h.x, h.y, h.z};
    uint32_t a = b.Vertex(p0, n, {0, 0});
    uint32_t c = b.Vertex(p1, n, {1, 0});
    uint32_t d = b.Vertex(p2, n, {1, 1});
    b.Triangle(a, c, d);
  }
  return b.Finish("Wedge");
}

MeshPtr Primitives::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Builder b;
  float h = height * 0.5f;
  for (int i = 0; i <= segments; ++i) {
    float t = float(i) / float(segments);
    float a = t * 2.0f * kPi;
    Vec3 n{std::cos(a), 0.0f, std::sin(a)};
    // Each column stores its bottom vertex at 2i and its top at 2i + 1; the side quads below count
    // on that order.
    b.Vertex(n * radius + Vec3(0, -h, 0), n, {t, 0});
    b.Vertex(n * radius + Vec3(0, h, 0), n, {t, 1});
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t k = uint32_t(i * 2);
    b.Quad(k, k + 1, k + 3, k + 2);
  }
  for (float side : {-1.0f, 1.0f}) {
    Vec3 n{0, side, 0};
    // The caps get vertices of their own, since their normals point along y while those of the
    // side point outwards.
    uint32_t centre = b.Vertex({0, side * h, 0}, n, {0.5f, 0.5f});
    uint32_t first = 0;
    for (int i = 0; i <= segments; ++i) {
      float a = float(i) / float(segments) * 2.0f * kPi;
      Vec2 c{std::cos(a), std::sin(a)};
      uint32_t v = b.Vertex({c.x * radius, side * h, c.y * radius}, n, c * 0.5f + 0.5f);
      if (i == 0) first = v;
    }
    for (int i = 0; i < segments; ++i)
      b.Triangle(centre, first + uint32_t(i), first + uint32_t(i) + 1);
  }
  return b.Finish("Cylinder");
}

MeshPtr Primitives::Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Builder b;
  for (int r = 0; r <= rings; ++r) {
    float v = float(r) / float(rings);
    float polar = v * kPi;
    for (int s = 0; s <= segments; ++s) {
      float u = float(s) / float(segments);
      float az = u * 2.0f * kPi;
      // The minus sign puts row 0 at the bottom pole, so v rises from bottom to top.
      Vec3 n{std::sin(polar) * std::cos(az), -std::cos(polar), std::sin(polar) * std::sin(az)};
      b.Vertex(n * radius, n, {u, v});
    }
  }
  uint32_t row = uint32_t(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // Vertex s of row r sits at r * row + s; with 24 segments a row holds 25 vertices, so c,
      // straight above a, is 25 further on.
      uint32_t a = uint32_t(r) * row + uint32_t(s);
      uint32_t c = a + row;
      // The pole rows collapse one triangle of each quad to nothing; skip it.
      if (r != 0) b.Triangle(a, a + 1, c + 1);
      if (r != rings - 1) b.Triangle(a, c + 1, c);
    }
  }
  return b.Finish("Sphere");
}

MeshPtr Primitives::Plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  Builder b;
  int n = subdivisions;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      // Also gives the position: 0..1 less 0.5, times the side length, centres the plane on the
      // origin.
      Vec2 uv{float(x) / float(n), float(z) / float(n)};
      b.Vertex({(uv.x - 0.5f) * width, 0.0f, (uv.y - 0.5f) * depth}, kUp, uv);
    }
  uint32_t row = uint32_t(n + 1);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = uint32_t(z) * row + uint32_t(x);
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
  return b.Finish("Plane");
}

MeshPtr Primitives::Torus(float radius, float tubeRadius, int segments, int tubeSegments) {
  segments = std::max(segments, 3);
  tubeSegments = std::max(tubeSegments, 3);
  Builder b;
  for (int i = 0; i <= segments; ++i) {
    float u = float(i) / float(segments);
    float a = u * 2.0f * kPi;
    Vec3 dir{std::cos(a), std::sin(a), 0.0f};
    for (int j = 0; j <= tubeSegments; ++j) {
      float v = float(j) / float(tubeSegments);
      float t = v * 2.0f * kPi;
      // At t = 0 the normal points away from the ring's centre, a quarter turn later along
      // kForward, and at half a turn back towards the centre.
      Vec3 n = dir * std::cos(t) + kForward * std::sin(t);
      b.Vertex(dir * radius + n * tubeRadius, n, {u, v});
    }
  }
  uint32_t row = uint32_t(tubeSegments + 1);
  for (int i = 0; i < segments; ++i)
    for (int j = 0; j < tubeSegments; ++j) {
      uint32_t a = uint32_t(i) * row + uint32_t(j);
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
  return b.Finish("Torus");
}

}  // namespace sr
