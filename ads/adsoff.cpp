/*
 * Deactivates the assigned ad object, or does nothing when none is assigned.
 */
#include "ads/adsoff.h"

#include "engine/core/object.h"

namespace sr {

void adsoff::adsfalse() {
  if (ads) ads->SetActive(false);
}

}  // namespace sr
