/*
 * Gives physics tests one-call builders for boxes and balls, and a Recorder component that turns
 * callbacks into text lines. A test attaches Recorders to its objects with the fixture's log,
 * steps the world and compares the lines. Because Recorders can share that one log, it also shows
 * the order of callbacks between objects.
 */
#pragma once
// The small test world with helpers that build small scenes in it, and a recorder of the
// physics callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/test_world.h"

namespace sr::test {

/// Writes the physics callbacks it hears as "name:event:other" lines.
class Recorder : public Behaviour {
 public:
  // Keeps a reference to the log, so the vector must outlive the component.
  Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    Note("hit", *c.collider);
    // The line holds just the names, so the Collision itself is copied for tests that look at its
    // details.
    collisions.push_back(c);
  }
  void OnJointBreak(float force) override {
    // A break involves no other collider, so this line has two parts, "name:break".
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

class PhysicsTest : public TestWorld {
 protected:
  Object& StaticBox(std::string name, Vec3 position, Vec3 size) {
    Object& o = GetScene().CreateObject(std::move(name));
    o.GetTransform().SetPosition(position);
    // Having a collider but no Rigidbody is what makes the box static; DynamicBox differs by
    // adding one.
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
};

}  // namespace sr::test
