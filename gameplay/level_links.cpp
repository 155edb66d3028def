/*
 * Lets trigger components act on optional scene references without testing each one first; At()
 * returns null for a short list, and the other helpers accept that null.
 */
#include "gameplay/level_links.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace sr::levellinks {

Object* At(const std::vector<Object*>& list, size_t index) {
  return index < list.size() ? list[index] : nullptr;
}

void SetActive(Object* object, bool active) {
  if (object) object->SetActive(active);
}

// The object is activated even when it carries no particle system.
void ShowEffect(Object* object) {
  if (!object) return;
  object->SetActive(true);
  if (auto* effect = object->GetComponent<ParticleSystem>()) effect->Play();
}

void PlaySound(Object* carrier) {
  if (!carrier) return;
  if (auto* source = carrier->GetComponent<AudioSource>()) source->Play();
}

}  // namespace sr::levellinks
