/*
 * Rejects an object that has a parent; a root is first marked to survive scene loads, then
 * scheduled for destruction.
 */
#include "ads/placement_keeper.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace sr {

void PlacementKeeper::OnEnable() {
  Object& o = GetObject();
  if (o.Parent()) {
    Log::Error("PlacementKeeper on {}: only a root object can outlive its scene", o.Path());
    return;
  }
  o.SurviveSceneLoads();
  o.Destroy(lifetime);
}

}  // namespace sr
