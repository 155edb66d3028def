/*
 * Moves the finished scene into the screen image, and later the screen image into the window, by
 * framebuffer blits. ResolveScene comes first, and whatever is drawn on top goes in between the
 * two calls.
 */
#include "engine/render/internal/gl_post_pass.h"

#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_targets.h"

namespace sr {
namespace {

void Blit(const GlTarget& from, const GlTarget& to, GLenum filter) {
  // A blit is clipped by the scissor test, so that must be off by now.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
  glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_COLOR_BUFFER_BIT,
                    filter);
}

}  // namespace

void ResolveScene(const GlFrameTargets& targets, bool screenDrawn) {
  const GlTarget& out = targets.Screen();
  if (!screenDrawn) {
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glViewport(0, 0, out.width, out.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  // True for any difference in size. Without samples the first blit is skipped, and with equal
  // sizes the second, so a scene with neither needs no copy.
  bool scaledDown = targets.SceneSize() != targets.ScreenSize();
  // A multisampled image resolves only into one of its own size, so resolve, then scale.
  if (targets.Samples())
    Blit(targets.Multisampled(), scaledDown ? targets.Scaled() : out, GL_NEAREST);
  if (scaledDown) Blit(targets.Scaled(), out, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
}

void CopyToWindow(const GlFrameTargets& targets) {
  if (!targets.ScreenIsWindow()) {
    const GlTarget& image = targets.Screen();
    const glm::ivec2 window = targets.ScreenSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, image.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, image.width, image.height, 0, 0, window.x, window.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace sr
