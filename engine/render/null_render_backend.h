#pragma once
// The headless backend: no GPU, no pixels. It checks what the renderer hands over (index and
// instance ranges, counted in badRanges) and counts what would be drawn, so tests and benchmarks
// see batching and culling without GL. The screen has a fixed size (the layout size of a windowed
// run).

#include <array>

#include "engine/render/render_backend.h"

namespace sr {

/// What reached the backend during the last frame.
struct NullRenderCounts {
  /// The first passes of the frame, in order: target (null: the screen) and camera position.
  struct Pass {
    const Texture* target = nullptr;
    Vec3 position{0.0f};
  };
  std::array<Pass, 8> passes{};
  int shadowPasses = 0;
  int cameraPasses = 0;
  int drawCalls = 0;  // batches, stream draws and canvas draws (not the sky)
  int64_t triangles = 0;
  int instances = 0;
  int canvasDraws = 0;
  /// Batches, stream draws or indices that reached past their buffers (a renderer fault).
  int badRanges = 0;
};

class NullRenderBackend final : public RenderBackend {
 public:
  explicit NullRenderBackend(glm::ivec2 screenSize = {1280, 720}) : size_(screenSize) {}

  std::string_view Name() const override { return "null"; }
  glm::ivec2 ScreenSize() const override { return size_; }
  void SetScreenSize(glm::ivec2 size) { size_ = size; }
  int MaxSamples() const override { return 8; }
  void BeginFrame(const QualityPreset& quality) override;
  void DrawShadowPass(const ShadowPass& pass, const FrameGeometry& geometry) override;
  void DrawCameraPass(const CameraPass& pass, const FrameGeometry& geometry) override;
  void FinishScene(bool /*screenDrawn*/) override {}
  void DrawCanvas(const Canvas2D& canvas) override;
  void Present() override {}
  bool ReadScreen(std::vector<uint8_t>& /*rgba*/, int& /*width*/, int& /*height*/) override {
    return false;
  }

  /// Counts of the frame in progress (or the last one, after it ends).
  const NullRenderCounts& Counts() const { return counts_; }
  const QualityPreset& LastQuality() const { return quality_; }

 private:
  void Count(std::span<const DrawBatch> batches, const FrameGeometry& geometry);

  glm::ivec2 size_;
  QualityPreset quality_;
  NullRenderCounts counts_;
};

}  // namespace sr
