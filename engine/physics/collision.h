#pragma once
// What a behaviour hears when one of its colliders starts touching another (OnCollisionEnter).

#include <array>

#include "engine/core/math.h"

namespace sr {

class Collider;
class Rigidbody;
class Object;

struct ContactPoint {
  /// World point of contact, metres.
  Vec3 point{0.0f};
  /// Unit normal pointing from the other collider towards ours.
  Vec3 normal{0.0f, 1.0f, 0.0f};
  /// Distance between the surfaces, metres; negative while they overlap.
  float separation = 0.0f;
};

struct Collision {
  static constexpr int kMaxContacts = 4;

  /// The other collider (valid during the callback).
  Collider* collider = nullptr;
  /// The other collider's body, or null when it is static.
  Rigidbody* rigidbody = nullptr;
  /// Our velocity minus the other's at the first contact point, just before the contact,
  /// m/s. Its length is the speed of the impact.
  Vec3 relativeVelocity{0.0f};
  /// Contact points of the first step of touching (contactCount of them).
  std::array<ContactPoint, kMaxContacts> contacts{};
  int contactCount = 0;

  /// The other collider's object.
  Object& GetObject() const;
};

}  // namespace sr
