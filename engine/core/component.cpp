/*
 * Reaches scene, engine and transform through object_, which is still null while constructors run,
 * and keeps liveness in step with the enabled flag.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sr {

Component::Component() : life_(std::make_shared<LifeToken>()) {}

// Copies of the token can outlive the component, so their holders can see that it is gone.
Component::~Component() { life_->alive = false; }

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }
Engine& Component::GetEngine() const { return object_->GetEngine(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) {
    if (object_->ActiveInHierarchy()) object_->GetScene().OnComponentLive(*this);
  } else if (live_) {
    // Cleared before the hook, so OnDisable already runs as not live.
    live_ = false;
    OnDisable();
  }
}

void Component::Destroy() { object_->GetScene().RequestDestroy(*this); }

}  // namespace sr
