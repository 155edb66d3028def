/*
 * Draws a camera's particles and text from vertices built on the CPU. The constructor fixes the
 * vertex layout, Init builds the program, and Draw uploads the frame's stream arrays and then
 * issues one call per stream, in list order, with depth writes off.
 */
#include "engine/render/internal/gl_stream_pass.h"

#include "engine/render/internal/gl_resources.h"
#include "engine/render/internal/gl_shaders.h"

namespace sr {

static_assert(sizeof(StreamVertex) == 24, "stream vertex layout is shared with the shader");

// geometry_ is constructed before this body runs and leaves its vertex array and vertex buffer
// bound, which these calls rely on.
GlStreamPass::GlStreamPass() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(StreamVertex),
                        reinterpret_cast<void*>(offsetof(StreamVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                        reinterpret_cast<void*>(offsetof(StreamVertex, uv)));
  geometry_.EndLayout();
}

bool GlStreamPass::Init() {
  if (!program_.Build(kGlStreamShader.name, kGlStreamShader.vertex, kGlStreamShader.fragment,
                      false))
    return false;
  auto u = [this](const char* name) { return program_.Uniform(name); };
  u_ = {u("u_viewProj"), u("u_distanceField"), u("u_threshold"), u("u_fogOn"),
        u("u_fogColor"), u("u_fogRange"),      u("u_cameraPos")};
  glUseProgram(program_.Id());
  // A sampler's unit is stored in the program, so setting it once is enough.
  glUniform1i(u("u_tex"), 0);
  glUseProgram(0);
  return true;
}

int GlStreamPass::Draw(const CameraPass& pass, const FrameGeometry& g, GlResources& resources) {
  if (pass.streams.empty()) return 0;
  geometry_.Stream(g.streamVertices.data(), g.streamVertices.size_bytes(), g.streamIndices.data(),
                   g.streamIndices.size_bytes());
  glUseProgram(program_.Id());
  SetMatrix(u_.viewProj, pass.viewProjection);
  SetVec3(u_.cameraPos, pass.position);
  glUniform2f(u_.fogRange, pass.lighting.fog.start, pass.lighting.fog.end);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  int drawCalls = 0;
  for (const StreamDraw& s : pass.streams) {
    // Streams write no depth and have soft edges, so Opaque is drawn as AlphaBlend.
    SetBlend(s.blend == BlendMode::Opaque ? BlendMode::AlphaBlend : s.blend);
    glBindTexture(GL_TEXTURE_2D, resources.TextureName(s.texture));
    glUniform1f(u_.distanceField, s.distanceField ? 1.0f : 0.0f);
    glUniform1f(u_.threshold, s.threshold);
    glUniform1f(u_.fogOn, pass.lighting.fog.enabled && s.fog ? 1.0f : 0.0f);
    // Additive streams fade to black, which adds nothing; fading to the fog colour would brighten
    // the picture.
    SetVec3(u_.fogColor,
            s.blend == BlendMode::Additive ? Vec3(0.0f) : Vec3(pass.lighting.fog.color));
    // The offset is in bytes: firstIndex 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, GLsizei(s.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(s.firstIndex) * sizeof(uint32_t)));
    ++drawCalls;
  }
  glDepthMask(GL_TRUE);
  return drawCalls;
}

}  // namespace sr
