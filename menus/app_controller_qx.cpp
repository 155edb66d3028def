/*
 * Converts sizes between the reference layout and a screen by proportion, and switches lists of
 * objects or their colliders. The getM functions go from layout to screen, the getR functions
 * back, with width and height scaled independently. The engine overloads look up the current
 * screen size and pass it to the plain versions.
 */
#include "menus/app_controller_qx.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_system.h"

namespace sr {

// The odd "x 100 / ... / 100" order is kept: float rounding follows the framework's own.
float AppController_QX::getMWidth(float pWidth, float screenWidth) {
  // 320 on a screen 1920 wide: 32000 / 1280 = 25, / 100 = 0.25, * 1920 = 480.
  return pWidth * 100.0f / kReferenceWidth / 100.0f * screenWidth;
}

float AppController_QX::getMHeight(float pHeight, float screenHeight) {
  return pHeight * 100.0f / kReferenceHeight / 100.0f * screenHeight;
}

float AppController_QX::getRWidth(float pWidth, float screenWidth) {
  // Inverse of getMWidth: 480 on a screen 1920 wide gives 0.25, so 320. The screen width is a
  // divisor here and must not be 0.
  return pWidth * 100.0f / screenWidth / 100.0f * kReferenceWidth;
}

float AppController_QX::getRHeight(float pHeight, float screenHeight) {
  return pHeight * 100.0f / screenHeight / 100.0f * kReferenceHeight;
}

float AppController_QX::getMWidth(const Engine& engine, float pWidth) {
  return getMWidth(pWidth, UiSystem::ScreenSizeOf(engine).x);
}

float AppController_QX::getMHeight(const Engine& engine, float pHeight) {
  return getMHeight(pHeight, UiSystem::ScreenSizeOf(engine).y);
}

float AppController_QX::getRWidth(const Engine& engine, float pWidth) {
  return getRWidth(pWidth, UiSystem::ScreenSizeOf(engine).x);
}

float AppController_QX::getRHeight(const Engine& engine, float pHeight) {
  return getRHeight(pHeight, UiSystem::ScreenSizeOf(engine).y);
}

// The flag is passed on unchanged: despite the name, true switches the objects on. Null entries
// are skipped.
void AppController_QX::ButtonsOff(const std::vector<Object*>& offButton, bool trueOrFalse) {
  for (Object* o : offButton)
    if (o) o->SetActive(trueOrFalse);
}

void AppController_QX::CollidersOff(const std::vector<Object*>& offCollider, bool trueOrFalse) {
  // The game has no separate 2D physics: an object's collider stands in for its 2D one.
  for (Object* o : offCollider)
    if (o)
      if (Collider* c = o->GetComponent<Collider>()) c->SetEnabled(trueOrFalse);
}

}  // namespace sr
