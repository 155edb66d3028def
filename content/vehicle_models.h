#pragma once
// Procedural low-poly models of the player vehicles, built from the engine's primitives as
// child objects with mesh renderers (thumbnails of them: vehicle_thumbnail.h).
//
// A model is one "Model" object under the vehicle's object, in the vehicle frame of
// vehicle_catalog.h (origin on the ground under the middle of the body, +z forward). Parts
// that other components drive have fixed names:
//   cars:  "WheelFL", "WheelFR", "WheelRL", "WheelRR" (wheel centres; spin about local x),
//          police "LightBar" with PoliceLights1 and its "RedLight"/"BlueLight" lamps;
//   bikes: "Fork" (steering pivot, turns about local y) holding "WheelFront" and the grips,
//          "WheelRear", "Rider" with IkAnimator and Biker pinned to "LeftHandIK",
//          "RightHandIK", "LeftFootIK", "RightFootIK"; bicycles "Crank" with Padel and its
//          "PedalL"/"PedalR".
// The behaviours get every reference the model holds; the scene sets the rest (the siren of
// PoliceLights1, Padel::linkToBike).

#include <vector>

#include "content/vehicle_catalog.h"
#include "engine/core/math.h"
#include "vehicles/ik_animator.h"

namespace sr {

class Object;
class Scene;
class Light;
class PoliceLights1;
class Biker;
class Padel;

/// Pointers to the named parts of a built model; they live as long as the objects.
struct VehicleModel {
  /// "Model": every part is below it.
  Object* root = nullptr;
  /// "Body": the hull (cars) or frame (bikes).
  Object* body = nullptr;
  /// "Cabin": glasshouse or roll cage; null for bikes.
  Object* cabin = nullptr;
  /// Cars: FL, FR, RL, RR; bikes: front, rear.
  std::vector<Object*> wheels;
  std::vector<Object*> headlights;
  std::vector<Object*> tailLights;

  // Police cars.
  Object* lightBar = nullptr;
  std::vector<Light*> redLights;
  std::vector<Light*> blueLights;
  PoliceLights1* policeLights = nullptr;

  // Bikes.
  /// Steering pivot; the front wheel and the grips turn with it.
  Object* fork = nullptr;
  Object* rider = nullptr;
  IkAnimator* riderAnimator = nullptr;
  Biker* biker = nullptr;
  /// Joints of each limb (upper, lower, end), by IkGoal.
  std::array<IkAnimator::Limb, 4> limbs{};
  Object* leftHandTarget = nullptr;
  Object* rightHandTarget = nullptr;
  Object* leftFootTarget = nullptr;
  Object* rightFootTarget = nullptr;
  // Bicycles.
  Object* crank = nullptr;
  Object* pedalLeft = nullptr;
  Object* pedalRight = nullptr;
  Padel* padel = nullptr;

  /// Mesh renderers created.
  int meshRenderers = 0;
};

/// Builds the model of `spec` under `parent` (null: a root object) in `scene`. Call it inside
/// a Scene::BuildScope or while the scene is built when the behaviours should start with the
/// scene; it allocates meshes and materials, so it is for loading time, not per frame.
VehicleModel BuildVehicleModel(Scene& scene, Object* parent, const VehicleSpec& spec);

}  // namespace sr
