#pragma once
// A headless engine with a physics world, stepped one physics step per frame, and helpers
// that build small scenes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace sr::test {

/// Writes the physics callbacks it hears as "name:event:other" lines.
class Recorder : public Behaviour {
 public:
  Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    Note("hit", *c.collider);
    collisions.push_back(c);
  }
  void OnJointBreak(float force) override {
    log_.push_back(name_ + ":break");
    breakForces.push_back(force);
  }
  std::vector<Collision> collisions;
  std::vector<float> breakForces;

 private:
  void Note(const char* what, Collider& other) {
    log_.push_back(name_ + ":" + what + ":" + other.GetObject().Name());
  }
  std::vector<std::string>& log_;
  std::string name_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { world.Install(engine); }

  Scene& GetScene() { return engine.Scenes().Active(); }
  /// One frame of exactly one physics step.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.Frame(0.02f);
  }
  /// A static box with its top face at `top`, `size` wide and deep.
  Object& Ground(float top = 0.0f, float size = 200.0f) {
    Object& g = GetScene().CreateObject("Ground");
    g.GetTransform().SetPosition({0.0f, top - 0.5f, 0.0f});
    g.AddComponent<BoxCollider>(Vec3(size, 1.0f, size));
    return g;
  }
  Object& StaticBox(std::string name, Vec3 position, Vec3 size) {
    Object& o = GetScene().CreateObject(std::move(name));
    o.GetTransform().SetPosition(position);
    o.AddComponent<BoxCollider>(size);
    return o;
  }
  Object& DynamicBox(std::string name, Vec3 position, Vec3 size, float mass = 1.0f) {
    Object& o = GetScene().CreateObject(std::move(name));
    o.GetTransform().SetPosition(position);
    o.AddComponent<BoxCollider>(size);
    o.AddComponent<Rigidbody>().SetMass(mass);
    return o;
  }
  Object& Ball(std::string name, Vec3 position, float radius = 0.5f, float mass = 1.0f) {
    Object& o = GetScene().CreateObject(std::move(name));
    o.GetTransform().SetPosition(position);
    o.AddComponent<SphereCollider>(radius);
    o.AddComponent<Rigidbody>().SetMass(mass);
    return o;
  }

  std::vector<std::string> log;
  Engine engine;
  PhysicsWorld world;  // after the engine: destroyed first, it lets go of every component
};

}  // namespace sr::test
