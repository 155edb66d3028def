#pragma once
// The on-screen driving controls, laid out for thumbs on a phone (1280x720 reference): the
// steering bottom left (two arrow buttons, or the steering wheel in the kit's steering-wheel
// mode), the accelerator, brake/reverse pedal, hand brake and nitro bottom right, the speed
// and boost gauge bottom centre, and pause, camera view, righting and control mode along the
// top right. Pedals, steering buttons and hand brake act while held; everything works with a
// mouse too. Every control goes through DrivingControls (the chase camera in the game).
//
//   DrivingHud& hud = BuildDrivingHud(gameplayPanel, vehicleCamera);  // a DrivingControls
//
// The builder also hands the controls their driving display (nitro charges, and speed and
// boost gauge unless left out) and puts a DrivingGamepad on the controls' object, so a gamepad
// works even while this panel is hidden (to resume).

#include "engine/core/behaviour.h"
#include "platform/car_controller_kit.h"

namespace sr {

class Button;
class Image;
class Object;
class SteeringWheel;
class Text;
class DrivingControls;
class controlswitch;

class DrivingHud : public Behaviour {
 public:
  /// Receives every control (scene).
  DrivingControls* controls = nullptr;
  Button* accelerator = nullptr;
  Button* brake = nullptr;
  Button* steerLeft = nullptr;
  Button* steerRight = nullptr;
  Button* handBrake = nullptr;
  Button* nitro = nullptr;
  /// Held: the vehicle physics component's boost (CarShift).
  Button* boost = nullptr;
  /// The police-light switch, shown while the followed vehicle has police lights.
  Button* policeLights = nullptr;
  Button* righting = nullptr;
  Button* cameraSwitch = nullptr;
  Button* pause = nullptr;
  Button* controlMode = nullptr;
  /// The group of the two steering buttons, shown in every mode but the steering wheel.
  Object* touchSteering = nullptr;
  /// Shown in the steering-wheel mode.
  SteeringWheel* steeringWheel = nullptr;
  controlswitch* controlSwitch = nullptr;
  Text* speedText = nullptr;
  Text* nitroText = nullptr;
  /// Fill of the boost gauge, scaled about its left edge.
  Image* boostBar = nullptr;

  /// A steering button went down or up: steers by right minus left, so one held button
  /// still steers after the other is let go.
  void SteerButton(bool right, bool down);
  /// The pause button: pauses through the level manager, when there is one.
  void PauseGame();

  void Start() override;
  /// Shows the steering control of the kit's current mobile control mode, and the
  /// police-light switch for a vehicle with police lights.
  void Update() override;

 private:
  void ShowSteering(MobileControlMode mode);

  bool left_ = false;
  bool right_ = false;
  bool shownOnce_ = false;
  MobileControlMode shown_ = MobileControlMode::TouchButtons;
  const Object* lightsOf_ = nullptr;
  bool lightsChecked_ = false;
};

/// Which pieces BuildDrivingHud makes; a scene that has its own pause button or speed
/// display leaves them out (their places stay free).
struct DrivingHudOptions {
  /// The pause button in the top-right corner.
  bool pause = true;
  /// The speed text and boost gauge, bottom centre; they become the controls' display.
  bool speedometer = true;
};

/// Builds the driving controls under `parent` (a canvas or a panel of one) wired to `controls`,
/// and returns the HUD component on the new "DrivingHud" object.
DrivingHud& BuildDrivingHud(Object& parent, DrivingControls& controls,
                            const DrivingHudOptions& options = {});

}  // namespace sr
