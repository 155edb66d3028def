/*
 * Checks ray casts and sphere overlaps against known geometry: which collider is reported, at what
 * distance, with what normal, and how layers, triggers and disabled colliders filter the result.
 * The expected distances are worked out by hand from the shapes' sizes. Some queries run straight
 * after a change and others after a Step, and that difference is part of what is tested, so steps
 * should not be added or removed lightly.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/convex_collider.h"
#include "engine/physics/mesh_collider.h"
#include "tests/engine/physics/physics_test_util.h"

namespace sr::test {
namespace {

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RaysHonourLayerMasksAndSkipIgnoreRaycastByDefault) {
  // Three walls across +z on layers 2 ("Ignore Raycast"), 0 and 5.
  StaticBox("Hidden", {0.0f, 0.0f, 5.0f}, {4.0f, 4.0f, 1.0f}).SetLayer(kIgnoreRaycastLayer);
  StaticBox("Plain", {0.0f, 0.0f, 10.0f}, {4.0f, 4.0f, 1.0f});
  StaticBox("Special", {0.0f, 0.0f, 15.0f}, {4.0f, 4.0f, 1.0f}).SetLayer(5);
  struct Case {
    LayerMask mask;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  // Each distance is to the near face: a wall 1 thick centred at 10 is hit at 9.5. Where a mask
  // admits two walls, the nearer one wins.
  const Case cases[] = {
      {kDefaultRaycastLayers, "Plain", 9.5f},
      {kAllLayers, "Hidden", 4.5f},
      {LayerBit(5), "Special", 14.5f},
      {LayerBit(5) | LayerBit(kIgnoreRaycastLayer), "Hidden", 4.5f},
      {LayerBit(9), nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2 on purpose: distances must come out in world units, 9.5 and not
    // 4.75.
    bool got = world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 100.0f, hit, c.mask);
    // A miss leaves no collider to read, so a wrong result has to end the test here.
    ASSERT_EQ(got, c.expected != nullptr) << std::hex << c.mask;
    if (!got) continue;
    EXPECT_EQ(hit.collider->GetObject().Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
  }
  // Plain begins at 9.5, just out of reach, and the nearer Hidden is on the layer that the default
  // mask skips.
  EXPECT_FALSE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 9.0f)) << "too short";
}

TEST_F(QueryTest, EveryShapeGivesTheExactDistanceAndNormal) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 5.0f}};
  // In this order the cross product of the edges points down, yet the ray from above must hit the
  // triangle and get a normal that points up.
  mesh->indices = {0, 1, 2};
  struct Case {
    const char* name;
    std::function<void(Object&)> add;
    float distance;  // along -y from (0.3, 10, 0.2) to an object at the origin
  };
  // The ray passes the y axis at a squared offset of 0.3² + 0.2² = 0.13. The sphere is met at
  // height sqrt(2.25 - 0.13) = 1.456, so at 8.544. The capsule's 4 m include its caps: the upper
  // cap is centred at 4 / 2 - 0.5 = 1.5 and is met at 1.846, so at 8.154.
  const Case cases[] = {
      {"box", [](Object& o) { o.AddComponent<BoxCollider>(Vec3(2.0f, 3.0f, 2.0f)); }, 8.5f},
      {"sphere", [](Object& o) { o.AddComponent<SphereCollider>(1.5f); },
       10.0f - std::sqrt(2.25f - 0.13f)},
      {"capsule", [](Object& o) { o.AddComponent<CapsuleCollider>(0.5f, 4.0f); },
       10.0f - 1.5f - std::sqrt(0.25f - 0.13f)},
      {"mesh", [&](Object& o) { o.AddComponent<MeshCollider>(mesh); }, 10.0f},
      {"convex",
       [](Object& o) {
         // The top is a triangle at y = 1. At z = 0.2 it is 0.4 wide to each side, so the ray at x
         // = 0.3 still lands on it.
         o.AddComponent<ConvexCollider>(std::vector<Vec3>{
             {-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {0, 1, 1}, {0, -1, 1}});
       },
       9.0f - 0.04f},  // Bullet's margin rounds the hull out by 4 cm
      {"big box",      // huge boxes are where Bullet's own convex ray cast goes wrong
       [](Object& o) { o.AddComponent<BoxCollider>(Vec3(5200.0f, 2.0f, 5200.0f)); }, 9.0f},
  };
  for (const Case& c : cases) {
    Object& o = GetScene().CreateObject(c.name);
    c.add(o);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0.3f, 10.0f, 0.2f}, {0.0f, -1.0f, 0.0f}, 50.0f, hit)) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
    // The capsule tilts most: 0.346 / 0.5 gives a y of about 0.69, which sets this bound.
    EXPECT_GT(hit.normal.y, 0.6f) << c.name;  // curved shapes tilt it at this offset
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f) << c.name;
    EXPECT_EQ(hit.collider, o.GetComponent<Collider>()) << c.name;
    // Each shape sits at the origin, so the last one must be gone before the next is tested.
    o.Destroy();
    Step();
  }
}

TEST_F(QueryTest, RaysStartingInsideMissThatShapeAndTriggersNeedAsking) {
  Object& gate = StaticBox("Gate", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
  gate.GetComponent<BoxCollider>()->SetTrigger(true);
  StaticBox("Floor", {0.0f, -3.0f, 0.0f}, {10.0f, 1.0f, 10.0f});
  RaycastHit hit;
  // The ray starts inside Gate as well, so only the floor, with its top at -2.5, is left to hit.
  ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit));
  EXPECT_EQ(hit.collider->GetObject().Name(), "Floor") << "triggers are ignored by default";
  // From outside and with triggers asked for, Gate's top at 5 comes before the floor.
  ASSERT_TRUE(world.Raycast({0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 30.0f, hit,
                            kDefaultRaycastLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider->GetObject().Name(), "Gate");
  // From inside the floor, the floor is not hit.
  EXPECT_FALSE(world.Raycast({0.0f, -3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f));
}

TEST_F(QueryTest, RayFindsTheChildColliderOfABodyAndSkipsMovedStatics) {
  Object& body = DynamicBox("Body", {0.0f, 50.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  body.GetComponent<Rigidbody>()->SetUseGravity(false);
  Object& arm = GetScene().CreateObject("Arm", &body);
  arm.GetTransform().SetLocalPosition({3.0f, 0.0f, 0.0f});
  arm.AddComponent<SphereCollider>(0.5f);
  Step();
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({3.0f, 60.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, hit));
  // The arm has no rigidbody of its own, so its collider belongs to the parent's body: the hit
  // names the child as collider and the parent as rigidbody.
  EXPECT_EQ(hit.collider, arm.GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, body.GetComponent<Rigidbody>());

  Object& wall = StaticBox("Wall", {0.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 1.0f});
  EXPECT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f));
  wall.GetTransform().SetPosition({30.0f, 0.0f, 10.0f});
  // The moved transform is followed by a step before the next query; disabling the collider below
  // must work without one.
  Step();
  EXPECT_FALSE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f));
  EXPECT_TRUE(world.Raycast({30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f));
  wall.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(world.Raycast({30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f));
}

TEST_F(QueryTest, OverlapSphereListsWhatIsInsideOnTheMaskOnce) {
  StaticBox("A", {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  StaticBox("B", {0.0f, 0.0f, 2.5f}, {1.0f, 1.0f, 1.0f}).SetLayer(4);
  StaticBox("Far", {10.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  Object& body = Ball("Ball", {-1.5f, 0.0f, 0.0f});
  body.GetComponent<Rigidbody>()->SetUseGravity(false);
  std::vector<Collider*> found;
  // Touching is enough: B reaches from z = 2 to 3 and sticks out of the sphere, while Far starts
  // at 9.5.
  EXPECT_EQ(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 2.5f, found), 3);
  std::vector<std::string> names;
  for (Collider* c : found) names.push_back(c->GetObject().Name());
  // The names are sorted so that the test does not depend on the order of the results.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Ball"}));
  found.clear();
  EXPECT_EQ(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 2.5f, found, ~LayerBit(4)), 2);
}

}  // namespace
}  // namespace sr::test
