/*
 * Each press flips a two-state flag, hands the matching mode to the car-controller kit and only
 * then swaps the sprite, so the mode changes even when no picture can be shown.
 */
#include "vehicles/controlswitch.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "platform/car_controller_kit.h"

namespace sr {

void controlswitch::Start() {
  i = 0;
}

void controlswitch::Switch() {
  if (i == 0) {
    CarControllerKit::SetControlMode(MobileControlMode::SteeringWheel);
    ShowPicture(0);
    i = 1;
  } else {
    CarControllerKit::SetControlMode(MobileControlMode::TouchButtons);
    ShowPicture(1);
    i = 0;
  }
}

void controlswitch::ShowPicture(size_t index) const {
  Image* image = controls ? controls->GetComponent<Image>() : nullptr;
  if (!image) return;
  // With a single picture, index 1 logs 1 present and 2 needed, and the old sprite stays.
  if (index >= changeimage.size()) {
    Log::Error("controlswitch on \"{}\": changeimage has {} pictures, {} needed",
               GetObject().Name(), changeimage.size(), index + 1);
    return;
  }
  image->sprite = changeimage[index];
}

}  // namespace sr
