/*
 * Renders the scene's depth from the sun into a map that stacks its cascades vertically, one
 * square each. Init must succeed before Draw. Draw sizes and clears the whole map, uploads the
 * frame's instances once, then draws each cascade's casters with that cascade's matrix.
 */
#include "engine/render/internal/gl_shadow_pass.h"

#include <algorithm>

#include "engine/render/internal/gl_instances.h"
#include "engine/render/internal/gl_shaders.h"
#include "engine/render/internal/gl_state.h"
#include "engine/render/internal/gl_targets.h"

namespace sr {

bool GlShadowPass::Init() {
  if (!program_.Build(kGlShadowShader.name, kGlShadowShader.vertex, kGlShadowShader.fragment,
                      false))
    return false;
  viewProj_ = program_.Uniform("u_viewProj");
  return true;
}

int GlShadowPass::Draw(const ShadowPass& pass, const FrameGeometry& geometry, GlShadowMap& map,
                       GlResources& resources, GlInstanceBuffer& instances) const {
  int cascades = std::clamp(pass.cascadeCount, 1, kMaxShadowCascades);
  map.Ensure(std::max(pass.mapSize, 1), cascades);
  glBindFramebuffer(GL_FRAMEBUFFER, map.Framebuffer());
  glViewport(0, 0, map.Size(), map.Size() * cascades);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // glClear obeys the depth mask and the scissor, so both are set before it.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Returning after the clear leaves the map at the far depth, so every lookup finds sun.
  if (geometry.instances.empty()) return 0;
  instances.Upload(geometry.instances);
  glDisable(GL_BLEND);
  // Both faces: thin pieces and open meshes still cast. The slope offset keeps surfaces
  // that face the sun at a glancing angle from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(program_.Id());
  int drawCalls = 0;
  for (int c = 0; c < cascades; ++c) {
    const ShadowCascade& cascade = pass.cascades[size_t(c)];
    // With a size of 1024, cascade 1 fills rows 1024 to 2047.
    glViewport(0, c * map.Size(), map.Size(), map.Size());
    SetMatrix(viewProj_, cascade.viewProjection);
    for (const DrawBatch& b : cascade.casters)
      if (instances.Draw(b, resources)) ++drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  return drawCalls;
}

}  // namespace sr
