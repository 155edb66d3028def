/*
 * Draws a canvas's list over a target, blended and without depth test or culling. Draw uploads all
 * vertices and indices once, then walks the list in order, since later draws must blend over
 * earlier ones; each picks its program through Use, then its clip, texture and index range.
 * Programs are built on first use and kept in variants_. Scissor, blending and the vertex array
 * are reset at the end, but depth test and culling stay off.
 */
#include "engine/render/internal/gl_canvas_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas2d.h"
#include "engine/render/internal/gl_resources.h"
#include "engine/render/internal/gl_targets.h"

namespace sr {

// Two floats of position, two of uv, four colour bytes and four floats of shape: 8 + 8 + 4 + 16 =
// 36.
static_assert(sizeof(Vertex2D) == 36, "2D vertex layout is shared with the shader");

bool BuildCanvasVariant(GlProgram& program, GlCanvasVariant variant, bool es, std::string* error) {
  std::string defines = GlCanvasDefines(variant);
  // The variant's number goes into the name so that the builds can be told apart, as in "canvas
  // 2".
  std::string name = std::string(kGlCanvasShader.name) + " " + std::to_string(int(variant));
  return program.Build(name, defines + kGlCanvasShader.vertex, defines + kGlCanvasShader.fragment,
                       es, error);
}

// geometry_ is constructed before this body runs; the layout goes to the vertex array and buffer
// bound at that point, so bind nothing else before EndLayout.
GlCanvasPass::GlCanvasPass() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the colour bytes from 0-255 to 0-1 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, shape)));
  geometry_.EndLayout();
}

// The build for `draw`'s kind, made on first use; null when it fails. Plain quads share the
// textured build (with the white texture): one program less is about a megabyte of driver
// memory less, and they cover little of the screen.
const GlCanvasPass::Variant* GlCanvasPass::Use(const Canvas2DDraw& draw) {
  GlCanvasVariant kind = draw.shape == Canvas2DShape::Text          ? GlCanvasVariant::Text
                         : draw.shape == Canvas2DShape::RoundedRect ? GlCanvasVariant::RoundedRect
                                                                    : GlCanvasVariant::Textured;
  Variant& v = variants_[size_t(kind)];
  // Each kind is tried once; without the failed flag a broken shader would be compiled again for
  // every draw.
  if (!v.built && !v.failed) {
    // A failure is logged by the build; the draws of that kind are skipped.
    v.failed = !BuildCanvasVariant(v.program, kind, false, nullptr);
    v.built = !v.failed;
    if (v.built) {
      v.screen = v.program.Uniform("u_screen");
      // glUniform1i writes to the program in use. The value stays with the program, so the texture
      // unit is set only here.
      glUseProgram(v.program.Id());
      glUniform1i(v.program.Uniform("u_tex"), 0);
    }
  }
  return v.built ? &v : nullptr;
}

int GlCanvasPass::Draw(const Canvas2D& canvas, const GlTarget& screen, GlResources& resources) {
  if (canvas.Draws().empty()) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
  glViewport(0, 0, screen.width, screen.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  SetBlend(BlendMode::AlphaBlend);
  geometry_.Stream(canvas.Vertices().data(), canvas.Vertices().size_bytes(),
                   canvas.Indices().data(), canvas.Indices().size_bytes());
  // The shader divides by this size, so an empty canvas must not give zero.
  Vec2 size = glm::max(canvas.Size(), Vec2(1.0f));
  const Variant* bound = nullptr;
  int drawCalls = 0;
  for (const Canvas2DDraw& d : canvas.Draws()) {
    const Variant* v = Use(d);
    if (!v) continue;
    if (v != bound) {
      bound = v;
      glUseProgram(v->program.Id());
      glUniform2f(v->screen, size.x, size.y);
    }
    if (d.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // The clip is rounded outwards to whole pixels: x 10.4 and width 20.3 give 10 to 31, a width
      // of 21. Negative sizes become 0, as glScissor rejects them.
      int x = int(std::floor(d.clip.x)), y = int(std::floor(d.clip.y));
      glScissor(x, y, std::max(int(std::ceil(d.clip.x + d.clip.width)) - x, 0),
                std::max(int(std::ceil(d.clip.y + d.clip.height)) - y, 0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, resources.TextureName(d.texture.get()));
    geometry_.Bind();
    glDrawElements(GL_TRIANGLES, GLsizei(d.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(d.firstIndex) * sizeof(uint32_t)));
    ++drawCalls;
  }
  // A scissor left on would also cut later clears.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return drawCalls;
}

}  // namespace sr
