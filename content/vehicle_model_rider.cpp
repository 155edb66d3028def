/*
 * Poses a rider on the bike and hands the result to the components that animate it. Points and
 * poses are worked out in the model frame, and NodeAt places each node under its parent. Rider
 * makes the torso and the hand and foot targets, then calls Limb for each arm and leg, and last
 * fills in IkAnimator and Biker. Limb uses m_.rider and riderPose_, so Rider sets both at its
 * start.
 */
#include "content/vehicle_model_bike.h"

#include "engine/core/object.h"
#include "vehicles/biker.h"
#include "vehicles/two_bone_ik.h"

namespace sr::vehicle_parts {

// One limb: joint nodes upper -> lower -> end placed on the solved pose towards `target`,
// each bone drawn along its node's +z; the end node is turned like the bike, as its target.
void BikeBuilder::Limb(IkGoal goal, const std::string& prefix, bool arm, Object* parent,
                       const Pose& parentPose, Vec3 root, float l1, float l2, Vec3 target,
                       Vec3 bend, float thickness) {
  const TwoBoneIk::Pose solved = TwoBoneIk::Solve(root, l1, l2, target, bend);
  // LookRotation points +z along the bone, which is why the boxes below are centred at half the
  // bone's length on z.
  const Pose upper{root, LookRotation(solved.mid - root, kUp)};
  const Pose lower{solved.mid, LookRotation(solved.end - solved.mid, kUp)};
  const Pose end{solved.end, Quat(1, 0, 0, 0)};
  Object& u = b_.NodeAt(prefix + (arm ? "UpperArm" : "UpperLeg"), parent, parentPose, upper);
  Object& l = b_.NodeAt(prefix + (arm ? "LowerArm" : "LowerLeg"), &u, upper, lower);
  Object& e = b_.NodeAt(prefix + (arm ? "Hand" : "Foot"), &l, lower, end);
  const MaterialPtr& cloth = b_.pal.rider;
  // The extra 0.02 reaches 0.01 past both joints, which helps to close the gap when the limb
  // bends.
  b_.Box("Bone", &u, cloth, {0.0f, 0.0f, 0.5f * l1}, {thickness, thickness, l1 + 0.02f});
  b_.Box("Bone", &l, arm ? cloth : b_.pal.trim, {0.0f, 0.0f, 0.5f * l2},
         {thickness * 0.85f, thickness * 0.85f, l2});
  if (arm)
    b_.Box("Glove", &e, b_.pal.trim, Vec3(0.0f), {0.07f, 0.08f, 0.1f});
  else
    b_.Box("Shoe", &e, b_.pal.trim, {0.0f, -0.02f, 0.05f}, {0.1f, 0.08f, 0.24f});
  // The knee or elbow bends towards this point.
  Object& hint = b_.Node(prefix + (arm ? "ElbowHint" : "KneeHint"), m_.rider,
                         riderPose_.ToLocal(solved.mid + bend));
  // The slot is chosen by goal, so the order of the Limb calls does not matter. The hint's parent
  // is the rider, so it does not turn with the bones.
  m_.limbs[size_t(goal)] = {&u, &l, &e, &hint};
}

// The rider: hips on the saddle, a leaning torso with the head, arms to the grips and legs
// to the pedals or pegs; IkAnimator and Biker keep the hands and feet on their targets.
void BikeBuilder::Rider(const RiderTargets& t) {
  riderPose_ = {t.hip, Quat(1, 0, 0, 0)};
  Object& rider = b_.Node("Rider", m_.root, t.hip);
  m_.rider = &rider;
  const Pose hips{t.hip, Quat(1, 0, 0, 0)};
  b_.Box("Hips", &rider, b_.pal.trim, {0.0f, 0.02f, 0.0f}, {0.32f, 0.16f, 0.24f});
  const Vec3 spineDir = t.shoulder - t.hip;
  // For an upright spine kUp would be parallel to the direction, so -kForward serves as up. A hip
  // at (0, 0.85, -0.32) and a shoulder at (0, 1.30, 0) give a spineLen of about 0.55.
  const Pose spine{t.hip, LookRotation(spineDir, -kForward)};
  Object& torso = b_.NodeAt("Spine", &rider, hips, spine);
  const float spineLen = glm::length(spineDir);
  b_.Box("Torso", &torso, b_.pal.rider, {0.0f, 0.0f, 0.5f * spineLen}, {0.38f, 0.22f, spineLen});
  // The rotation is none in the model frame, so the head starts level however far the torso leans.
  const Pose head{t.shoulder + Vec3(0.0f, 0.16f, 0.06f), Quat(1, 0, 0, 0)};
  Object& headNode = b_.NodeAt("Head", &torso, spine, head);
  b_.Cylinder("Neck", &headNode, b_.pal.skin, {0.0f, -0.1f, -0.02f}, 0.1f, 0.1f, Axis::Y);
  b_.Sphere("Helmet", &headNode, b_.pal.accent, Vec3(0.0f), {0.27f, 0.27f, 0.3f});
  b_.Box("Visor", &headNode, b_.pal.glass, {0.0f, -0.01f, 0.13f}, {0.2f, 0.09f, 0.05f});

  auto target = [&](const std::string& name, Object* parent, const Pose& parentPose, Vec3 p) {
    return &b_.NodeAt(name, parent, parentPose, {p, Quat(1, 0, 0, 0)});
  };
  m_.leftHandTarget = target("LeftHandIK", t.parentOfHands, t.forkPose, t.leftGrip);
  m_.rightHandTarget = target("RightHandIK", t.parentOfHands, t.forkPose, t.rightGrip);
  // Stands for the body node as a foot parent; with another parent, t has to bring that parent's
  // pose.
  const Pose bodyPose{};
  m_.leftFootTarget =
      target("LeftFootIK", t.leftFootParent,
             t.leftFootParent == m_.body ? bodyPose : t.leftFootParentPose, t.leftFoot);
  m_.rightFootTarget =
      target("RightFootIK", t.rightFootParent,
             t.rightFootParent == m_.body ? bodyPose : t.rightFootParentPose, t.rightFoot);

  const Vec3 down{0.0f, -1.0f, 0.0f};
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    const std::string prefix = left ? "Left" : "Right";
    const Vec3 shoulder = t.shoulder + Vec3(side * 0.2f, -0.04f, 0.0f);
    // Two bones of 0.3 reach at most 0.6 from the shoulder, and two of 0.46 reach 0.92 from the
    // hip, so the targets have to lie within that. The bend vectors send the elbows down, outwards
    // and a little back, and the knees mainly forward.
    Limb(left ? IkGoal::LeftHand : IkGoal::RightHand, prefix, true, &torso, spine, shoulder, 0.3f,
         0.3f, left ? t.leftGrip : t.rightGrip, down * 0.3f + Vec3(side * 0.25f, 0, -0.1f), 0.09f);
    const Vec3 hip = t.hip + Vec3(side * 0.1f, 0.0f, 0.0f);
    Limb(left ? IkGoal::LeftFoot : IkGoal::RightFoot, prefix, false, &rider, hips, hip, 0.46f,
         0.46f, left ? t.leftFoot : t.rightFoot, Vec3(side * 0.08f, 0.2f, 0.6f), 0.12f);
  }

  IkAnimator& animator = rider.AddComponent<IkAnimator>();
  animator.limbs = m_.limbs;
  Biker& biker = rider.AddComponent<Biker>();
  biker.leftHandkIK = m_.leftHandTarget;
  biker.rightHandkIK = m_.rightHandTarget;
  biker.leftFootIK = m_.leftFootTarget;
  biker.rightFootIK = m_.rightFootTarget;
  m_.riderAnimator = &animator;
  m_.biker = &biker;
}

}  // namespace sr::vehicle_parts
