/*
 * Sums frame times and destroys the object when due, unless it is already marked destroyed.
 */
#include "gameplay/destroy_after.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace sr {

void destroyAfter::Update() {
  timer += GetEngine().GetTime().DeltaTime();
  if (timer >= destroyTime && !GetObject().IsDestroyed()) GetObject().Destroy();
}

}  // namespace sr
