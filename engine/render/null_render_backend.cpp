/*
 * Tallies what a frame would draw and checks that ranges and indices stay inside their buffers.
 * BeginFrame zeroes the tallies and the pass and canvas calls add to them, with shadow and camera
 * batches sharing Count and the same totals. A rejected range adds to badRanges and to nothing
 * else.
 */
#include "engine/render/null_render_backend.h"

#include <algorithm>

#include "engine/render/canvas2d.h"

namespace sr {

void NullRenderBackend::BeginFrame(const QualityPreset& quality) {
  quality_ = quality;
  counts_ = {};
}

void NullRenderBackend::Count(std::span<const DrawBatch> batches, const FrameGeometry& geometry) {
  for (const DrawBatch& b : batches) {
    // With 10 instances in the buffer, a batch starting at 8 passes with 2 instances (8 + 2 = 10)
    // but not with 3; an empty batch counts as bad too.
    if (!b.mesh || !b.material || b.instanceCount == 0 ||
        size_t(b.firstInstance) + b.instanceCount > geometry.instances.size()) {
      ++counts_.badRanges;
      continue;
    }
    ++counts_.drawCalls;
    counts_.instances += int(b.instanceCount);
    counts_.triangles += int64_t(b.mesh->IndexCount() / 3) * b.instanceCount;
  }
}

void NullRenderBackend::DrawShadowPass(const ShadowPass& pass, const FrameGeometry& geometry) {
  ++counts_.shadowPasses;
  for (int c = 0; c < std::clamp(pass.cascadeCount, 0, kMaxShadowCascades); ++c)
    Count(pass.cascades[size_t(c)].casters, geometry);
}

void NullRenderBackend::DrawCameraPass(const CameraPass& pass, const FrameGeometry& geometry) {
  // Once the array is full, further passes are only counted.
  if (size_t(counts_.cameraPasses) < counts_.passes.size())
    counts_.passes[size_t(counts_.cameraPasses)] = {pass.target, pass.position};
  ++counts_.cameraPasses;
  Count(pass.opaque, geometry);
  Count(pass.transparent, geometry);
  for (const StreamDraw& s : pass.streams) {
    if (size_t(s.firstIndex) + s.indexCount > geometry.streamIndices.size()) {
      ++counts_.badRanges;
      continue;
    }
    ++counts_.drawCalls;
    counts_.triangles += s.indexCount / 3;
  }
  // Walks the whole shared index buffer, so one bad index counts again in each camera pass.
  for (uint32_t i : geometry.streamIndices)
    if (i >= geometry.streamVertices.size()) ++counts_.badRanges;
}

void NullRenderBackend::DrawCanvas(const Canvas2D& canvas) {
  for (const Canvas2DDraw& d : canvas.Draws()) {
    if (size_t(d.firstIndex) + d.indexCount > canvas.Indices().size()) {
      ++counts_.badRanges;
      continue;
    }
    ++counts_.drawCalls;
    ++counts_.canvasDraws;
    counts_.triangles += d.indexCount / 3;
  }
  for (uint32_t i : canvas.Indices())
    if (i >= canvas.Vertices().size()) ++counts_.badRanges;
}

}  // namespace sr
