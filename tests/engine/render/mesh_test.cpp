// Procedural primitives (winding, normals, size, volume) and dynamic mesh checks.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

namespace sr {
namespace {

// Builds each primitive from a table row holding a factory, its expected bounds and its expected
// volume, then runs one set of checks on the mesh. Array sizes and indices are checked first
// because the winding and volume steps index straight into the vertex and normal arrays. The later
// tests work on the mesh itself: they set arrays that disagree and expect a single log line, then
// clear and refill a mesh and expect its version, bounds and normals to follow.
struct PrimitiveCase {
  const char* name;
  std::function<MeshPtr()> make;
  Vec3 size;     // expected bounds
  float volume;  // enclosed volume (0: open surface)
};

// Signed volume by the divergence theorem: positive only when every front faces outwards.
float SignedVolume(const Mesh& m) {
  double v = 0.0;
  std::span<const Vec3> p = m.Vertices();
  std::span<const uint32_t> t = m.Triangles();
  // Each triangle and the origin span a tetrahedron of signed volume dot(a, cross(b, c)) / 6. On a
  // closed mesh the parts outside the surface cancel, so the origin may lie anywhere. The index
  // count must be a multiple of three, or t[i + 2] reads past the end.
  for (size_t i = 0; i < t.size(); i += 3)
    v += glm::dot(p[t[i]], glm::cross(p[t[i + 1]], p[t[i + 2]]));
  return float(v / 6.0);
}

TEST(Primitives, FrontsFaceOutwardsWithUnitNormalsAndExpectedSize) {
  const PrimitiveCase cases[] = {
      {"box",
       [] {
         return Primitives::Box({2, 3, 4});
       },
       {2, 3, 4},
       24.0f},
      {"wedge",
       [] {
         // Half of the 2 x 1 x 4 box that bounds it, hence a volume of 4 rather than 8.
         return Primitives::Wedge({2, 1, 4});
       },
       {2, 1, 4},
       4.0f},
      {"cylinder",
       [] { return Primitives::Cylinder(0.5f, 2.0f, 64); },
       {1, 2, 1},
       kPi * 0.25f * 2.0f},
      {"sphere", [] { return Primitives::Sphere(1.0f, 64, 32); }, {2, 2, 2}, 4.0f / 3.0f * kPi},
      {"torus",
       [] { return Primitives::Torus(1.0f, 0.25f, 64, 32); },
       {2.5f, 2.5f, 0.5f},
       2.0f * kPi * kPi * 1.0f * 0.0625f},
      {"plane", [] { return Primitives::Plane(4, 6, 3); }, {4, 0, 6}, 0.0f},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr m = c.make();
    // This has to stop the test on failure, since the loops below use the triangle indices
    // unchecked.
    ASSERT_TRUE(m->Validate());
    ASSERT_EQ(m->Normals().size(), m->Vertices().size());
    ASSERT_EQ(m->Uvs().size(), m->Vertices().size());
    Vec3 size = m->LocalBounds().max - m->LocalBounds().min;
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    // A mesh of the right size can still sit off the origin; this catches the shift.
    EXPECT_NEAR(glm::length(m->LocalBounds().Center()), 0.0f, 1e-4f);
    for (Vec3 n : m->Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // The winding rule: cross(b - a, c - a) leaves the front face, along the vertex normals.
    std::span<const Vec3> p = m->Vertices();
    std::span<const Vec3> n = m->Normals();
    std::span<const uint32_t> t = m->Triangles();
    int wrong = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
      Vec3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
      // Only the sign matters, so neither the face normal nor the sum of the vertex normals is
      // normalised. A triangle without area gives 0 and counts as wrong too.
      if (glm::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    if (c.volume > 0.0f) {
      // Flat facets enclose a little less than the curved solid: a 64-sided polygon inscribed in a
      // circle covers about 0.16% less area. The 2% margin allows for that, while an inside-out
      // box would give -24 and fail.
      EXPECT_NEAR(SignedVolume(*m), c.volume, c.volume * 0.02f);
    }
  }
}

TEST(Primitives, PlaneFacesUpAndTorusStandsAcrossZ) {
  MeshPtr plane = Primitives::Plane();
  for (Vec3 n : plane->Normals()) EXPECT_EQ(n, kUp);
  // A car driving along z passes through the ring's hole.
  MeshPtr ring = Primitives::Torus(1.0f, 0.1f);
  // The inner edge of the ring lies 1.0 - 0.1 = 0.9 from the z axis. A ring lying in another plane
  // would bring some vertices close to that axis.
  for (Vec3 p : ring->Vertices()) EXPECT_GT(glm::length(Vec2(p.x, p.y)), 0.85f);
}

struct BadMeshCase {
  const char* name;
  std::function<void(Mesh&)> edit;
  const char* line;  // empty: valid
};

TEST(Mesh, ValidateSkipsMeshesWhoseArraysDisagree) {
  const Vec3 quad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  const uint32_t tris[6] = {0, 2, 1, 0, 3, 2};
  // Each edit starts from the same valid quad, so a row breaks one thing at a time. The first row
  // sets neither normals nor colours and must still be valid.
  const BadMeshCase cases[] = {
      {"complete", [](Mesh&) {}, ""},
      {"normals short",
       [](Mesh& m) {
         const Vec3 n[3] = {kUp, kUp, kUp};
         m.SetNormals(n);
       },
       "Mesh \"m\": 3 normals for 4 vertices; not drawn"},
      {"colours long",
       [](Mesh& m) {
         const Vec4 c[5] = {};
         m.SetColors(c);
       },
       "Mesh \"m\": 5 colours for 4 vertices; not drawn"},
      {"index past the end",
       [](Mesh& m) {
         const uint32_t bad[3] = {0, 1, 4};
         m.SetTriangles(bad);
       },
       "Mesh \"m\": index 4 at position 2 is past the 4 vertices; not drawn"},
      {"partial triangle",
       [](Mesh& m) {
         const uint32_t bad[4] = {0, 1, 2, 3};
         m.SetTriangles(bad);
       },
       "Mesh \"m\": 4 indices is not a whole number of triangles; not drawn"},
  };
  for (const BadMeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m("m");
    m.SetVertices(quad);
    m.SetTriangles(tris);
    c.edit(m);
    // Capturing starts after the edits, so the line count below covers only what Validate logs.
    Log::Capture log;
    bool valid = m.Validate();
    // The second call must repeat the answer without logging again; the count of one line below
    // depends on it.
    EXPECT_EQ(m.Validate(), valid);  // checked once per version
    EXPECT_EQ(valid, *c.line == 0);
    if (*c.line) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.line));
      EXPECT_EQ(log.Lines().size(), 1u);
    }
  }
}

TEST(Mesh, ClearAndRefillKeepsWorkingAndBumpsTheVersion) {
  MeshPtr m = Primitives::Box();
  uint64_t v = m->Version();
  m->Clear();
  EXPECT_GT(m->Version(), v);
  EXPECT_TRUE(m->Validate());  // empty is drawable (nothing)
  EXPECT_TRUE(m->LocalBounds().Empty());
  // Wound so that cross(b - a, c - a) = cross((0,0,1), (1,0,0)) = (0,1,0), which is the up normal
  // expected below.
  const Vec3 tri[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  const uint32_t idx[3] = {0, 1, 2};
  m->SetVertices(tri);
  m->SetTriangles(idx);
  m->RecalculateNormals();
  for (Vec3 n : m->Normals()) EXPECT_NEAR(glm::distance(n, kUp), 0.0f, 1e-6f);
  // The bounds were empty after Clear and follow the new vertices without a separate call.
  EXPECT_EQ(m->LocalBounds().max, Vec3(1, 0, 1));
}

}  // namespace
}  // namespace sr
