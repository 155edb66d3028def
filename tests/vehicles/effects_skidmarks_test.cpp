#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "vehicles/skidmarks1.h"
#include "vehicles/wheel_skidmarks1.h"

namespace sr {
namespace {

constexpr float kStep = 0.02f;
constexpr float kWidth = 0.275f;
constexpr float kLift = 0.02f;

float TriangleArea(Vec3 a, Vec3 b, Vec3 c) {
  return 0.5f * glm::length(glm::cross(b - a, c - a));
}

/// A ground contact sliding sideways by `slip` at `point` on flat ground.
WheelHit Sliding(float slip, Vec3 point = Vec3(0.0f)) {
  WheelHit hit;
  hit.point = point;
  hit.normal = kUp;
  hit.sidewaysSlip = slip;
  return hit;
}

class SkidmarksTest : public ::testing::Test {
 protected:
  SkidmarksTest() {
    Scene::BuildScope build(scene());
    Object& o = scene().CreateObject("Skidmarks");
    o.GetTransform().SetPosition({4.0f, 1.0f, -3.0f});
    renderer = &o.AddComponent<MeshRenderer>();
    marks = &o.AddComponent<Skidmarks1>();
  }

  Scene& scene() { return engine.Scenes().Active(); }
  const Mesh& mesh() const { return *marks->GetMesh(); }
  void Frame() { engine.Frame(kStep); }

  /// Adds a strip of `count` sections along +z from `start`, 0.5 m apart.
  int32_t Strip(int count, Vec3 start = Vec3(0.0f), float intensity = 0.5f) {
    int32_t last = -1;
    for (int i = 0; i < count; ++i)
      last = marks->AddSkidMark(start + Vec3(0.0f, 0.0f, 0.5f * float(i)), kUp, intensity, last);
    return last;
  }
  /// Quads whose far (current) left edge is at `posl`.
  int SegmentsEndingAt(Vec3 posl) const {
    const auto v = mesh().Vertices();
    int n = 0;
    for (size_t k = 2; k < v.size(); k += 4) n += glm::length(v[k] - posl) < 1e-5f;
    return n;
  }

  Engine engine;
  MeshRenderer* renderer = nullptr;
  Skidmarks1* marks = nullptr;
};

TEST_F(SkidmarksTest, CreationAllocatesTheRingAndGivesTheRendererAMesh) {
  ASSERT_EQ(marks->Sections().size(), 1024u);
  for (const markSection& s : marks->Sections()) {
    EXPECT_EQ(s.lastIndex, 0);
    EXPECT_EQ(s.intensity, 0.0f);
  }
  ASSERT_NE(renderer->GetMesh(), nullptr);
  EXPECT_EQ(renderer->GetMesh(), marks->GetMesh());
  EXPECT_TRUE(mesh().Dynamic());
  EXPECT_EQ(mesh().VertexCount(), 0);
  // Without a scene material: one that draws vertex alpha as opacity.
  ASSERT_NE(renderer->GetMaterial(), nullptr);
  EXPECT_TRUE(renderer->GetMaterial()->vertexColors);
  EXPECT_EQ(renderer->GetMaterial()->blend, BlendMode::AlphaBlend);
}

TEST_F(SkidmarksTest, ManagerAwayFromTheOriginMovesThere) {
  EXPECT_EQ(marks->GetTransform().Position(), Vec3(4.0f, 1.0f, -3.0f));
  Frame();
  EXPECT_EQ(marks->GetTransform().Position(), Vec3(0.0f));
}

TEST_F(SkidmarksTest, AddSkidMarkReturnsRunningNumbersAndLiftsTheSection) {
  EXPECT_EQ(marks->AddSkidMark({1.0f, 0.0f, 2.0f}, kUp, 0.5f, -1), 0);
  EXPECT_EQ(marks->AddSkidMark({1.0f, 0.0f, 3.0f}, kUp, 0.5f, 0), 1);
  EXPECT_EQ(marks->AddSkidMark({5.0f, 0.0f, 0.0f}, kUp, 0.5f, -1), 2);
  EXPECT_EQ(marks->NumMarks(), 3);
  const markSection& s = marks->Sections()[1];
  EXPECT_EQ(s.pos, Vec3(1.0f, kLift, 3.0f));
  EXPECT_EQ(s.normal, kUp);
  EXPECT_EQ(s.lastIndex, 0);
  EXPECT_EQ(marks->Sections()[2].lastIndex, -1);
}

TEST_F(SkidmarksTest, IntensityIsClampedAndNegativeAddsNothing) {
  EXPECT_EQ(marks->AddSkidMark(Vec3(0.0f), kUp, 1.7f, -1), 0);
  EXPECT_EQ(marks->Sections()[0].intensity, 1.0f);
  EXPECT_EQ(marks->AddSkidMark(Vec3(1.0f), kUp, -0.01f, 0), -1);
  EXPECT_EQ(marks->NumMarks(), 1);
  EXPECT_EQ(marks->Sections()[1].intensity, 0.0f);
}

TEST_F(SkidmarksTest, FirstQuadOfAStripHasZeroLengthSoTwoSectionsDrawNothingVisible) {
  Strip(2);
  Frame();
  ASSERT_EQ(mesh().VertexCount(), 4);
  ASSERT_EQ(mesh().IndexCount(), 6);
  const auto v = mesh().Vertices();
  const auto t = mesh().Triangles();
  for (int i = 0; i < 6; i += 3)
    EXPECT_NEAR(TriangleArea(v[t[i]], v[t[i + 1]], v[t[i + 2]]), 0.0f, 1e-7f);

  // The third section makes the first quad with length: 0.5 m by the strip width.
  const int32_t last = marks->AddSkidMark({0.0f, 0.0f, 1.0f}, kUp, 0.5f, 1);
  EXPECT_EQ(last, 2);
  Frame();
  ASSERT_EQ(mesh().VertexCount(), 8);
  const auto w = mesh().Vertices();
  const auto u = mesh().Triangles();
  float area = 0.0f;
  for (int i = 6; i < 12; i += 3) area += TriangleArea(w[u[i]], w[u[i + 1]], w[u[i + 2]]);
  EXPECT_NEAR(area, 0.5f * kWidth, 1e-5f);
}

TEST_F(SkidmarksTest, RebuildFollowsTheVertexTableAndTriangleOrder) {
  marks->AddSkidMark({0.0f, 0.0f, 0.0f}, kUp, 0.2f, -1);
  marks->AddSkidMark({0.0f, 0.0f, 1.0f}, kUp, 0.4f, 0);
  marks->AddSkidMark({0.0f, 0.0f, 2.0f}, kUp, 0.8f, 1);
  Frame();
  ASSERT_EQ(mesh().VertexCount(), 8);
  // Heading +z with the ground below: the cross direction points to -x, the left edge.
  const Vec3 left{-kWidth * 0.5f, 0.0f, 0.0f};
  const Vec3 lift{0.0f, kLift, 0.0f};
  const Vec3 p1 = Vec3(0.0f, 0.0f, 1.0f) + lift, p2 = Vec3(0.0f, 0.0f, 2.0f) + lift;
  struct Row {
    Vec3 position;
    float alpha;
    Vec2 uv;
  };
  // Segment 1 joins section 1 (last) to section 2 (curr).
  const Row rows[4] = {{p1 + left, 0.4f, {0, 0}},
                       {p1 - left, 0.4f, {1, 0}},
                       {p2 + left, 0.8f, {0, 1}},
                       {p2 - left, 0.8f, {1, 1}}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const size_t k = 4 + size_t(i);
    EXPECT_LT(glm::length(mesh().Vertices()[k] - rows[i].position), 1e-5f);
    EXPECT_EQ(mesh().Normals()[k], kUp);
    EXPECT_LT(glm::length(mesh().Tangents()[k] - Vec4(-1.0f, 0.0f, 0.0f, 1.0f)), 1e-5f);
    EXPECT_EQ(mesh().Colors()[k], Vec4(0.0f, 0.0f, 0.0f, rows[i].alpha));
    EXPECT_EQ(mesh().Uvs()[k], rows[i].uv);
  }
  const std::vector<uint32_t> expected = {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5};
  const auto t = mesh().Triangles();
  EXPECT_EQ(std::vector<uint32_t>(t.begin(), t.end()), expected);
  // The quads face up (front faces wind so that cross(b - a, c - a) points out).
  const auto v = mesh().Vertices();
  EXPECT_GT(glm::cross(v[6] - v[4], v[5] - v[4]).y, 0.0f);
}

TEST_F(SkidmarksTest, The1025thSectionOverwritesSlotZeroAndItsSegmentVanishes) {
  const int32_t last = Strip(1024);
  ASSERT_EQ(last, 1023);
  Frame();
  // Every section but the strip's first joins its predecessor: 1023 segments, the most the
  // ring can hold.
  EXPECT_EQ(mesh().VertexCount(), 4 * 1023);
  EXPECT_EQ(mesh().IndexCount(), 6 * 1023);
  const Vec3 slot1 = marks->Sections()[1].posl;
  ASSERT_EQ(SegmentsEndingAt(slot1), 1);  // slot 0 -> slot 1

  const Vec3 next{0.0f, 0.0f, 0.5f * 1024.0f};
  EXPECT_EQ(marks->AddSkidMark(next, kUp, 0.5f, last), 1024);
  EXPECT_EQ(marks->Sections()[0].pos, next + Vec3(0.0f, kLift, 0.0f));
  EXPECT_EQ(marks->Sections()[0].lastIndex, 1023);
  EXPECT_EQ(SegmentsEndingAt(slot1), 1);  // the mesh is rebuilt only in the late frame
  Frame();
  // Slot 1's predecessor was overwritten, so its segment is gone; slot 0 now continues the
  // strip from slot 1023, and the count stays the same.
  EXPECT_EQ(SegmentsEndingAt(slot1), 0);
  EXPECT_EQ(mesh().VertexCount(), 4 * 1023);
  EXPECT_EQ(mesh().Vertices()[0], marks->Sections()[1023].posl);
  EXPECT_EQ(mesh().Vertices()[2], marks->Sections()[0].posl);
  EXPECT_EQ(mesh().Vertices()[4], slot1);  // slot 2 still joins slot 1
  EXPECT_EQ(mesh().Vertices()[6], marks->Sections()[2].posl);
}

TEST_F(SkidmarksTest, FrameWithoutNewSectionsLeavesTheMeshUntouched) {
  Strip(5);
  const uint64_t beforeRebuild = mesh().Version();
  Frame();
  const uint64_t built = mesh().Version();
  EXPECT_GT(built, beforeRebuild);
  const std::vector<Vec3> vertices(mesh().Vertices().begin(), mesh().Vertices().end());
  Frame();
  Frame();
  EXPECT_EQ(mesh().Version(), built);
  EXPECT_EQ(std::vector<Vec3>(mesh().Vertices().begin(), mesh().Vertices().end()), vertices);
  // A refused (negative) mark is no new section either.
  marks->AddSkidMark(Vec3(0.0f), kUp, -1.0f, 4);
  Frame();
  EXPECT_EQ(mesh().Version(), built);
}

// Emitters, placed by the manager on the wheels of a car standing on flat ground.
class WheelSkidmarksTest : public SkidmarksTest {
 protected:
  WheelSkidmarksTest() {
    world.Install(engine);
    Scene::BuildScope build(scene());
    Object& ground = scene().CreateObject("Ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>(Vec3(200.0f, 1.0f, 200.0f));

    car = &scene().CreateObject("Car");
    car->GetTransform().SetPosition({0.0f, 0.7f, 0.0f});
    car->AddComponent<BoxCollider>(Vec3(1.8f, 0.5f, 4.0f)).SetCenter({0.0f, 0.3f, 0.0f});
    body = &car->AddComponent<Rigidbody>();
    body->SetMass(1000.0f);
    body->SetCenterOfMass(Vec3(0.0f));
    WheelSettings settings;
    settings.spring.spring = 40000.0f;
    settings.spring.damper = 3000.0f;
    const Vec3 spots[4] = {
        {-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};
    for (const Vec3& spot : spots) {
      Object& w = scene().CreateObject("Wheel", car);
      w.GetTransform().SetLocalPosition(spot);
      wheels.push_back(&w.AddComponent<WheelCollider>(settings));
    }
    // A parked vehicle, not active yet, has wheels too.
    Object& parked = scene().CreateObject("ParkedCar");
    parked.SetActive(false);
    wheels.push_back(&scene().CreateObject("Wheel", &parked).AddComponent<WheelCollider>());
  }

  WheelSkidmarks1& Emitter(size_t wheel) {
    WheelSkidmarks1* e = wheels[wheel]->GetObject().GetComponent<WheelSkidmarks1>();
    EXPECT_NE(e, nullptr);
    return *e;
  }

  PhysicsWorld world;  // after the engine: destroyed first
  Object* car = nullptr;
  Rigidbody* body = nullptr;
  std::vector<WheelCollider*> wheels;
};

TEST_F(WheelSkidmarksTest, ManagerPlacesEmittersOnEveryWheelAtItsFirstLateFrame) {
  EXPECT_FALSE(marks->skidmake);
  for (WheelCollider* w : wheels)
    EXPECT_EQ(w->GetObject().GetComponent<WheelSkidmarks1>(), nullptr);
  Frame();
  EXPECT_TRUE(marks->skidmake);
  for (WheelCollider* w : wheels)
    EXPECT_NE(w->GetObject().GetComponent<WheelSkidmarks1>(), nullptr);
  Frame();  // the emitters start
  EXPECT_EQ(Emitter(0).skidmarks, marks);
  EXPECT_EQ(Emitter(0).skidCaller, car);
  EXPECT_EQ(Emitter(0).wheel_col, wheels[0]);

  // A wheel made later gets none.
  Object& late = scene().CreateObject("LateWheel", car);
  late.AddComponent<WheelCollider>();
  Frame();
  EXPECT_EQ(late.GetComponent<WheelSkidmarks1>(), nullptr);
}

TEST_F(WheelSkidmarksTest, MarksOnlyAboveTheStartSlipWithHalfTheSlipAsIntensity) {
  Frame();
  Frame();
  WheelSkidmarks1& e = Emitter(0);
  struct Case {
    float slip;
    bool marks;
    float intensity;
  };
  const Case cases[] = {
      {0.4f, false, 0.0f},        // exactly the start value: no mark
      {0.4001f, true, 0.20005f},  // just above: half the slip
      {-0.9f, true, 0.45f},       // sliding left counts the same
      {2.0f, true, 1.0f},         // clamped
      {3.5f, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slip);
    const int32_t before = marks->NumMarks();
    e.Sample(Sliding(0.0f), Vec3(0.0f), kStep);  // end any strip
    e.Sample(Sliding(c.slip, {1.0f, 0.0f, 2.0f}), {10.0f, 0.0f, 0.0f}, kStep);
    ASSERT_EQ(marks->NumMarks(), before + (c.marks ? 1 : 0));
    if (!c.marks) {
      EXPECT_EQ(e.LastSkidmark(), -1);
      continue;
    }
    EXPECT_EQ(e.LastSkidmark(), before);
    const markSection& s = marks->Sections()[size_t(before)];
    EXPECT_NEAR(s.intensity, c.intensity, 1e-6f);
    // The hit point moved on by twice the body's travel in one step.
    EXPECT_LT(glm::length(s.pos - Vec3(1.4f, kLift, 2.0f)), 1e-5f);
    EXPECT_EQ(s.lastIndex, -1);
  }
}

TEST_F(WheelSkidmarksTest, SlidingCarLeavesAStripPerWheelThatEndsWhenTheWheelLeavesTheGround) {
  for (int i = 0; i < 50; ++i) Frame();  // settle on the springs
  EXPECT_EQ(marks->NumMarks(), 0) << "standing wheels leave no marks";
  for (size_t w = 0; w < 4; ++w) ASSERT_TRUE(wheels[w]->IsGrounded());

  // Shoved to its right: every wheel slides and starts a strip.
  body->SetVelocity({8.0f, 0.0f, 0.0f});
  Frame();
  Frame();
  ASSERT_EQ(marks->NumMarks(), 4) << "one section per wheel for the step that saw the slide";
  for (size_t w = 0; w < 4; ++w) {
    EXPECT_EQ(marks->Sections()[size_t(Emitter(w).LastSkidmark())].lastIndex, -1);
    EXPECT_GT(marks->Sections()[size_t(Emitter(w).LastSkidmark())].intensity, 0.2f);
  }
  Frame();
  for (size_t w = 0; w < 4; ++w) {
    const markSection& s = marks->Sections()[size_t(Emitter(w).LastSkidmark())];
    EXPECT_NE(s.lastIndex, -1) << "the strip goes on";
    EXPECT_NEAR(s.pos.y, kLift, 0.01f);
  }

  // Lifted clear of the ground, the wheels end their strips.
  body->SetPosition(body->Position() + Vec3(0.0f, 5.0f, 0.0f));
  Frame();
  Frame();
  const int32_t count = marks->NumMarks();
  for (size_t w = 0; w < 4; ++w) {
    EXPECT_FALSE(wheels[w]->IsGrounded());
    EXPECT_EQ(Emitter(w).LastSkidmark(), -1);
  }
  Frame();
  EXPECT_EQ(marks->NumMarks(), count);
  EXPECT_GT(mesh().VertexCount(), 0);
}

TEST_F(WheelSkidmarksTest, EmitterInTheAirEndsItsStrip) {
  Frame();
  Frame();
  WheelSkidmarks1& e = Emitter(1);
  body->SetPosition({0.0f, 30.0f, 0.0f});
  e.Sample(Sliding(1.0f, {0.0f, 0.0f, 0.0f}), Vec3(0.0f), kStep);
  e.Sample(Sliding(1.0f, {0.0f, 0.0f, 0.3f}), Vec3(0.0f), kStep);
  EXPECT_EQ(marks->Sections()[1].lastIndex, 0);
  ASSERT_EQ(e.LastSkidmark(), 1);
  Frame();
  EXPECT_FALSE(wheels[1]->IsGrounded());
  EXPECT_EQ(e.LastSkidmark(), -1);
  e.Sample(Sliding(1.0f, {0.0f, 0.0f, 0.6f}), Vec3(0.0f), kStep);
  EXPECT_EQ(marks->Sections()[2].lastIndex, -1);  // a new strip
}

TEST(WheelSkidmarksWithout, ManagerLogsOnceAndAddsNothing) {
  Log::Capture log;
  Engine engine;
  PhysicsWorld world;
  world.Install(engine);
  Object& car = engine.Scenes().Active().CreateObject("Car");
  Object& wheel = engine.Scenes().Active().CreateObject("Wheel", &car);
  wheel.AddComponent<WheelCollider>();
  WheelSkidmarks1& e = wheel.AddComponent<WheelSkidmarks1>();
  engine.RunFrames(3, kStep);
  EXPECT_EQ(log.Count("No skidmarks object found. Skidmarks will not be drawn"), 1);
  EXPECT_EQ(e.skidmarks, nullptr);
  e.Sample(Sliding(2.0f), Vec3(0.0f), kStep);
  EXPECT_EQ(e.LastSkidmark(), -1);
}

}  // namespace
}  // namespace sr
