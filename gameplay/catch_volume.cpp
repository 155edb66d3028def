#include "gameplay/catch_volume.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "gameplay/track_respawn.h"

namespace sr {

void CatchVolume::OnTriggerEnter(Collider& other) {
  // The car's collider, or one of its parts': the car is the top of its hierarchy.
  Object* car = &other.GetObject();
  while (car->Parent()) car = car->Parent();
  auto* respawn = car->GetComponent<TrackRespawn>();
  if (respawn && respawn->PutBack()) ++caught;
}

}  // namespace sr
