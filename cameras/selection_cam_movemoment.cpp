/*
 * Turns touch input into an orbit step `x` that eases towards a target and is applied every frame.
 * While the pointer is over the UI, the step and the field of view stay as they are, but the orbit
 * goes on at the last step.
 */
#include "cameras/selection_cam_movemoment.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace sr {
namespace {

// The renderer's main camera; without a renderer (headless tools, tests) the scene's camera
// tagged "MainCamera".
Camera* MainCamera(const Component& from) {
  if (Camera* main = Camera::Main(from.GetEngine())) return main;
  Object* tagged = from.GetScene().FindWithTag("MainCamera");
  return tagged ? tagged->GetComponent<Camera>() : nullptr;
}

}  // namespace

void SelectionCamMovemoment::Update() {
  Engine& engine = GetEngine();
  const Input& input = engine.GetInput();
  const float dt = engine.GetTime().DeltaTime();
  const UiSystem* ui = engine.Service<UiSystem>();
  const bool overUi = ui && ui->IsPointerOverUi();
  if (!overUi) {
    if (input.TouchCount() == 1) {
      const Touch& touch = input.Touches()[0];
      if (touch.phase == TouchPhase::Moved) {
        // The cap bounds the target step: at the default speed of 5, a drag of 2 or more gives 10
        // degrees per frame.
        const float drag = std::clamp(touch.deltaPosition.x, -2.0f, 2.0f);
        x = Lerp(x, drag * cameraRotateSpeed, 3.0f * dt);
        if (Camera* cam = MainCamera(*this)) {
          cam->fieldOfView = std::clamp(cam->fieldOfView, kDragFov, kIdleFov);
          cam->fieldOfView = Lerp(cam->fieldOfView, kDragFov, dt);
        }
      }
      // A resting finger keeps the spin and the zoom as they are.
    } else {
      // Two or more fingers land here as well as none. The default drift is 5 * 0.02 = 0.1 degrees
      // per frame, approached by 5% of the gap each frame at 60 frames a second.
      x = Lerp(x, cameraRotateSpeed * 0.02f, 3.0f * dt);
      if (Camera* cam = MainCamera(*this)) cam->fieldOfView = Lerp(cam->fieldOfView, kIdleFov, dt);
    }
  }
  const Vec3 centre = vehicleRoot ? vehicleRoot->GetTransform().Position() : Vec3(0.0f);
  GetTransform().RotateAround(centre, kUp, x);
}

}  // namespace sr
