/*
 * Draws one camera's meshes into the scene image or the camera's render texture. Begin picks the
 * framebuffer, clears, uploads the pass's instances and sets the shared state; the opaque and
 * transparent calls then run one batch loop, and End switches blending and scissoring off. The
 * loop remembers the last material in boundMaterial_, so consecutive batches with it skip the
 * material setup. That memory holds only while nothing else changes the program or texture, hence
 * ForgetBound at Begin and after the sky.
 */
#include "engine/render/internal/gl_main_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/internal/gl_instances.h"
#include "engine/render/internal/gl_resources.h"
#include "engine/render/internal/gl_state.h"
#include "engine/render/internal/gl_targets.h"

namespace sr {
namespace {

void Clear(const CameraPass& pass) {
  switch (pass.clear) {
    case CameraClear::Sky:  // drawn after the opaque meshes
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::SolidColor:
      glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }
}

}  // namespace

bool GlMainPass::Begin(const CameraPass& pass, const FrameGeometry& geometry, const GlTarget& scene,
                       glm::ivec2 sceneSize, GLuint shadowMap) {
  GLuint framebuffer = scene.framebuffer;
  glm::ivec2 size = sceneSize;
  if (pass.target) {
    if (!pass.target->IsRenderTarget()) return false;
    GlTexture* rt = resources_.PrepareTexture(*pass.target);
    if (!rt->framebuffer) return false;
    framebuffer = rt->framebuffer;
    size = {pass.target->Width(), pass.target->Height()};
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // The viewport is in fractions of the target: on one 1280 pixels wide, x 0.5 and width 0.5 give
  // x = 640 and w = 640. Sizes are kept to at least one pixel.
  int x = int(std::lround(pass.viewport.x * float(size.x)));
  int y = int(std::lround(pass.viewport.y * float(size.y)));
  int w = std::max(int(std::lround(pass.viewport.width * float(size.x))), 1);
  int h = std::max(int(std::lround(pass.viewport.height * float(size.y))), 1);
  glViewport(x, y, w, h);
  // glClear ignores the viewport but obeys the scissor box and the write masks, so both are set
  // before Clear.
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  Clear(pass);
  if (!geometry.instances.empty()) instances_.Upload(geometry.instances);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glActiveTexture(GL_TEXTURE0);
  programs_.BeginPass(pass);
  ForgetBound();
  glDepthMask(GL_TRUE);
  return true;
}

int GlMainPass::DrawOpaque(const CameraPass& pass) {
  return DrawBatches(pass.opaque, pass.lighting);
}

void GlMainPass::ResumeAfterSky() {
  glEnable(GL_DEPTH_TEST);
  ForgetBound();
}

void GlMainPass::ForgetBound() {
  boundMaterial_ = nullptr;
  programs_.Unbind();
}

int GlMainPass::DrawTransparent(const CameraPass& pass) {
  // Still depth tested against the opaque meshes, but writing no depth, so one transparent mesh
  // does not hide another drawn later.
  glDepthMask(GL_FALSE);
  int drawCalls = DrawBatches(pass.transparent, pass.lighting);
  glDepthMask(GL_TRUE);
  return drawCalls;
}

void GlMainPass::End() {
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

int GlMainPass::DrawBatches(std::span<const DrawBatch> batches, const LightingData& l) {
  // A batch that repeats the material bound by an earlier call skips the setup below, so its
  // variant has to be picked up here.
  const MeshVariant* v = boundMaterial_ ? programs_.Bound() : nullptr;
  int drawCalls = 0;
  for (const DrawBatch& b : batches) {
    const Material& m = *b.material;
    if (&m != boundMaterial_) {
      boundMaterial_ = &m;
      v = programs_.Use(MeshKey(m, l));
      // boundMaterial_ is already set, so further batches of this material stop at the null check
      // below without another lookup.
      if (!v) continue;
      const MeshUniforms& mu = v->u;
      SetVec4(mu.color, m.Color());
      SetVec3(mu.emission, m.Emission());
      // Fog fades additive glows to nothing rather than to the fog colour.
      SetVec3(mu.fogColor, m.blend == BlendMode::Additive ? Vec3(0.0f) : Vec3(l.fog.color));
      Vec2 s = m.MainTextureScale(), o = m.MainTextureOffset();
      glUniform4f(mu.texST, s.x, s.y, o.x, o.y);
      glBindTexture(GL_TEXTURE_2D, resources_.TextureName(m.MainTexture().get()));
      SetBlend(m.blend);
      if (m.doubleSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
    }
    if (!v) continue;
    // Mirroring reverses a triangle's winding, so the front face flips with it; otherwise culling
    // would drop the wrong side.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    if (instances_.Draw(b, resources_)) ++drawCalls;
  }
  glFrontFace(GL_CW);
  return drawCalls;
}

}  // namespace sr
