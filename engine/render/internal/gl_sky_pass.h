#pragma once
// Internal to the GL backend: the sky gradient, drawn after a camera's opaque meshes on one
// full-screen triangle at the far plane, so it fills only what they left uncovered.

#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_program.h"
#include "engine/render/render_backend.h"

namespace sr {

class GlSkyPass {
 public:
  GlSkyPass();
  ~GlSkyPass();
  GlSkyPass(const GlSkyPass&) = delete;
  GlSkyPass& operator=(const GlSkyPass&) = delete;

  /// Builds its program; false (with the compiler's log written) when it does not build.
  bool Init();
  /// Draws `pass`'s sky into the bound framebuffer (one draw call); leaves depth writes on.
  void Draw(const CameraPass& pass) const;

 private:
  struct Uniforms {
    GLint skyInverse, top, horizon, ground, exponents;
  };
  GlProgram program_;
  Uniforms u_{};
  GLuint emptyVao_ = 0;
};

}  // namespace sr
