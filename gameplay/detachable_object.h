#pragma once
// A body part of the player's vehicle held on by a configurable joint. Each hard hit loosens
// the joint (a flagged angular axis goes to limited motion) and gives it a break force from a
// falling ladder: 10000, 7500, 5000, 2500, 2500, ... When the joint breaks, the HUD damage
// bar loses a sixth; the sixth lost part empties it and destroys the vehicle. The broken-off
// part falls free and the component removes itself.

#include "engine/core/behaviour.h"

namespace sr {

class ConfigurableJoint;

class DetachableObject : public Behaviour {
 public:
  /// Relative speed (m/s) above which a hit counts; set when the component starts.
  static constexpr float kMinimumCollisionForce = 5.0f;
  /// Each counted hit lowers the next break force by this, held within the bounds (N, N m).
  static constexpr int kBreakPowerStep = 2500;
  static constexpr int kBreakPowerMin = 2500;
  static constexpr int kBreakPowerMax = 7500;
  /// Damage bar lost per broken-off part (a sixth).
  static constexpr float kDamagePerPart = 0.1667f;

  /// The part's joint, found on the same object when the component starts.
  ConfigurableJoint* configurableJoint = nullptr;
  /// Relative speed (m/s) above which a hit counts; 5 once started.
  float minimumCollisionForce = 0.0f;
  /// Break force and torque the next counted hit gives the joint (N, N m).
  int breakpower = 10000;
  /// Which angular axis a counted hit frees to limited motion (first flagged of Z, X, Y).
  bool angularXMotion = false;
  bool angularYMotion = false;
  bool angularZMotion = false;

  /// Takes the joint on the object; counted hits from now on need 5 m/s.
  void Start() override;
  /// A counted hit loosens the joint and sets its next break force.
  void OnCollisionEnter(const Collision& collision) override;
  /// The part is lost: damage bar, maybe the blast, and the part falls free.
  void OnJointBreak(float breakForce) override;
};

}  // namespace sr
