// Scene 3 (developer): the ten vehicles on an open ground, one shown at a time (space steps
// through them, the number keys pick one: CycleCarsAlternative), the shown one driven by W, A,
// S and D without physics (CarMovement) with its own camera riding behind, the frame-rate
// overlay, and a button back to the menu.

#include <vector>

#include "content/level_palette.h"
#include "content/level_surroundings.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_models.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_style.h"
#include "menus/cycle_cars_alternative.h"
#include "menus/fsp_display.h"
#include "platform/app_paths.h"
#include "scenes/game_scenes.h"
#include "vehicles/car_movement.h"

namespace sr {
namespace {

// The scripted car's numbers: top speed (m/s), speed added a frame, right lean limit (deg).
constexpr float kTopSpeed = 18.0f;
constexpr float kThrust = 0.15f;
constexpr float kRightLean = 15.0f;

}  // namespace

void BuildSampleScene(Scene& scene) {
  const AppPaths* paths = scene.GetEngine().Service<AppPaths>();
  const std::vector<VehicleSpec> specs =
      paths ? VehicleCatalog::Load(paths->Asset(VehicleCatalog::kFile)) : VehicleCatalog::BuiltIn();

  LevelPalette palette;
  BuildSurroundings(scene, nullptr, "stadium", {Vec3(0.0f)}, palette, 3u);
  Object& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
  sun.AddComponent<Light>(LightType::Directional, Vec4(1.0f, 0.96f, 0.88f, 1.0f), 1.05f);

  Object& root = scene.CreateObject("Cars");
  CycleCarsAlternative& cycle = root.AddComponent<CycleCarsAlternative>();
  cycle.carNumber = 0;
  for (size_t i = 0; i < specs.size(); ++i) {
    Object& car = scene.CreateObject(specs[i].name, &root);
    const VehicleModel model = BuildVehicleModel(scene, &car, specs[i]);
    CarMovement& drive = car.AddComponent<CarMovement>();
    drive.Speed = kTopSpeed;
    drive.AccelarationThrust = kThrust;
    drive.SteerLimitRight = kRightLean;
    drive.Wheels = model.wheels;
    drive.Body = model.root;
    Object& camera = scene.CreateObject("Camera", &car);
    camera.SetTag("MainCamera");
    camera.GetTransform().SetLocalPosition({0.0f, 3.0f, -8.0f});
    camera.GetTransform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});
    camera.AddComponent<Camera>();
    cycle.cars.push_back(&car);
  }

  Object& canvas = MakeCanvas(scene);
  canvas.AddComponent<FSPDisplay>();
  MakeText(canvas, "Keys", "W A S D drive   SPACE next car   1-9 pick one",
           Layout::At(kBottomCenter, {900, 40}, {0, 24}), UiFont::kBody, UiPalette::kText);
  MakeButton(canvas, "Menu", "MENU", Layout::At(kTopRight, {160, 80}, {-24, -24}),
             UiPalette::kNeutral)
      .onClick.AddListener([&scene] { scene.GetEngine().Scenes().LoadScene(kMenuScene); });
}

}  // namespace sr
