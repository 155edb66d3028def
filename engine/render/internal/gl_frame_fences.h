#pragma once
// Internal to the GL backend: how far the CPU may run ahead of the GPU. After each presented
// frame it waits until the frame before it is drawn, so a GPU never holds more than two; on a
// software renderer, until the one just presented is. A CPU renderer draws on the game's own
// cores: recording the next frame while it draws this one buys little at 60 Hz and keeps a
// second frame of binned triangles (megabytes) and a frame of input lag.

#include <array>

#include "engine/render/internal/gl_api.h"

namespace sr {

struct GlCaps;

class GlFrameFences {
 public:
  explicit GlFrameFences(const GlCaps& caps) : caps_(caps) {}
  ~GlFrameFences();
  GlFrameFences(const GlFrameFences&) = delete;
  GlFrameFences& operator=(const GlFrameFences&) = delete;

  /// Call right after a frame is presented.
  void Throttle();

 private:
  const GlCaps& caps_;
  // Fences of the last two presented frames.
  std::array<GLsync, 2> fences_{};
  int current_ = 0;
};

}  // namespace sr
