#pragma once
// A minimal animation component for a rigged figure: it holds the rig's pose as built and runs
// one inverse-kinematics pass per frame in the late-frame pass. The pass first calls
// OnAnimatorIK on every live Receiver behaviour on the same object (which set goals), then
// pins each weighted limb (two-bone chains: hands, feet) to its goal position and turns its
// end bone towards the goal rotation. Weights are 0..1; a limb without its three bones is
// skipped.

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace sr {

class Object;

/// The four limbs an IK pass can pin.
enum class IkGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class IkAnimator : public Behaviour {
 public:
  /// Implemented by behaviours that set IK goals; called in every IK pass of the animator on
  /// their object while they are live.
  class Receiver {
   public:
    virtual ~Receiver() = default;
    /// `layerIndex` is the animation layer whose pass runs (always 0 here).
    virtual void OnAnimatorIK(int layerIndex) = 0;
  };

  /// A limb: upper bone, lower bone and end (hand or foot), a parent chain; `hint` is an
  /// optional object the elbow or knee bends towards.
  struct Limb {
    Object* upper = nullptr;
    Object* lower = nullptr;
    Object* end = nullptr;
    Object* hint = nullptr;
  };

  /// Limbs by goal, indexed by IkGoal (scene data).
  std::array<Limb, 4> limbs{};

  /// How far the limb's end moves to the goal position: 0 not at all, 1 all the way.
  void SetIKPositionWeight(IkGoal goal, float weight);
  float GetIKPositionWeight(IkGoal goal) const { return goals_[Index(goal)].positionWeight; }
  /// How far the end bone turns to the goal rotation, 0..1.
  void SetIKRotationWeight(IkGoal goal, float weight);
  float GetIKRotationWeight(IkGoal goal) const { return goals_[Index(goal)].rotationWeight; }
  /// Goal position, world metres.
  void SetIKPosition(IkGoal goal, Vec3 position) { goals_[Index(goal)].position = position; }
  Vec3 GetIKPosition(IkGoal goal) const { return goals_[Index(goal)].position; }
  /// Goal rotation of the end bone, world.
  void SetIKRotation(IkGoal goal, Quat rotation) { goals_[Index(goal)].rotation = rotation; }
  Quat GetIKRotation(IkGoal goal) const { return goals_[Index(goal)].rotation; }

  /// The IK pass: receivers set goals, then the limbs are solved.
  void LateUpdate() override;

 private:
  struct Goal {
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  static size_t Index(IkGoal goal) { return size_t(goal); }
  void SolveLimb(const Limb& limb, const Goal& goal);

  std::array<Goal, 4> goals_{};
};

}  // namespace sr
