/*
 * Fills the pixels still at the cleared depth with a gradient, using one triangle whose corners
 * the vertex shader makes from gl_VertexID.
 */
#include "engine/render/internal/gl_sky_pass.h"

#include "engine/render/internal/gl_shaders.h"
#include "engine/render/internal/gl_state.h"

namespace sr {

// A core profile refuses to draw without a bound vertex array, even when no attribute is read.
GlSkyPass::GlSkyPass() {
  glGenVertexArrays(1, &emptyVao_);
}

GlSkyPass::~GlSkyPass() {
  glDeleteVertexArrays(1, &emptyVao_);
}

bool GlSkyPass::Init() {
  if (!program_.Build(kGlSkyShader.name, kGlSkyShader.vertex, kGlSkyShader.fragment, false))
    return false;
  auto u = [this](const char* name) { return program_.Uniform(name); };
  u_ = {u("u_skyInverse"), u("u_top"), u("u_horizon"), u("u_ground"), u("u_exponents")};
  return true;
}

void GlSkyPass::Draw(const CameraPass& pass) const {
  // At the far plane: it passes (LEQUAL) only where the cleared depth is untouched.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_.Id());
  SetMatrix(u_.skyInverse, pass.skyInverse);
  SetVec4(u_.top, pass.sky.top);
  SetVec4(u_.horizon, pass.sky.horizon);
  SetVec4(u_.ground, pass.sky.ground);
  glUniform2f(u_.exponents, pass.sky.topExponent, pass.sky.groundExponent);
  glBindVertexArray(emptyVao_);
  // The corners (-1, -1), (3, -1) and (-1, 3) cover the whole clip square without a diagonal seam.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

}  // namespace sr
