#pragma once
// The bike models: the frame and fork of a bicycle (with its crank and pedals) or of a
// motorbike (vehicle_model_bicycle.cpp, vehicle_model_motorbike.cpp), and the rider on it
// (vehicle_model_rider.cpp).

#include <string>

#include "content/vehicle_model_builder.h"
#include "vehicles/ik_animator.h"

namespace sr::vehicle_parts {

// Where the rider's hands and feet go, in the model frame.
struct RiderTargets {
  Vec3 hip{0.0f};                   // middle of the hips, on the saddle
  Vec3 shoulder{0.0f};              // middle of the shoulders
  Object* parentOfHands = nullptr;  // the fork
  Pose forkPose;
  Vec3 leftGrip{0.0f}, rightGrip{0.0f};
  Object* leftFootParent = nullptr;
  Object* rightFootParent = nullptr;
  Pose leftFootParentPose, rightFootParentPose;
  Vec3 leftFoot{0.0f}, rightFoot{0.0f};
};

class BikeBuilder {
 public:
  BikeBuilder(ModelBuilder& b, VehicleModel& m) : b_(b), m_(m), w_(b.spec.wheels) {}

  void Build();

 private:
  Vec3 Front() const { return {0.0f, w_.radius, w_.frontAxle}; }
  Vec3 Rear() const { return {0.0f, w_.radius, w_.rearAxle}; }

  Object& Fork(Vec3 headTop, Vec3 headBottom, float forkGap, const MaterialPtr& forkMat,
               float barHeight, float barHalfWidth, Pose& pose);
  void RearWheel();
  void Bicycle(RiderTargets& t);
  // The crank and pedals at the bottom bracket `bb`, turned by Padel.
  void Crank(Vec3 bb);
  void Motorbike(RiderTargets& t);
  void Limb(IkGoal goal, const std::string& prefix, bool arm, Object* parent,
            const Pose& parentPose, Vec3 root, float l1, float l2, Vec3 target, Vec3 bend,
            float thickness);
  void Rider(const RiderTargets& t);

  ModelBuilder& b_;
  VehicleModel& m_;
  const WheelLayout& w_;
  Pose riderPose_;
};

}  // namespace sr::vehicle_parts
