#pragma once
// What the pedal animation reads of a bike: its current speed and gear. The bike kit's
// physics component is reached through this until it lands in platform/.

namespace sr {

class BikeMotion {
 public:
  virtual ~BikeMotion() = default;
  /// Current speed along the bike, km/h (0 or below: standing or rolling back).
  virtual float CurrentSpeed() const = 0;
  /// Current gear: 1 and up forward gears, 0 neutral, below 0 reverse.
  virtual int CurrentGear() const = 0;
};

}  // namespace sr
