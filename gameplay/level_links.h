#pragma once
// Small null-safe helpers shared by the level's trigger components: scene references are
// plain pointers the scene may leave unset, and a missing one changes nothing.

#include <cstddef>
#include <vector>

namespace sr {

class Object;

namespace levellinks {

/// Element `index` of a scene list, or null when the list is shorter.
Object* At(const std::vector<Object*>& list, size_t index);
/// Activates or deactivates `object` when it is set.
void SetActive(Object* object, bool active);
/// Activates `object` and plays the particle effect on it, when both are there.
void ShowEffect(Object* object);
/// Plays the main clip of the sound source on `carrier`, when both are there.
void PlaySound(Object* carrier);

}  // namespace levellinks
}  // namespace sr
