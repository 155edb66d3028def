#pragma once
// The small test world on a wide ground, with cars of the vehicle physics kit.

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "platform/vehicle_physics.h"
#include "tests/support/test_world.h"

namespace sr::test {

class VehicleTest : public TestWorld {
 protected:
  VehicleTest() { Ground(0.0f, 2000.0f); }
  /// Layer of the cars Car() makes.
  static constexpr int kCarLayer = 8;
  /// A car of the default tuning standing on the ground at `position`, facing +z.
  VehiclePhysics& Car(Vec3 position = {0.0f, 0.7f, 0.0f}, Quat rotation = Quat(1, 0, 0, 0)) {
    Scene::BuildScope build(GetScene());
    Object& car = GetScene().CreateObject("Car");
    car.SetLayer(kCarLayer);
    car.GetTransform().SetPositionAndRotation(position, rotation);
    car.AddComponent<BoxCollider>(Vec3(1.8f, 0.9f, 4.2f)).SetCenter({0.0f, 0.35f, 0.0f});
    return car.AddComponent<VehiclePhysics>();
  }
};

}  // namespace sr::test
