/*
 * Builds the world that the driving tests run in: a tagged ground, a player's car, trigger volumes
 * and, for the HUD tests, a chase camera with a canvas. The base fixture supplies the engine with
 * a store and resets the control mode; the HUD fixture then adds ground, car, camera and HUD in
 * that order, since each needs the one before it. Touch helpers queue an input event and take one
 * step, so its effect can be checked as soon as they return.
 */
#include "tests/vehicles/driving_fixture.h"

#include "cameras/vehicle_camera.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_style.h"
#include "gameplay/turn_angle_trigger.h"
#include "platform/car_controller_kit.h"
#include "platform/vehicle_physics.h"
#include "vehicles/driving_hud.h"
#include "vehicles/m_vehicle_controller.h"

namespace sr::test {

DrivingTest::DrivingTest() {
  engine.Provide<KvStore>(store.get());
  // The kit's control mode is process-wide; every case starts as a level does.
  CarControllerKit::SetControlMode(MobileControlMode::TouchButtons);
}

DrivingTest::~DrivingTest() {
  CarControllerKit::SetControlMode(MobileControlMode::TouchButtons);
  engine.Provide<KvStore>(nullptr);  // the store goes before the world's engine
}

Object& DrivingTest::Ground(std::string tag, std::string name) {
  Object& g = TestWorld::Ground(0.0f, 2000.0f, std::move(name));
  g.SetTag(std::move(tag));
  return g;
}

// Returns raw pointers to objects that the scene owns, so they last only as long as the scene
// does. The references are assigned within the build scope, before the car's first step.
PlayerCar DrivingTest::MakeCar(Vec3 position, float yaw) {
  Scene::BuildScope build(GetScene());
  PlayerCar car;
  Object& root = GetScene().CreateObject("PlayerCar");
  root.SetTag("Player");
  root.GetTransform().SetPositionAndRotation(position, QuatFromEuler({0.0f, yaw, 0.0f}));
  // The visual body comes first: the spin turns the first child.
  car.body = &GetScene().CreateObject("Body", &root);
  car.probe = &GetScene().CreateObject("RayCastPos", &root);
  car.probe->GetTransform().SetLocalPosition({0.0f, -0.2f, 0.0f});  // just under the body box
  car.hitMovePos = &GetScene().CreateObject("HitMovePos", &root);
  root.AddComponent<BoxCollider>(Vec3(1.8f, 0.9f, 4.2f)).SetCenter({0.0f, 0.35f, 0.0f});
  car.physics = &root.AddComponent<VehiclePhysics>();
  car.controller = &root.AddComponent<M_VehicleController>();
  car.controller->rayCastPos = car.probe;
  car.controller->hitMovePos = car.hitMovePos;
  car.root = &root;
  return car;
}

Object& DrivingTest::Marker(Vec3 center, Vec3 size, float steerAmount, float targetAngle,
                            bool isLeft) {
  Object& m = Volume("TurnMarker", center, size);
  auto& tat = m.AddComponent<TurnAngleTrigger>();
  tat.steerAmount = steerAmount;
  tat.targetAngle = targetAngle;
  tat.isLeft = isLeft;
  return m;
}

// A trigger reports overlaps without blocking, so the car drives through it.
Object& DrivingTest::Volume(std::string name, Vec3 center, Vec3 size) {
  Object& v = GetScene().CreateObject(std::move(name));
  v.GetTransform().SetPosition(center);
  v.AddComponent<BoxCollider>(size).SetTrigger(true);
  return v;
}

// Converts km/h to m/s, so 90 becomes 25. The whole velocity is replaced, including any fall or
// sideways slide.
void DrivingTest::SetSpeed(const PlayerCar& car, float kmh) {
  Rigidbody& body = car.physics->Body();
  body.SetVelocity(body.Rotation() * kForward * (kmh / 3.6f));
}

DrivingHudTest::DrivingHudTest() {
  Ground();
  car = MakeCar();
  Scene::BuildScope build(GetScene());
  Object& rig = GetScene().CreateObject("Main Camera");
  rig.SetTag("MainCamera");
  lens = &rig.AddComponent<Camera>();
  cam = &rig.AddComponent<VehicleCamera>();
  cam->target = car.root;
  Object& canvas = MakeCanvas(GetScene());
  hud = &BuildDrivingHud(canvas, *cam);
}

// The object must carry a RectTransform; the result is not checked for null.
Vec2 DrivingHudTest::CenterOf(const Object& o) {
  return o.GetComponent<RectTransform>()->ScreenRect().Center();
}

void DrivingHudTest::TouchDown(int id, Vec2 at) {
  engine.GetInput().QueueTouch(id, at, TouchPhase::Began);
  Step();
}

void DrivingHudTest::TouchMove(int id, Vec2 at) {
  engine.GetInput().QueueTouch(id, at, TouchPhase::Moved);
  Step();
}

void DrivingHudTest::TouchUp(int id, Vec2 at) {
  engine.GetInput().QueueTouch(id, at, TouchPhase::Ended);
  Step();
}

// Takes two steps. Finger 7 is kept apart from the ids 1 to 4 that the tests hold down themselves.
void DrivingHudTest::Tap(const Object& o) {
  TouchDown(7, CenterOf(o));
  TouchUp(7, CenterOf(o));
}

}  // namespace sr::test
