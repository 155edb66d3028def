#pragma once
// The chase camera of the player's vehicle. It keeps behind and above the vehicle with
// smoothed pitch and heading, pulls in when level geometry blocks the line of sight, widens
// its field of view with speed and can jump to viewpoints the vehicle carries. Since it always
// knows the player's vehicle, it also hosts the on-screen driving controls (forwarded to the
// vehicle's M_VehicleController), nitro with its charges, righting, the police lights, a
// restart and the small driving display.
//
// Keys: G rights the vehicle, R restarts, E switches the police lights, C steps the view.

#include <vector>

#include "cameras/car_ui_class.h"
#include "engine/core/object.h"
#include "engine/physics/physics_layers.h"
#include "vehicles/driving_controls.h"

namespace sr {

class M_VehicleController;
class Rigidbody;
class VehiclePhysics;

class VehicleCamera : public DrivingControls {
 public:
  /// Extra engine power while a nitro boost runs, kW.
  static constexpr float kNitroPower = 50.0f;
  /// Seconds a nitro boost lasts (scaled time).
  static constexpr float kNitroSeconds = 8.0f;
  /// Slowest speed at which nitro starts, km/h.
  static constexpr float kNitroMinSpeed = 50.0f;
  /// Seconds between two rightings.
  static constexpr float kRestCooldown = 2.0f;
  /// Upward force of a righting, N, for one physics step.
  static constexpr float kRestForce = 500000.0f;
  /// Field of view at standstill and its widest, degrees; it widens 1 degree per 10 km/h.
  static constexpr float kMinFieldOfView = 60.0f;
  static constexpr float kMaxFieldOfView = 90.0f;

  // ---- Scene data and state, in declaration order -------------------------------------------

  /// The followed vehicle (scene).
  Object* target = nullptr;
  /// Smoothing time of pitch and heading, seconds.
  float smooth = 0.3f;
  /// Largest distance behind the pivot, metres.
  float distance = 5.0f;
  /// Height of the pivot above the target's origin, metres (world up).
  float height = 1.0f;
  /// Degrees added to the target's pitch: how far the camera looks down on the vehicle.
  float Angle = 20.0f;
  /// The vehicle's alternative viewpoints: its car settings' own list (not a copy); null
  /// without a vehicle physics component.
  std::vector<ObjectRef>* cameraSwitchView = nullptr;
  /// Layers that block the line of sight (empty: the camera always stays at `distance`).
  LayerMask lineOfSightMask = 0;
  /// The driving display (scene).
  CarUIClass CarUI;
  /// Angular velocities of the heading and pitch smoothing, degrees per second.
  float yVelocity = 0.0f;
  float xVelocity = 0.0f;
  /// 0 chase view; n >= 1 viewpoint n-1 of cameraSwitchView.
  int Switch = 0;
  /// Seconds before righting is allowed again.
  float restTime = 0.0f;
  /// The target's physics body (righting).
  Rigidbody* myRigidbody = nullptr;
  /// The target's vehicle physics component, refreshed each frame.
  VehiclePhysics* carScript = nullptr;
  /// The target's controller: receives the driving controls and owns psNitro.
  M_VehicleController* m_carScript = nullptr;
  /// Police lights 0 off, 1 on; taken from the target's lights with the target.
  int PLValue = 0;
  /// A nitro boost is running.
  bool isShifting = false;
  /// Nitro charges left in this scene load.
  int nitroCount = 3;

  // ---- Operations -----------------------------------------------------------------------------

  /// On-screen accelerator, brake/reverse pedal and steering, forwarded to m_carScript.
  void CarAccelForward(float amount) override;
  void CarAccelBack(float amount) override;
  void CarSteer(float amount) override;
  /// Hand brake on or off.
  void CarHandBrake(bool HBrakeing) override;
  /// Boost flag on or off.
  void CarShift(bool Shifting) override;
  /// Starts an 8 s nitro boost: needs a charge, no boost running and at least 50 km/h.
  void ActiveNitro() override;
  /// Ends a nitro boost (scheduled by ActiveNitro; safe to call at any time).
  void DeactiveNitro();
  /// Rights the vehicle, facing the camera's heading; at most once every 2 s.
  void RestCar() override;
  /// Toggles the vehicle's police lights, when it has them.
  void PoliceLightSwitch() override;
  /// The followed vehicle (`target`).
  const Object* Vehicle() const override { return target; }
  /// Steps to the next viewpoint: chase, viewpoint 1 .. n, chase.
  void CameraSwitch() override;
  /// Refreshes the speed text and the boost bar.
  void ShowCarUI();
  /// Puts the given pieces into CarUI (null ones are left as they are) and shows the nitro
  /// charges left.
  void ShowDisplayOn(Text* speed, Image* boostGauge, Text* nitroCharges) override;
  /// The camera distance behind `target` (the pivot) along `direction` for this frame:
  /// the distance to the first blocking surface within `distance`, else `distance`.
  float AdjustLineOfSight(Vec3 target, Vec3 direction);
  /// Reloads the running scene by its build index.
  void Restart();

  /// Field of view for a speed in km/h: clamp(speed / 10 + 60, 60, 90).
  static float FieldOfViewFor(float speed);

  void OnCreate() override;
  /// Follows after the frame's physics and controls have moved the vehicle.
  void LateUpdate() override;

 private:
  void TakeTarget();
  void SetBoostParticles(bool play);
  void FollowViewpoint(const Object& view, float dt);
  void Chase(float dt);

  Object* takenTarget_ = nullptr;
  // Whether this boost's extra power is on, so ending a boost twice never takes it off twice.
  bool powerAdded_ = false;
  int shownSpeed_ = -1;
};

}  // namespace sr
