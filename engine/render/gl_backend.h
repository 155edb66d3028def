#pragma once
// The OpenGL 3.3 core backend (the same calls as OpenGL ES 3.0, for phones). Per frame: the
// sun's depth map; camera passes into the scene framebuffer (multisampled and at the render
// scale of the quality preset) or into render-texture framebuffers, opaque meshes first and
// the sky after them where they left the far plane; the scene resolved and
// scaled into the screen image; the 2D list drawn over it at full resolution; the screen
// image copied to the window. The screen image is kept until the next frame, so
// ReadScreen (screenshots) sees the last finished frame. GL types stay in the source file.

#include <memory>
#include <string>

#include "engine/render/render_backend.h"

namespace sr {

class Window;

class GlBackend final : public RenderBackend {
 public:
  /// A backend drawing into `window`'s context (the window must outlive it); null plus an
  /// error line when its shaders or framebuffers cannot be made.
  static std::unique_ptr<GlBackend> Create(Window& window);
  ~GlBackend() override;

  std::string_view Name() const override { return "gl"; }
  glm::ivec2 ScreenSize() const override;
  int MaxSamples() const override;
  void BeginFrame(const QualityPreset& quality) override;
  void DrawShadowPass(const ShadowPass& pass, const FrameGeometry& geometry) override;
  void DrawCameraPass(const CameraPass& pass, const FrameGeometry& geometry) override;
  void FinishScene(bool screenDrawn) override;
  void DrawCanvas(const Canvas2D& canvas) override;
  void Present() override;
  bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) override;

  /// GL errors seen since creation (the first few are logged).
  int ErrorCount() const;
  /// glDraw* calls made in the current (or, after Present, the last) frame.
  int GlDrawCalls() const;
  /// True on a CPU rasterizer (llvmpipe, softpipe, SwiftShader): there every sample costs
  /// CPU time, so MSAA never goes above the preset's count (see SceneSamples).
  bool SoftwareRenderer() const;
  /// Sample count and scaled size of the scene framebuffer this frame. The count is what the
  /// driver really gave: the preset's, or where the driver lacks it, the next it has above
  /// (a GPU) or below, else none (a software renderer; llvmpipe has only 4x).
  int SceneSamples() const;
  glm::ivec2 SceneSize() const;
  /// Builds every shader again: as GLSL ES 3.00 (phones) when `es`, else as the game runs
  /// them (the fullest mesh variant among them, which frames build only when they need it);
  /// false with the failures in `report` when one does not build (or the context takes no
  /// ES shaders).
  bool CheckShaders(bool es, std::string& report) const;

 private:
  struct Impl;
  explicit GlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace sr
