/*
 * The first player contact disarms the trap, starts its sound and clip where present, and queues
 * the removal.
 */
#include "gameplay/spikes_ceiling.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "gameplay/prop_animation.h"

namespace sr {

void SpikesCeiling::OnTriggerEnter(Collider& other) {
  if (!On || !other.GetObject().CompareTag(kPlayerTag)) return;
  // Cleared first, so further colliders of the same vehicle do nothing.
  On = false;
  if (auto* source = GetObject().GetComponent<AudioSource>()) source->Play();
  if (SpikesCeilingAnimator) SpikesCeilingAnimator->SetTrigger(kEnableTrigger);
  Invoke(&SpikesCeiling::Remove, kRemoveDelay, "Remove");
}

void SpikesCeiling::Remove() {
  Destroy();
}

}  // namespace sr
