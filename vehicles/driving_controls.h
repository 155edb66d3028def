#pragma once
// What the player's driving controls act on: the on-screen pedals, steering buttons and wheel,
// the keyboard pedals and the gamepad call these operations, and the driving HUD hands over
// the texts and gauge that show speed, boost and nitro charges. The chase camera implements
// it (it always knows the player's vehicle and forwards the pedals and steering to its
// M_VehicleController), so the controls need nothing of the cameras.

#include "engine/core/behaviour.h"

namespace sr {

class Image;
class Object;
class Text;

class DrivingControls : public Behaviour {
 public:
  /// The accelerator, 0 (let go) .. 1 (floored).
  virtual void CarAccelForward(float amount) = 0;
  /// The brake/reverse pedal, 0 .. 1.
  virtual void CarAccelBack(float amount) = 0;
  /// Steering, −1 (full left) .. 1 (full right); 0 centres it.
  virtual void CarSteer(float amount) = 0;
  /// Hand brake held (true) or let go.
  virtual void CarHandBrake(bool HBrakeing) = 0;
  /// Boost held (true) or let go: the vehicle physics component's boost.
  virtual void CarShift(bool Shifting) = 0;
  /// Starts a nitro boost when one may start (charges left, none running, fast enough).
  virtual void ActiveNitro() = 0;
  /// Switches the vehicle's police lights, when it has them.
  virtual void PoliceLightSwitch() = 0;
  /// The vehicle the controls drive (null: none yet).
  virtual const Object* Vehicle() const = 0;
  /// Rights the vehicle (at most once in a while).
  virtual void RestCar() = 0;
  /// Steps to the next view.
  virtual void CameraSwitch() = 0;
  /// The driving display from now on: the speed text, the boost gauge (scaled about its left
  /// edge) and the nitro charges text, which shows the charges left at once. A null piece
  /// leaves that piece as it was (a scene may bring its own speed display). The pieces must
  /// outlive these controls or be handed over again.
  virtual void ShowDisplayOn(Text* speed, Image* boostGauge, Text* nitroCharges) = 0;
};

}  // namespace sr
