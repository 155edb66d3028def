#pragma once
// Keeps a loop at a target frame rate: clock readings in, seconds to wait out. It aims at
// evenly spaced frame starts and, after a stall of more than a frame, starts afresh instead of
// rushing to catch up.

namespace sr {

class FramePacer {
 public:
  /// Frames per second to aim at; 0 or less: as fast as possible (never waits).
  void SetTargetFps(int fps);
  int TargetFps() const { return fps_; }
  /// Seconds to wait at clock time `now` (seconds) before the next frame may start; 0 when due.
  double WaitTime(double now) const;
  /// A frame starts at `now`; the next one is due a frame period after the previous due time.
  void FrameStarted(double now);

 private:
  int fps_ = 0;
  double nextDue_ = -1.0;
};

}  // namespace sr
