// The start-up scene's backdrop: the first vehicle of the catalogue driving on at full throttle
// (M_VehicleControllerSplash) on a road of two pieces that leapfrog each other, through the
// meadow, with the camera riding behind it.
//
// The road: each piece is half the leapfrog distance long and turned about so that its own
// -z runs the way the car drives, so a move takes the piece behind to the front of the other.
// The controller moves path2 first, twice: it starts three lengths behind path1, a volume at
// the car's start brings it to just behind the car, and the volume near path1's end puts it
// ahead; from then on each piece's end volume moves the other.

#include "scenes/startup/splash_drive.h"

#include <vector>

#include "content/level_palette.h"
#include "content/level_surroundings.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_models.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "platform/vehicle_physics.h"
#include "vehicles/m_vehicle_controller_splash.h"
#include "vehicles/wheel_visuals.h"

namespace sr {
namespace {

constexpr float kPiece = M_VehicleControllerSplash::kPieceLength * 0.5f;
constexpr float kRoadWidth = 12.0f;
constexpr float kSlab = 0.5f;
// Metres before a piece's far end at which its volume moves the other piece.
constexpr float kTriggerLead = 20.0f;

// A road piece whose near end (the way the car drives) is at `start` on z.
Object& Piece(Scene& scene, LevelPalette& palette, const char* name, float start) {
  Object& piece = scene.CreateObject(name);
  piece.GetTransform().SetPositionAndRotation({0.0f, -0.5f * kSlab, start + 0.5f * kPiece},
                                              QuatFromEuler({0.0f, 180.0f, 0.0f}));
  piece.SetTag("Road");
  Object& slab = scene.CreateObject("Slab", &piece);
  slab.GetTransform().SetLocalScale({kRoadWidth, kSlab, kPiece});
  slab.AddComponent<MeshRenderer>(palette.box, palette.Material("asphalt"), false);
  piece.AddComponent<BoxCollider>(Vec3(kRoadWidth, kSlab, kPiece));
  // Its volume near its far end, which lies along its own -z.
  Object& trigger = scene.CreateObject(M_VehicleControllerSplash::kTriggerName, &piece);
  trigger.GetTransform().SetLocalPosition({0.0f, 2.0f, -(0.5f * kPiece - kTriggerLead)});
  trigger.AddComponent<BoxCollider>(Vec3(kRoadWidth, 4.0f, 2.0f)).SetTrigger(true);
  return piece;
}

}  // namespace

Object& BuildSplashDrive(Scene& scene, const VehicleSpec& spec) {
  LevelPalette palette;
  std::vector<Vec3> road;
  for (float z = -2.0f * kPiece; z <= 6.0f * kPiece; z += 20.0f) road.push_back({0.0f, 0.0f, z});
  BuildSurroundings(scene, nullptr, "meadow", road, palette, 7u);

  Object& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
  sun.AddComponent<Light>(LightType::Directional, Vec4(1.0f, 0.96f, 0.88f, 1.0f), 1.05f);

  Object& path1 = Piece(scene, palette, "Path1", 0.0f);
  Object& path2 = Piece(scene, palette, "Path2", -3.0f * kPiece);
  Object& start = scene.CreateObject(M_VehicleControllerSplash::kTriggerName);
  start.GetTransform().SetPosition({0.0f, 2.0f, 6.0f});
  start.AddComponent<BoxCollider>(Vec3(kRoadWidth, 4.0f, 4.0f)).SetTrigger(true);

  Object& car = scene.CreateObject("SplashVehicle");
  car.GetTransform().SetPosition({0.0f, 0.6f, 6.0f});
  const VehicleModel model = BuildVehicleModel(scene, &car, spec);
  const VehicleShape& s = spec.shape;
  car.AddComponent<BoxCollider>(Vec3{s.width, s.bodyHeight + s.cabinHeight, s.length})
      .SetCenter({0.0f, s.clearance + 0.5f * (s.bodyHeight + s.cabinHeight), 0.0f});
  VehiclePhysics& physics = car.AddComponent<VehiclePhysics>(MakeVehicleTuning(spec));
  physics.carSettings = MakeCarSettings(spec);
  GameplayWheelVisuals& wheels = car.AddComponent<GameplayWheelVisuals>();
  wheels.wheels = model.wheels;
  wheels.fork = model.fork;
  auto& splash = car.AddComponent<M_VehicleControllerSplash>();
  splash.path1 = &path1;
  splash.path2 = &path2;

  // The camera rides behind and above, looking along the road past the car.
  Object& camera = scene.CreateObject("Main Camera", &car);
  camera.SetTag("MainCamera");
  camera.GetTransform().SetLocalPosition({2.5f, 2.6f, -8.0f});
  camera.GetTransform().SetLocalEulerAngles({8.0f, -10.0f, 0.0f});
  camera.AddComponent<Camera>().farClip = 1500.0f;
  return car;
}

}  // namespace sr
