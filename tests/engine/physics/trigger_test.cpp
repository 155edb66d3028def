#include <algorithm>

#include "engine/physics/box_collider.h"
#include "tests/engine/physics/physics_test_util.h"

namespace sr::test {
namespace {

class TriggerTest : public PhysicsTest {
 protected:
  // A 2 m trigger slab across x = 0 and a 1 m box flying through it at 10 m/s along +x
  // without gravity: it touches the slab from x = -1.5 to x = 1.5 (0.3 s, 15 steps).
  void SetUp() override {
    Object& gate = StaticBox("Gate", {0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 4.0f});
    gate.GetComponent<BoxCollider>()->SetTrigger(true);
    gate.AddComponent<Recorder>(log, "gate");
    Object& box = DynamicBox("Box", {-3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    box.AddComponent<Recorder>(log, "box");
    body = box.GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({10.0f, 0.0f, 0.0f});
    this->box = &box;
  }

  int Count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }

  Object* box = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(TriggerTest, EnterStayExitInOrderOnBothSides) {
  std::vector<std::string> perStep;
  for (int i = 0; i < 60; ++i) {
    log.clear();
    Step();
    std::string line;
    for (const std::string& s : log) line += s + ";";
    perStep.push_back(line);
  }
  auto first =
      std::find_if(perStep.begin(), perStep.end(), [](const std::string& s) { return !s.empty(); });
  ASSERT_NE(first, perStep.end());
  EXPECT_EQ(*first, "gate:enter:Box;box:enter:Gate;");
  auto last = std::find_if(perStep.rbegin(), perStep.rend(),
                           [](const std::string& s) { return !s.empty(); });
  EXPECT_EQ(*last, "gate:exit:Box;box:exit:Gate;");
  int stays = 0;
  for (auto it = first + 1; it != last.base() - 1; ++it) {
    EXPECT_EQ(*it, "gate:stay:Box;box:stay:Gate;");
    ++stays;
  }
  // Overlap lasts about 3 m at 10 m/s: 15 steps, one of them the enter.
  EXPECT_NEAR(stays, 14, 2);
}

TEST_F(TriggerTest, DeactivatedInsideGivesTheTriggerAnExitThenReentersOnReactivation) {
  Step(20);  // well inside the slab by now (x about 1)
  ASSERT_EQ(Count("gate:enter:Box"), 1);
  log.clear();
  body->SetVelocity({0.0f, 0.0f, 0.0f});
  box->SetActive(false);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"gate:exit:Box"})) << "the inactive box hears nothing";
  log.clear();
  Step(3);
  EXPECT_TRUE(log.empty());
  box->SetActive(true);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"gate:enter:Box", "box:enter:Gate"}));
}

TEST_F(TriggerTest, DestroyedInsideEndsQuietly) {
  Step(20);
  box->Destroy();
  Step();  // still there during this step; gone at its end
  log.clear();
  Step(3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.BodyCount(), 0);
}

TEST_F(TriggerTest, DisabledTriggerStopsReporting) {
  Step(20);
  log.clear();
  Object* gate = GetScene().Find("Gate");
  gate->GetComponent<BoxCollider>()->SetEnabled(false);
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"box:exit:Gate"}));
  log.clear();
  Step(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(TriggerTest, TriggerOnABodyReportsToTheBodysObject) {
  // A vehicle-like body whose child carries its trigger volume, passing a static trigger ring.
  Object& car = DynamicBox("Car", {0.0f, 20.0f, -5.0f}, {1.0f, 1.0f, 2.0f}, 100.0f);
  car.AddComponent<Recorder>(log, "car");
  Object& volume = GetScene().CreateObject("Volume", &car);
  volume.AddComponent<BoxCollider>(Vec3(2.0f, 2.0f, 3.0f)).SetTrigger(true);
  Object& ring = StaticBox("Ring", {0.0f, 20.0f, 2.0f}, {3.0f, 3.0f, 0.5f});
  ring.GetComponent<BoxCollider>()->SetTrigger(true);
  auto* rb = car.GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({0.0f, 0.0f, 5.0f});
  bool entered = false;
  for (int i = 0; i < 60 && !entered; ++i) {
    log.clear();
    Step();
    entered = std::find(log.begin(), log.end(), "car:enter:Ring") != log.end();
  }
  EXPECT_TRUE(entered);
  // The trigger volume rides with the body and is not part of its solid shape.
  EXPECT_EQ(volume.GetComponent<BoxCollider>()->AttachedRigidbody(), rb);
  EXPECT_NEAR(rb->Velocity().z, 5.0f, 1e-3f) << "a trigger never pushes";
}

}  // namespace
}  // namespace sr::test
