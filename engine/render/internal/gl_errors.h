#pragma once
// Internal to the GL backend: GL errors, counted and the first few logged.

#include "engine/core/log.h"
#include "engine/render/internal/gl_api.h"

namespace sr {

class GlErrors {
 public:
  /// Takes every pending GL error, naming `where` it was seen.
  void Check(const char* where) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      if (++count_ <= 8) Log::Error("GL error 0x{:04x} during {}", unsigned(e), where);
    }
  }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace sr
