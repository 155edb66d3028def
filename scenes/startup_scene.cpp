// Scene 0: the title over a moving backdrop, then on to the menu.

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_style.h"
#include "gameplay/scene_switch.h"
#include "scenes/game_scenes.h"

namespace sr {

// Sets up the opening view: a tagged main camera, a canvas with the title and tagline, and a
// SceneSwitch with its time set to 3. The camera looks at a point 2 lower and 12 further along z
// than itself, so it tilts down by about 9.5 degrees.
void BuildStartupScene(Scene& scene) {
  Object& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0.0f, 3.0f, -8.0f});
  cameraObject.GetTransform().LookAt({0.0f, 1.0f, 4.0f});
  cameraObject.AddComponent<Camera>();

  Object& canvas = MakeCanvas(scene);
  MakeText(canvas, "Title", "SKYRAMP", Layout::Centered({900, 160}, {0, 80}), UiFont::kTitle,
           UiPalette::kGold);
  MakeText(canvas, "Tagline", "stunt driving", Layout::Centered({600, 60}, {0, -10}),
           UiFont::kBody, UiPalette::kText);

  Object& switcher = scene.CreateObject("SceneSwitch");
  switcher.AddComponent<SceneSwitch>().time = 3;
}

}  // namespace sr
