#pragma once
// Two-bone inverse kinematics for a limb (upper arm and forearm, thigh and shin): turns the
// upper and lower bones so the limb's end reaches a target, bending in the plane of a hint
// point (the elbow or knee side). Lengths are kept; an unreachable target gets a straight limb
// pointing at it.

#include "engine/core/math.h"

namespace sr {

class Transform;

class TwoBoneIk {
 public:
  /// Joint positions of a solved limb, world metres.
  struct Pose {
    Vec3 mid{0.0f};
    Vec3 end{0.0f};
  };

  /// Where the middle joint and the end go for a limb rooted at `root` with bone lengths
  /// `upperLength` and `lowerLength` (metres, > 0) reaching for `target`. The limb bends
  /// towards `bendHint` (a direction from the root, need not be unit); a hint along the
  /// root-target line bends towards any side perpendicular to it.
  static Pose Solve(Vec3 root, float upperLength, float lowerLength, Vec3 target, Vec3 bendHint);

  /// Rotates `upper` and `lower` (a parent chain upper -> lower -> end) so `end` reaches
  /// `target`, bending towards the world point `hint` (or the limb's current bend when `hint`
  /// is on the root-target line). `end` keeps its own local rotation.
  static void Apply(Transform& upper, Transform& lower, const Transform& end, Vec3 target,
                    Vec3 hint);

  /// The shortest rotation that turns direction `from` onto direction `to` (identity for a
  /// zero vector).
  static Quat FromTo(Vec3 from, Vec3 to);
};

}  // namespace sr
