#pragma once
// Internal to the GL backend: the shadow pass, the depth of the sun's shadow casters drawn
// into each cascade of the shadow map.

#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_program.h"
#include "engine/render/render_backend.h"

namespace sr {

class GlInstanceBuffer;
class GlResources;
class GlShadowMap;

class GlShadowPass {
 public:
  /// Builds its program; false (with the compiler's log written) when it does not build.
  bool Init();
  /// Draws `pass` into `map` (made to the pass's size); returns the draw calls made.
  int Draw(const ShadowPass& pass, const FrameGeometry& geometry, GlShadowMap& map,
           GlResources& resources, GlInstanceBuffer& instances) const;

 private:
  GlProgram program_;
  GLint viewProj_ = -1;
};

}  // namespace sr
