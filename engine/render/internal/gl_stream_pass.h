#pragma once
// Internal to the GL backend: a camera's stream geometry (camera-facing particles and 3D
// text), built on the CPU each pass and drawn after its transparent meshes, in order.

#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_program.h"
#include "engine/render/internal/gl_state.h"
#include "engine/render/render_backend.h"

namespace sr {

class GlResources;

class GlStreamPass {
 public:
  GlStreamPass();

  /// Builds its program; false (with the compiler's log written) when it does not build.
  bool Init();
  /// Draws `pass`'s streams into the bound framebuffer; returns the draw calls made.
  int Draw(const CameraPass& pass, const FrameGeometry& geometry, GlResources& resources);

 private:
  struct Uniforms {
    GLint viewProj, distanceField, threshold, fogOn, fogColor, fogRange, cameraPos;
  };
  GlProgram program_;
  Uniforms u_{};
  GlStreamArray geometry_;
};

}  // namespace sr
