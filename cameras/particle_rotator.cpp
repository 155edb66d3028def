/*
 * Caches the transform in Start; Update does nothing until that has run.
 */
#include "cameras/particle_rotator.h"

#include "engine/core/transform.h"

namespace sr {

void ParticleRotator::Start() {
  m_Transform = &GetTransform();
}

void ParticleRotator::Update() {
  if (m_Transform) m_Transform->Rotate(rot);
}

}  // namespace sr
