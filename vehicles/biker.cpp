/*
 * Start caches the animator, and each IK pass then works in two stages: weights for all four
 * limbs, then goals through Pin. Weights are written even for a limb without a target, goals only
 * for a limb that has one.
 */
#include "vehicles/biker.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace sr {

void Biker::Start() {
  animator = GetObject().GetComponent<IkAnimator>();
  if (!animator)
    Log::Error("Biker on \"{}\": no IkAnimator on its object; the rider is not pinned",
               GetObject().Path());
}

// Targets are read afresh in each pass, so one set or cleared at run time takes effect on the next
// pass.
void Biker::OnAnimatorIK(int /*layerIndex*/) {
  if (!animator) return;
  // A missing target gets weight 0, so its limb is not pulled towards a stale goal.
  const float lh = leftHandkIK ? 1.0f : 0.0f, rh = rightHandkIK ? 1.0f : 0.0f;
  const float lf = leftFootIK ? 1.0f : 0.0f, rf = rightFootIK ? 1.0f : 0.0f;
  animator->SetIKPositionWeight(IkGoal::LeftHand, lh);
  animator->SetIKRotationWeight(IkGoal::LeftHand, lh);
  animator->SetIKPositionWeight(IkGoal::RightHand, rh);
  animator->SetIKRotationWeight(IkGoal::RightHand, rh);
  animator->SetIKPositionWeight(IkGoal::LeftFoot, lf);
  animator->SetIKRotationWeight(IkGoal::LeftFoot, lf);
  animator->SetIKPositionWeight(IkGoal::RightFoot, rf);
  animator->SetIKRotationWeight(IkGoal::RightFoot, rf);

  Pin(IkGoal::LeftHand, leftHandkIK);
  Pin(IkGoal::LeftFoot, leftFootIK);
  Pin(IkGoal::RightHand, rightHandkIK);
  Pin(IkGoal::RightFoot, rightFootIK);
}

void Biker::Pin(IkGoal goal, const Object* target) {
  // Pin uses the animator unchecked and relies on this early return.
  if (!target) return;
  const Transform& t = target->GetTransform();
  animator->SetIKPosition(goal, t.Position());
  animator->SetIKRotation(goal, t.Rotation());
}

}  // namespace sr
