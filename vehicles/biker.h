#pragma once
// Keeps a rider's hands on the handlebars and feet on the pedals: in every IK pass of the
// rider's animator it pins the four limbs, fully, to the world poses of four target nodes on
// the bike.

#include "engine/core/behaviour.h"
#include "vehicles/ik_animator.h"

namespace sr {

class Object;

class Biker : public Behaviour, public IkAnimator::Receiver {
 public:
  /// Targets on the bike (null: that limb is left free).
  Object* leftHandkIK = nullptr;
  Object* rightHandkIK = nullptr;
  Object* leftFootIK = nullptr;
  Object* rightFootIK = nullptr;
  /// The rider's animator on the same object, taken when the behaviour starts.
  IkAnimator* animator = nullptr;

  void Start() override;
  /// Sets full weights and the four goals from the targets.
  void OnAnimatorIK(int layerIndex) override;

 private:
  void Pin(IkGoal goal, const Object* target);
};

}  // namespace sr
