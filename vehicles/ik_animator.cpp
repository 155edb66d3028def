/*
 * Late in each frame, active receivers on the same object set their goals first, and the limbs are
 * solved afterwards, so the pose follows this frame's goals. Limbs and goals are paired by index,
 * which makes the order of the limb list significant.
 */
#include "vehicles/ik_animator.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "vehicles/two_bone_ik.h"

namespace sr {

void IkAnimator::SetIKPositionWeight(IkGoal goal, float weight) {
  goals_[Index(goal)].positionWeight = Clamp01(weight);
}

void IkAnimator::SetIKRotationWeight(IkGoal goal, float weight) {
  goals_[Index(goal)].rotationWeight = Clamp01(weight);
}

void IkAnimator::LateUpdate() {
  for (const auto& c : GetObject().Components()) {
    auto* receiver = dynamic_cast<Receiver*>(c.get());
    if (receiver && !c->IsDestroyed() && c->IsActiveAndEnabled()) receiver->OnAnimatorIK(0);
  }
  for (size_t i = 0; i < limbs.size(); ++i) SolveLimb(limbs[i], goals_[i]);
}

void IkAnimator::SolveLimb(const Limb& limb, const Goal& goal) {
  if (!limb.upper || !limb.lower || !limb.end) return;
  Transform& end = limb.end->GetTransform();
  if (goal.positionWeight > 0.0f) {
    const Vec3 from = end.Position();
    // A weight of 0.25 on a goal 2 m away moves the target 0.5 m from the current pose.
    const Vec3 target = from + (goal.position - from) * goal.positionWeight;
    // Without a hint object the limb keeps bending the way it does now.
    const Vec3 hint =
        limb.hint ? limb.hint->GetTransform().Position() : limb.lower->GetTransform().Position();
    TwoBoneIk::Apply(limb.upper->GetTransform(), limb.lower->GetTransform(), end, target, hint);
  }
  // Blended last, from the orientation the end has once the limb is bent.
  if (goal.rotationWeight > 0.0f)
    end.SetRotation(glm::slerp(end.Rotation(), goal.rotation, goal.rotationWeight));
}

}  // namespace sr
