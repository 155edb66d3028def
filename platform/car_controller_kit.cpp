#include "platform/car_controller_kit.h"

#include "engine/core/log.h"

namespace sr {
namespace {

// Process-wide by design: the kit has one control scheme for the whole app.
MobileControlMode gMode = MobileControlMode::TouchButtons;

}  // namespace

MobileControlMode CarControllerKit::ControlMode() {
  return gMode;
}

void CarControllerKit::SetControlMode(MobileControlMode mode) {
  gMode = mode;
}

void CarControllerKit::SetControlMode(int mode) {
  if (mode < 0 || mode > 3) {
    Log::Error("Car-controller kit: mobile control mode {} is not 0..3; kept {}", mode, int(gMode));
    return;
  }
  gMode = MobileControlMode(mode);
}

}  // namespace sr
