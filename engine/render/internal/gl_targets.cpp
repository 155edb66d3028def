#include "engine/render/internal/gl_targets.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/render/internal/gl_caps.h"
#include "engine/render/internal/gl_errors.h"
#include "engine/render/internal/gl_resources.h"
#include "engine/render/texture.h"

namespace sr {
namespace {

// The count for a wish of `wanted` samples among the driver's `counts`: on a GPU the
// smallest at or above it, else its largest; on a software renderer the largest at or
// below it, else 0 (none).
int PickSamples(const std::vector<int>& counts, int wanted, bool software) {
  int below = 0, above = 0;
  for (int c : counts) {
    if (c < 2) continue;
    if (c <= wanted) below = std::max(below, c);
    if (c >= wanted && (!above || c < above)) above = c;
  }
  if (software) return below;
  return above ? above : below;
}

}  // namespace

void FreeTarget(GlTarget& t) {
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  if (t.color) {
    if (t.colorTexture)
      glDeleteTextures(1, &t.color);
    else
      glDeleteRenderbuffers(1, &t.color);
  }
  t = GlTarget{};
}

bool EnsureTarget(GlTarget& t, int width, int height, int samples, bool colorTexture) {
  if (t.framebuffer && t.width == width && t.height == height && t.samples == samples) return true;
  FreeTarget(t);
  t.width = width;
  t.height = height;
  t.samples = samples;
  t.colorTexture = colorTexture;
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  if (colorTexture) {
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  } else {
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  }
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (!colorTexture) {
    GLint colorSamples = 0, depthSamples = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &depthSamples);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &colorSamples);
    t.actualSamples = std::max(colorSamples, depthSamples);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("GL framebuffer {}x{} with {} samples is incomplete (0x{:04x})", width, height,
               samples, unsigned(status));
    FreeTarget(t);
    return false;
  }
  return true;
}

void MakeRenderTexture(const Texture& t, GlTexture& gt) {
  glBindTexture(GL_TEXTURE_2D, gt.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &gt.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, gt.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.Width(), t.Height());
  glGenFramebuffers(1, &gt.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, gt.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gt.texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gt.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Render target \"{}\" ({}x{}) is not usable by GL", t.Name(), t.Width(), t.Height());
}

GlShadowMap::~GlShadowMap() {
  if (texture_) glDeleteTextures(1, &texture_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
}

void GlShadowMap::Ensure(int size, int cascades) {
  if (size == size_ && cascades == cascades_) return;
  if (texture_) glDeleteTextures(1, &texture_);
  if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // 16 bits resolve millimetres over the sun's few hundred metres of depth, in half the
  // memory of 24 (which a software renderer would also have to read).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size * cascades, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  // Linear filtering on a compare texture gives a 2x2 filtered tap per lookup.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("GL shadow map of {} x {} texels is incomplete", size, size * cascades);
  size_ = size;
  cascades_ = cascades;
}

GlFrameTargets::~GlFrameTargets() {
  FreeTarget(finalImage_);
  FreeTarget(sceneMs_);
  FreeTarget(sceneScaled_);
}

bool GlFrameTargets::Init(glm::ivec2 size) {
  windowImage_.width = size.x;
  windowImage_.height = size.y;
  if (caps_.drawInWindow) {
    screenImage_ = &windowImage_;
    Log::Info("Frames are drawn straight into the window (it keeps its image after a swap)");
    return true;
  }
  return EnsureTarget(finalImage_, size.x, size.y, 0, true);
}

void GlFrameTargets::BeginFrame(const QualityPreset& quality, glm::ivec2 screen) {
  screen_ = screen;
  float scale = std::clamp(quality.renderScale, 0.25f, 1.0f);
  scaled_ = glm::max(glm::ivec2(glm::round(Vec2(screen_) * scale)), glm::ivec2(1));
  int wanted = std::min(quality.msaaSamples, caps_.maxSamples);
  samples_ = wanted > 1 ? ChooseSamples(wanted, scaled_) : 0;
  windowImage_.width = screen_.x;
  windowImage_.height = screen_.y;
  // A multisampled image resolves only into one of its own format: the window's may differ.
  bool direct = caps_.drawInWindow && !samples_;
  if (direct) {
    FreeTarget(finalImage_);
    screenImage_ = &windowImage_;
  } else {
    EnsureTarget(finalImage_, screen_.x, screen_.y, 0, true);
    screenImage_ = &finalImage_;
  }
  bool resize = scaled_ != screen_;
  if (resize && !EnsureTarget(sceneScaled_, scaled_.x, scaled_.y, 0, true)) {
    resize = false;
    scaled_ = screen_;
  }
  if (!resize) FreeTarget(sceneScaled_);
  scene_ = samples_ ? &sceneMs_ : resize ? &sceneScaled_ : screenImage_;
}

int GlFrameTargets::ChooseSamples(int wanted, glm::ivec2 size) {
  if (wanted == msaaWanted_ && size == msaaSize_) return msaaChosen_;
  msaaWanted_ = wanted;
  msaaSize_ = size;
  msaaChosen_ = 0;
  // A driver without the count rounds up. A GPU may take that for free; a CPU rasterizer
  // pays for every sample (llvmpipe has only 4x, so "2x" would cost what 4x does), so
  // there the preset's count is a limit: the largest count it really has below it, or none.
  if (!caps_.sampleCounts.empty()) {
    // The driver lists its counts: no trial framebuffers (at 4x and 720p a trial costs
    // 30 MB, which stays in the peak resident memory even when freed at once).
    msaaChosen_ = PickSamples(caps_.sampleCounts, wanted, caps_.software);
    if (msaaChosen_ && !EnsureTarget(sceneMs_, size.x, size.y, msaaChosen_, false)) msaaChosen_ = 0;
  } else {
    for (int s = wanted; s >= 2 && !msaaChosen_; --s) {
      if (!EnsureTarget(sceneMs_, size.x, size.y, s, false)) break;
      int got = sceneMs_.actualSamples > 0 ? sceneMs_.actualSamples : s;
      if (!caps_.software || got <= wanted) msaaChosen_ = got;
    }
  }
  if (!msaaChosen_) {
    FreeTarget(sceneMs_);
    if (caps_.software)
      Log::Info(
          "MSAA {}x (or fewer samples) is not offered by {}; the 3D scene is drawn "
          "without it",
          wanted, caps_.renderer);
  }
  return msaaChosen_;
}

bool GlFrameTargets::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height,
                                GlErrors& errors) const {
  const GlTarget& t = *screenImage_;
  bool inWindow = ScreenIsWindow();
  if (!inWindow && !t.framebuffer) return false;
  width = t.width;
  height = t.height;
  rgba.resize(size_t(width) * size_t(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
  // The window's own read buffer is already the one it shows (front or only buffer). It is
  // read in its own channel order and swapped here: a converting read makes the driver keep
  // a screen-sized staging image.
  if (!inWindow) glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const GLenum format = inWindow ? kGlWindowReadFormat : GL_RGBA;
  glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, rgba.data());
  if (format != GL_RGBA)
    for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  errors.Check("reading the screen");
  return true;
}

}  // namespace sr
