#pragma once
// The small world the physics, vehicle and driving tests build on: a headless engine with a
// physics world installed, stepped one physics step per frame, and a flat static ground.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"

namespace sr::test {

class TestWorld : public ::testing::Test {
 protected:
  /// One physics step, seconds.
  static constexpr float kStep = 0.02f;

  TestWorld() { world.Install(engine); }

  Scene& GetScene() { return engine.Scenes().Active(); }
  /// Frames of exactly one physics step each.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.Frame(kStep);
  }
  /// A static box with its top face at `top`, `size` wide and deep.
  Object& Ground(float top = 0.0f, float size = 200.0f, std::string name = "Ground") {
    Object& g = GetScene().CreateObject(std::move(name));
    g.GetTransform().SetPosition({0.0f, top - 0.5f, 0.0f});
    g.AddComponent<BoxCollider>(Vec3(size, 1.0f, size));
    return g;
  }

  Engine engine;
  PhysicsWorld world;  // after the engine: destroyed first, it lets go of every component
};

}  // namespace sr::test
