#pragma once
// Internal to the GL backend: uniform setters, blend modes and streamed buffers, the few GL
// calls every pass makes.

#include <algorithm>
#include <cstddef>

#include "engine/core/math.h"
#include "engine/render/internal/gl_api.h"
#include "engine/render/material.h"

namespace sr {

inline void SetMatrix(GLint location, const Mat4& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, &m[0][0]);
}
inline void SetVec3(GLint location, Vec3 v) {
  glUniform3f(location, v.x, v.y, v.z);
}
inline void SetVec4(GLint location, Vec4 v) {
  glUniform4f(location, v.x, v.y, v.z, v.w);
}

inline void SetBlend(BlendMode mode) {
  if (mode == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  if (mode == BlendMode::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

/// A buffer filled anew each time it is drawn from.
struct GlStreamBuffer {
  GLuint name = 0;
  size_t capacity = 0;

  /// Streams `bytes` into the buffer, growing it when needed and orphaning the old storage
  /// (the GPU may still be reading it). The element-array binding belongs to the bound
  /// vertex array.
  void Stream(GLenum target, const void* data, size_t bytes) {
    glBindBuffer(target, name);
    if (bytes > capacity) capacity = std::max({bytes, capacity * 2, size_t(64 * 1024)});
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
  }
};

}  // namespace sr
