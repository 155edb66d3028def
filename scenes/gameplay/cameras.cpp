// The gameplay scene's cameras and the start gantry: the chase camera that follows the chosen
// vehicle (and hosts the driving controls), the victory and explosion orbit cameras drawn
// over it, the checkpoint pointer riding in front of the chase view, and the start lights
// whose two lamp materials the start sequence recolours.

#include "cameras/camactive.h"
#include "cameras/camerroate.h"
#include "cameras/chase_override.h"
#include "cameras/follow.h"
#include "cameras/orbit_framing.h"
#include "cameras/vehicle_camera.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "gameplay/game_manager.h"
#include "platform/bike_camera.h"
#include "platform/car_camera.h"
#include "scenes/gameplay/scene_parts.h"
#include "vehicles/keyboard_pedals.h"

namespace sr {
namespace {

constexpr float kFarClip = 1500.0f;

Camera& AddCamera(Object& o, float depth) {
  Camera& cam = o.AddComponent<Camera>();
  cam.depth = depth;
  cam.farClip = kFarClip;
  return cam;
}

// An orbit camera waiting for the level manager: inactive, drawn over the chase view when on.
// It leaves out what only the chase view shows (the checkpoint pointer).
Object& OrbitCamera(Scene& scene, const char* name, float depth, int chaseOnlyLayer) {
  Object& o = scene.CreateObject(name);
  AddCamera(o, depth).cullingMask &= ~(1u << chaseOnlyLayer);
  o.AddComponent<camerroate>();
  o.AddComponent<GameplayOrbitFraming>();
  o.SetActive(false);
  return o;
}

Object& Piece(Scene& scene, Object& parent, const char* name, const MeshPtr& mesh,
              const MaterialPtr& material, Vec3 position, Vec3 scale) {
  Object& o = scene.CreateObject(name, &parent);
  o.SetLayer(parent.Layer());
  o.GetTransform().SetLocalPosition(position);
  o.GetTransform().SetLocalScale(scale);
  o.AddComponent<MeshRenderer>(mesh, material);
  return o;
}

// A gantry over the road: two posts, a beam and a red and a green row of three lamps. The lamps
// share the two materials whose "_Color" the start sequence sets.
void BuildStartLights(GameplaySceneParts& p) {
  Scene& scene = p.scene;
  GameManager& gm = p.gm;
  gm.lightsMatRed = Material::Create("StartLightsRed", {0.5f, 0.0f, 0.0f, 1.0f}, Shading::Unlit);
  gm.lightsMatGreen =
      Material::Create("StartLightsGreen", {0.0f, 0.2f, 0.0f, 1.0f}, Shading::Unlit);
  MaterialPtr steel = Material::Create("GantrySteel", {0.22f, 0.24f, 0.28f, 1.0f});
  MaterialPtr housing = Material::Create("GantryHousing", {0.06f, 0.06f, 0.07f, 1.0f});

  Object& gantry = scene.CreateObject("StartLights");
  p.startLights = &gantry;
  MeshPtr box = Primitives::Box();
  MeshPtr lamp = Primitives::Sphere(0.5f, 16, 10);
  constexpr float kHalfSpan = 7.0f;
  constexpr float kHeight = 5.0f;
  for (float x : {-kHalfSpan, kHalfSpan})
    Piece(scene, gantry, x < 0 ? "PostL" : "PostR", box, steel, {x, 0.5f * kHeight, 0},
          {0.4f, kHeight, 0.4f});
  Piece(scene, gantry, "Beam", box, steel, {0, kHeight, 0}, {2 * kHalfSpan + 0.4f, 0.5f, 0.5f});
  Piece(scene, gantry, "Housing", box, housing, {0, kHeight - 1.1f, -0.1f}, {3.6f, 1.9f, 0.4f});
  for (int i = 0; i < 3; ++i) {
    const float x = -1.1f + 1.1f * float(i);
    // The lamps face the driver, who arrives from -z.
    Piece(scene, gantry, "Red", lamp, gm.lightsMatRed, {x, kHeight - 0.65f, -0.35f}, Vec3(0.7f));
    Piece(scene, gantry, "Green", lamp, gm.lightsMatGreen, {x, kHeight - 1.55f, -0.35f},
          Vec3(0.7f));
  }
}

// An arrow that floats ahead of the chase view and turns to the next goal (`follow`).
Object& BuildPointer(Scene& scene, Object& camera, int layer) {
  Object& pointer = scene.CreateObject("CheckpointPointer", &camera);
  pointer.SetLayer(layer);
  pointer.GetTransform().SetLocalPosition({0.0f, 0.55f, 6.0f});
  pointer.AddComponent<follow>();
  MaterialPtr paint = Material::Create("PointerArrow", {1.0f, 0.62f, 0.1f, 1.0f}, Shading::Unlit);
  paint->fog = false;
  // A chevron: two bars meeting at the front, pointing along +z.
  MeshPtr box = Primitives::Box();
  for (float side : {-1.0f, 1.0f}) {
    Object& bar = Piece(scene, pointer, side < 0 ? "ArmL" : "ArmR", box, paint,
                        {side * 0.17f, 0.0f, 0.0f}, {0.14f, 0.08f, 0.62f});
    bar.GetTransform().SetLocalEulerAngles({0.0f, -side * 35.0f, 0.0f});
    // A guide, not a thing in the world: its shadow would fall on the car's rear window.
    bar.GetComponent<MeshRenderer>()->castShadows = false;
  }
  return pointer;
}

}  // namespace

void BuildGameplayCameras(GameplaySceneParts& p) {
  Scene& scene = p.scene;
  GameManager& gm = p.gm;

  Object& main = scene.CreateObject("Main Camera");
  main.SetTag("MainCamera");
  AddCamera(main, 0.0f);
  main.AddComponent<AudioListener>();
  VehicleCamera& chase = main.AddComponent<VehicleCamera>();
  chase.distance = 8.0f;
  chase.height = 1.3f;
  chase.Angle = 13.0f;
  chase.lineOfSightMask = p.lineOfSightMask;
  main.AddComponent<GameplayKeyboardPedals>().controls = &chase;
  // What moneyadd turns (`rcc`): resting behind the vehicle until a hurdle or a helicopter
  // takes the view.
  BikeCamera& bike = main.AddComponent<BikeCamera>();
  bike.distance = chase.distance;
  bike.height = 3.0f;
  bike.smoothTime = 0.4f;
  bike.SetEnabled(false);
  // The car-controller kit's camera, fixed until the victory view asks for third person.
  p.carCamera = &main.AddComponent<CarCamera>();
  GameplayChaseOverride& view = main.AddComponent<GameplayChaseOverride>();
  view.chase = &chase;
  view.bike = &bike;
  p.chaseOverride = &view;
  p.cameraRig = &main;
  p.chaseCamera = &chase;
  gm.maincam = &main;
  p.pointer = &BuildPointer(scene, main, p.chaseOnlyLayer);

  gm.movecamer = &OrbitCamera(scene, "VictoryCamera", 1.0f, p.chaseOnlyLayer);
  Object& orbit = OrbitCamera(scene, "OrbitCamera", 2.0f, p.chaseOnlyLayer);
  // The level manager gets the second orbit camera only once this has started.
  scene.CreateObject("OrbitCameraHandOver").AddComponent<camactive>().cam = &orbit;

  BuildStartLights(p);
}

}  // namespace sr
