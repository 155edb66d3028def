#pragma once
// Internal to the GL backend: the framebuffers it draws into. The frame's scene image
// (multisampled, or scaled down by the quality preset's render scale, or the screen image
// itself), the screen image the 2D list is drawn over (an offscreen image, or the window's own
// on a software renderer whose window keeps its image), the sun's shadow map, and the
// framebuffers of render textures.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/internal/gl_api.h"
#include "engine/render/quality.h"

namespace sr {

struct GlCaps;
class GlErrors;
class GlTexture;
class Texture;

// A framebuffer the backend draws the scene or the screen image into.
struct GlTarget {
  GLuint framebuffer = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  /// Samples the driver really gave: it may round a request up to a count it has.
  int actualSamples = 0;
  bool colorTexture = false;
};

/// Makes `t` a `width` x `height` target with a depth buffer and a colour texture (or, when
/// not `colorTexture`, a colour renderbuffer of `samples`), unless it already is one; false
/// with an error line (and `t` empty) when the framebuffer is incomplete.
bool EnsureTarget(GlTarget& t, int width, int height, int samples, bool colorTexture);
void FreeTarget(GlTarget& t);

/// Colour storage, depth buffer and framebuffer of a render texture (a camera's target), its
/// colour texture bound; an error line when the framebuffer is incomplete.
void MakeRenderTexture(const Texture& t, GlTexture& gt);

/// The sun's depth map: `cascades` squares side by side, sampled with depth comparison.
class GlShadowMap {
 public:
  GlShadowMap() = default;
  ~GlShadowMap();
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;

  /// Remakes the map when its size or cascade count changed.
  void Ensure(int size, int cascades);
  GLuint Framebuffer() const { return framebuffer_; }
  GLuint DepthTexture() const { return texture_; }
  /// Texels on a side of one cascade.
  int Size() const { return size_; }

 private:
  GLuint framebuffer_ = 0, texture_ = 0;
  int size_ = 0, cascades_ = 0;
};

/// The frame's scene and screen images.
class GlFrameTargets {
 public:
  explicit GlFrameTargets(const GlCaps& caps) : caps_(caps) {}
  ~GlFrameTargets();
  GlFrameTargets(const GlFrameTargets&) = delete;
  GlFrameTargets& operator=(const GlFrameTargets&) = delete;

  /// The screen image for a window of `size` pixels; false when it cannot be made.
  bool Init(glm::ivec2 size);
  /// Sizes and sample counts for this frame's `quality` on a window of `screen` pixels.
  void BeginFrame(const QualityPreset& quality, glm::ivec2 screen);

  /// Where camera passes to the screen draw, at SceneSize().
  const GlTarget& Scene() const { return *scene_; }
  /// Where the 2D list is drawn and the finished frame is read from.
  const GlTarget& Screen() const { return *screenImage_; }
  /// True when the screen image is the window's own (Present has nothing to copy).
  bool ScreenIsWindow() const { return screenImage_ == &windowImage_; }
  const GlTarget& Multisampled() const { return sceneMs_; }
  const GlTarget& Scaled() const { return sceneScaled_; }
  glm::ivec2 ScreenSize() const { return screen_; }
  glm::ivec2 SceneSize() const { return scaled_; }
  /// Samples of the scene image; 0 without MSAA.
  int Samples() const { return samples_; }

  /// The last finished frame as RGBA8, rows bottom first; false when there is none.
  bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height, GlErrors& errors) const;

 private:
  int ChooseSamples(int wanted, glm::ivec2 size);

  const GlCaps& caps_;
  // finalImage: the screen image when it cannot be the window's own.
  GlTarget finalImage_, sceneMs_, sceneScaled_;
  // The window's framebuffer (GL name 0), as a target.
  GlTarget windowImage_;
  // Where this frame's screen image is composed (and the last finished one can be read).
  GlTarget* screenImage_ = &finalImage_;
  GlTarget* scene_ = &finalImage_;
  glm::ivec2 screen_{1, 1}, scaled_{1, 1};
  int samples_ = 0;
  // The last multisample choice, so a count the driver lacks is not probed every frame.
  int msaaWanted_ = -1;
  glm::ivec2 msaaSize_{0, 0};
  int msaaChosen_ = 0;
};

}  // namespace sr
