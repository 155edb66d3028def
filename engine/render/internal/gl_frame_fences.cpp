#include "engine/render/internal/gl_frame_fences.h"

#include "engine/render/internal/gl_caps.h"

namespace sr {

GlFrameFences::~GlFrameFences() {
  for (GLsync f : fences_)
    if (f) glDeleteSync(f);
}

void GlFrameFences::Throttle() {
  // WebGL 2 allows no waits. There the frame's error read (GlBackend::Present), a round trip
  // to the browser's GPU process, holds the page to the frame being drawn; measured on a CPU
  // renderer, a page without it drew a quarter fewer frames.
  if (caps_.maxFenceWaitNs == 0) return;
  const GLuint64 kSecond = caps_.maxFenceWaitNs;
  GLsync& current = fences_[size_t(current_)];
  current = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (caps_.software) {
    glClientWaitSync(current, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
    glDeleteSync(current);
    current = nullptr;
    return;
  }
  current_ ^= 1;
  GLsync& previous = fences_[size_t(current_)];
  if (!previous) return;
  glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
  glDeleteSync(previous);
  previous = nullptr;
}

}  // namespace sr
