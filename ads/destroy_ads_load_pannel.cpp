/*
 * Each enable schedules the owning object's removal through a timed Destroy.
 */
#include "ads/destroy_ads_load_pannel.h"

#include "engine/core/object.h"

namespace sr {

void DestroyAdsLoadPannel::OnEnable() {
  GetObject().Destroy(kLifetime);
}

}  // namespace sr
