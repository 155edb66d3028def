#include "gameplay/detachable_object.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/ui/image.h"
#include "gameplay/game_manager.h"

namespace sr {

void DetachableObject::Start() {
  configurableJoint = GetObject().GetComponent<ConfigurableJoint>();
  minimumCollisionForce = kMinimumCollisionForce;
  if (!configurableJoint)
    Log::Error("DetachableObject \"{}\": no configurable joint on the part", GetObject().Path());
}

void DetachableObject::OnCollisionEnter(const Collision& collision) {
  if (!(glm::length(collision.relativeVelocity) > minimumCollisionForce)) return;
  // The joint may already be gone (broken in this step, destroyed at the end of the frame).
  if (!configurableJoint || configurableJoint->IsBroken()) return;
  if (angularZMotion)
    configurableJoint->SetAngularZMotion(JointMotion::Limited);
  else if (angularXMotion)
    configurableJoint->SetAngularXMotion(JointMotion::Limited);
  else if (angularYMotion)
    configurableJoint->SetAngularYMotion(JointMotion::Limited);
  configurableJoint->SetBreakForce(float(breakpower));
  configurableJoint->SetBreakTorque(float(breakpower));
  breakpower = std::clamp(breakpower - kBreakPowerStep, kBreakPowerMin, kBreakPowerMax);
}

void DetachableObject::OnJointBreak(float /*breakForce*/) {
  // The joint destroys itself; forget it so a later hit in this frame does not reach it.
  configurableJoint = nullptr;
  if (GameManager* gm = GameManager::instance; gm && gm->vehiclesdemagebarfilling) {
    Image& bar = *gm->vehiclesdemagebarfilling;
    bar.SetFillAmount(bar.FillAmount() - kDamagePerPart);
    if (bar.FillAmount() <= 0.0f) {
      gm->blasteffect();
      gm->gameover = true;
    }
  }
  GetObject().SetParent(nullptr);
  Destroy();
}

}  // namespace sr
