/*
 * Turns a button call into a scene load request on the engine.
 */
#include "menus/ui_controller.h"

#include "engine/core/engine.h"

namespace sr {

void UIController::Play() {
  GetEngine().Scenes().LoadScene(kSampleScene);
}

}  // namespace sr
