#pragma once
// The level clock on the HUD and its copy on a result panel. Career levels count their time
// limit down and fail the level once it runs out; the mode-1 and coins-mode levels count
// elapsed time up from 1 s and never run out.

#include "engine/core/behaviour.h"

namespace sr {

class Text;

class TimerCountDown : public Behaviour {
 public:
  /// HUD clock.
  Text* timerText = nullptr;
  /// The same clock on a result panel.
  Text* wintimertext = nullptr;
  /// Seconds on the clock: time left when counting down, elapsed + 1 when counting up. Taken
  /// from the level manager's `totalTime` when the timer starts.
  float totalTime = 0.0f;
  /// The time-out has been handled.
  bool timeOut = false;

  void Start() override;
  void Update() override;
  /// Redraws both clocks as "mm:ss" (whole seconds rounded half to even; 59.5 shows 01:00).
  void UpdateLevelTimer(float totalSeconds);

 private:
  bool CountsUp() const;
};

}  // namespace sr
