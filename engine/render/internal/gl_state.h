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

/// A vertex array over streamed vertex and index buffers: geometry built on the CPU each time
/// it is drawn (particles, text, the 2D list).
class GlStreamArray {
 public:
  /// Made with the array and its vertex buffer bound: the caller sets the attribute layout,
  /// then calls EndLayout.
  GlStreamArray() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_.name);
    glGenBuffers(1, &indices_.name);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.name);
  }
  ~GlStreamArray() {
    GLuint buffers[] = {vertices_.name, indices_.name};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao_);
  }
  GlStreamArray(const GlStreamArray&) = delete;
  GlStreamArray& operator=(const GlStreamArray&) = delete;

  /// Ties the index buffer to the array and unbinds it.
  void EndLayout() {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.name);
    glBindVertexArray(0);
  }
  /// Binds the array and streams this draw's vertices and indices into it.
  void Stream(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes) {
    glBindVertexArray(vao_);
    vertices_.Stream(GL_ARRAY_BUFFER, vertices, vertexBytes);
    indices_.Stream(GL_ELEMENT_ARRAY_BUFFER, indices, indexBytes);
  }
  void Bind() const { glBindVertexArray(vao_); }

 private:
  GLuint vao_ = 0;
  GlStreamBuffer vertices_, indices_;
};

}  // namespace sr
