/*
 * Turns speed into a rotation about the local x axis per physics step: a speed of 8 gives 1 degree
 * in gear 1 and -2 degrees in gear 0.
 */
#include "vehicles/padel.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "vehicles/bike_motion.h"

namespace sr {

void Padel::FixedUpdate() {
  if (!linkToBike) return;
  const float v = linkToBike->CurrentSpeed();
  const int gear = linkToBike->CurrentGear();
  if (v <= 0.0f) return;
  TurnBy(gear >= 1 ? v * 0.125f : -v * 0.25f);
}

void Padel::TurnBy(float degrees) {
  GetTransform().Rotate({degrees, 0.0f, 0.0f});
  if (pedalRight) pedalRight->GetTransform().Rotate({degrees, 0.0f, 0.0f});
  if (pedalLeft) pedalLeft->GetTransform().Rotate({-degrees, 0.0f, 0.0f});
}

}  // namespace sr
