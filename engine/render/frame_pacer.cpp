#include "engine/render/frame_pacer.h"

namespace sr {

void FramePacer::SetTargetFps(int fps) {
  if (fps == fps_) return;
  fps_ = fps;
  nextDue_ = -1.0;
}

double FramePacer::WaitTime(double now) const {
  if (fps_ <= 0 || nextDue_ < 0.0) return 0.0;
  double wait = nextDue_ - now;
  return wait > 0.0 ? wait : 0.0;
}

void FramePacer::FrameStarted(double now) {
  if (fps_ <= 0) return;
  double period = 1.0 / fps_;
  // Steps from the last due time keep the spacing even; a stall resets the schedule.
  nextDue_ = (nextDue_ < 0.0 || now - nextDue_ > period) ? now + period : nextDue_ + period;
}

}  // namespace sr
