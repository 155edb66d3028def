#pragma once
// The player's vehicle controller, on the same object as the vehicle physics component. It is
// the layer through which the on-screen pedals and steering, the keyboard and the gamepad
// reach the physics, it shows the coin balance when the level starts, and it carries the turn
// assist: inside a turn marker a steering share proportional to speed is added to the
// player's, and the turn ends by snapping the heading exactly onto its compass target.
//
// Every frame the physics component's steering input is steerInputUser + steerInputAI.
// The assist arms when the vehicle enters a turn marker's volume, unless the player switched
// "steering assist" off on the settings page; it returns to idle on leaving any volume.
// It also holds the hurdle spin and the body bounce routines, which the AI driver runs in the
// same form.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "vehicles/hurdle_spin.h"

namespace sr {

class Object;
class ParticleSystem;
class Transform;
class TurnAngleTrigger;
class VehiclePhysics;

class M_VehicleController : public Behaviour {
 public:
  /// Magnitude of one steering press (the assist's reset puts it back to this).
  static constexpr float kDefaultSteerInputUser = 0.5f;
  /// Length of the surface probe, metres.
  static constexpr float kProbeLength = 1.0f;

  // ---- Scene data and state, in the order of the vehicle's description ----------------------

  /// The vehicle's own node (at start).
  Transform* m_Transform = nullptr;
  /// The vehicle physics component on the same object (at start); null leaves it idle.
  VehiclePhysics* vehicleControl = nullptr;
  /// Played and stopped by the chase camera's nitro.
  ParticleSystem* psNitro = nullptr;
  /// Its object is deactivated at start.
  ParticleSystem* coinParticle = nullptr;
  /// Heading in degrees at which the armed assist releases.
  float targetAngle = 0.0f;
  /// The armed turn goes left (heading decreasing).
  bool isMovingLeft = false;
  /// Inside a turn marker's volume: the surface probe and the release rule run every frame.
  bool isInTrigger = false;
  /// The trigger-stay steering law may run.
  bool canTriggerStay = false;
  /// On the lower grass strip: the assist contributes nothing.
  bool isOnGrass = false;
  /// During the hurdle spin: both pedals are forced to 0.
  bool isInCollisionState = false;
  /// Coin balance read at start.
  int coins = 0;
  /// The visual body scaled by the body bounce (scene; null: the bounce does nothing).
  Object* body = nullptr;
  /// Step of the body bounce.
  WaitSeconds wait{0.04f};
  /// Magnitude of one steering press.
  float currentSteerInputUser = kDefaultSteerInputUser;
  /// The player's steering contribution.
  float steerInputUser = 0.0f;
  /// The assist's steering contribution.
  float steerInputAI = 0.0f;
  /// Origin of the surface probe, which points along its local down axis (scene).
  Object* rayCastPos = nullptr;
  /// The marker whose steerAmount scales the assist.
  Ref<TurnAngleTrigger> tat;
  /// Surface tags the probe recognises, and the name of the lower grass strip.
  std::string TurnUpper = "TurnUpper";
  std::string TurnLower = "TurnLower";
  std::string Grass = "Grass";
  std::string Sand = "Sand";
  std::string Snow = "Snow";
  std::string grassLower = "grassLower";
  /// The last speed factor (0.5, 0.6 or 1).
  float speedFactor = 0.0f;
  /// 1 on a lower turn surface, 1.2 on an upper one; kept across markers.
  float roadFactor = 1.0f;
  /// Target point of the hurdle spin, a child of the vehicle (scene).
  Object* hitMovePos = nullptr;
  /// Step of the hurdle spin.
  WaitSeconds waitSpin{0.01f};

  // ---- Operations -----------------------------------------------------------------------------

  /// On-screen steering: steerInputUser := currentSteerInputUser x amount (amount -1..1).
  void CarSteer(float amount);
  /// On-screen accelerator 0..1; 0 during the hurdle spin.
  void CarAccelForward(float amount);
  /// On-screen brake/reverse pedal 0..1; 0 during the hurdle spin.
  void CarAccelBack(float amount);
  /// Ends the assist: no more assist steering, heading snapped onto targetAngle.
  void ReleaseCar();
  /// Hides the level manager's lap banner.
  void DisbaleLapTextAnim();
  /// The hurdle spin: 30 steps of sliding towards a point beside the vehicle and turning the
  /// body 12 degrees (`Right`) or -12 degrees, with the pedals dead and the body kinematic.
  Routine Spin(bool Right);
  /// The body bounce: the body's height scale pulses by +-0.015 over 12 steps, for ever.
  Routine BodyAnim();

  /// The assist's probe of the road surface under `rayCastPos`.
  void ProbeSurface();
  /// The release rule: releases, or lets the trigger-stay law run.
  void ApplyReleaseRule();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDisable() override;

 private:
  void Arm(TurnAngleTrigger& marker);
  void ReadKeyboard();
  float Speed() const;

  // A spin cut short (the vehicle deactivated mid-way) is undone in OnDisable so the vehicle
  // never comes back kinematic with dead pedals.
  HurdleSpin spin_;
  bool probeWarned_ = false;
};

}  // namespace sr
