#include "gameplay/spikes_death.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_animation.h"

namespace sr {

void SpikesDeath::OnTriggerEnter(Collider& other) {
  Object& entering = other.GetObject();
  if (!entering.CompareTag(kPlayerTag)) return;
  if (FadeRed) FadeRed->SetTrigger(kFadeTrigger);
  // A body's transform set by hand teleports it.
  if (Spawn) entering.GetTransform().SetPosition(Spawn->GetTransform().Position());
}

}  // namespace sr
