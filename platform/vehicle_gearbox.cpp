/*
 * Works in a loop through one gear ratio: Step turns wheel spin into engine rpm, decides neutral
 * and gear changes from it, then carries the engine's torque back to the wheels. Gear and Rpm
 * report what the last Step left. The two timers carry a change over into later steps, so each car
 * needs its own instance, stepped once per physics step.
 */
#include "platform/vehicle_gearbox.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

constexpr float kRpmPerRadS = 60.0f / (2.0f * kPi);
// Seconds after a change before the next one: spinning wheels must not make it hunt.
constexpr float kSettle = 0.4f;

}  // namespace

float VehicleGearbox::EngineTorque(const GearboxTuning& t, float rpm, float powerKw) {
  if (rpm >= t.maxRpm || powerKw <= 0.0f) return 0.0f;
  float watts = powerKw * 1000.0f;
  float peak = watts / (std::max(t.torqueKneeRpm, 1.0f) / kRpmPerRadS);
  float omega = std::max(rpm, 1.0f) / kRpmPerRadS;
  // With 200 kW and a knee of 4000 rpm the peak is about 477 N m; at 6000 rpm the power limit
  // leaves about 318.
  return std::min(peak, watts / omega);
}

int VehicleGearbox::Gear() const {
  if (reverse_) return -1;
  return neutral_ ? 0 : gear_;
}

float VehicleGearbox::Step(const GearboxTuning& t, float wheelSpin, float throttle, bool reverse,
                           float powerKw, float dt) {
  int gears = int(t.gears.size());
  gear_ = std::clamp(gear_, 1, std::max(gears, 1));
  if (reverse != reverse_) {
    reverse_ = reverse;
    gear_ = 1;
    shiftTimer_ = t.shiftTime;
  }
  float ratio = reverse_ ? t.reverseGear : (gears > 0 ? t.gears[size_t(gear_ - 1)] : 1.0f);
  float spin = reverse_ ? -wheelSpin : wheelSpin;
  float wheelRpm = std::max(spin, 0.0f) * kRpmPerRadS;
  rpm_ = std::max(t.idleRpm, wheelRpm * ratio * t.finalDrive);
  neutral_ = !reverse_ && throttle <= 0.0f && wheelRpm < 5.0f;

  settle_ = std::max(0.0f, settle_ - dt);
  if (!reverse_ && shiftTimer_ <= 0.0f && settle_ <= 0.0f) {
    // Leaving second (2.3) for first (3.4) at 3100 rpm would give about 4583 rpm, under 0.85 *
    // 6300 = 5355, so the change down is allowed.
    if (rpm_ > t.upshiftRpm && gear_ < gears) {
      ++gear_;
      shiftTimer_ = t.shiftTime;
      settle_ = kSettle;
    } else if (rpm_ < t.downshiftRpm && gear_ > 1 &&
               rpm_ * t.gears[size_t(gear_ - 2)] / ratio < 0.85f * t.upshiftRpm) {
      // Only when the lower gear would not have to change up again at once.
      --gear_;
      shiftTimer_ = t.shiftTime * 0.5f;
      settle_ = kSettle;
    }
  }
  if (shiftTimer_ > 0.0f) {
    shiftTimer_ -= dt;
    return 0.0f;
  }
  float torque = EngineTorque(t, rpm_, powerKw) * std::clamp(throttle, 0.0f, 1.0f);
  float atWheels = torque * ratio * t.finalDrive * t.efficiency;
  return reverse_ ? -atWheels : atWheels;
}

}  // namespace sr
