#pragma once
// The car-controller kit's global settings: which on-screen control scheme its cars read on
// phones. Process-wide, like the kit's own settings object; it starts as touch buttons.

namespace sr {

enum class MobileControlMode { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

class CarControllerKit {
 public:
  static MobileControlMode ControlMode();
  static void SetControlMode(MobileControlMode mode);
  /// The same by number (0 touch buttons, 1 tilt, 2 steering wheel, 3 joystick); other numbers
  /// give an error line and change nothing.
  static void SetControlMode(int mode);
};

}  // namespace sr
