// PhysicsCore's step: flush and sync, the wheels, the Bullet step, the poses written back, then
// joint breaks and the contact events, gathered after the step and dispatched once each.

#include "engine/core/object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/internal/physics_core_util.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace sr {
namespace {

constexpr int kTyreSweeps = 4;

}  // namespace

void PhysicsCore::Step(float dt, float alpha) {
  lastDt_ = dt;
  Flush();
  SyncFromTransforms();
  if (!wheels_.empty()) {
    for (WheelCollider* w : wheels_) w->Prepare(*this, dt);
    // Tyres of one body push on each other through it: a few sweeps settle them together.
    for (int sweep = 0; sweep < kTyreSweeps; ++sweep)
      for (WheelCollider* w : wheels_) w->SolveTyre();
    for (WheelCollider* w : wheels_) w->Finish(dt);
  }
  world_.stepSimulation(dt, 0, dt);
  ++steps_;
  WriteBack(alpha);
  CheckJoints();
  contacts_.Collect(*this);
  contacts_.Dispatch();
}

void PhysicsCore::WriteBack(float alpha) {
  for (Rigidbody* b : bodies_) {
    BodyState& st = b->State();
    if (!st.inBullet) continue;
    btRigidBody& rb = *st.body;
    bool active = rb.isActive();
    if (!st.awake && !active && !st.moved) {
      st.prev = st.cur;  // at rest: the smoothed pose stops moving too
      continue;
    }
    Pose pose = ObjectPose(rb.getWorldTransform(), st.com);
    st.prev = st.cur;
    st.cur = pose;
    Transform& t = b->GetTransform();
    if (st.interpolate && !st.kinematic) {
      t.SetPositionAndRotation(glm::mix(st.prev.position, st.cur.position, alpha),
                               glm::slerp(st.prev.rotation, st.cur.rotation, alpha));
    } else {
      t.SetPositionAndRotation(pose.position, pose.rotation);
    }
    st.synced = t.LocalToWorld();
    SyncFollowers(*b);
  }
}

void PhysicsCore::WriteSmoothPoses(float alpha) {
  for (Rigidbody* b : smoothed_) {
    BodyState& st = b->State();
    if (!st.inBullet || st.kinematic) continue;
    Transform& t = b->GetTransform();
    // Moved by hand since the last step: leave it; the next step teleports the body there.
    if (!SameMatrix(t.LocalToWorld(), st.synced)) continue;
    t.SetPositionAndRotation(glm::mix(st.prev.position, st.cur.position, alpha),
                             glm::slerp(st.prev.rotation, st.cur.rotation, alpha));
    st.synced = t.LocalToWorld();
  }
}

void PhysicsCore::CheckJoints() {
  for (size_t i = 0; i < joints_.size(); ++i) {
    ConfigurableJoint& j = *joints_[i];
    JointState& js = j.State();
    if (!js.constraint) continue;
    const btJointFeedback& fb = js.feedback;
    btVector3 force = fb.m_appliedForceBodyA;
    // The torque of the angular rows alone: take out the moment of the linear force about
    // A's centre of mass.
    btVector3 pivot = js.constraint->getCalculatedTransformA().getOrigin();
    btVector3 lever = pivot - js.a->State().body->getCenterOfMassPosition();
    btVector3 torque = fb.m_appliedTorqueBodyA - lever.cross(force);
    float f = force.length(), tq = torque.length();
    j.SetCarried(f, tq);
    bool byForce = f > j.BreakForce();
    if (!byForce && !(tq > j.BreakTorque())) continue;
    DestroyJoint(j);
    js.broken = true;
    contacts_.QueueJointBreak(j.GetObject(), byForce ? f : tq);
    j.Destroy();
  }
}

}  // namespace sr
