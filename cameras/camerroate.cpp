/*
 * Steps a fixed angle per frame, so the orbit slows with the frame rate.
 */
#include "cameras/camerroate.h"

#include "engine/core/object.h"

namespace sr {

void camerroate::Update() {
  if (!Player) return;
  GetTransform().RotateAround(Player->GetTransform().Position(), kUp, kDegreesPerFrame);
}

}  // namespace sr
