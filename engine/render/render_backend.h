#pragma once
// The seam between the renderer and a graphics API. The renderer decides what is drawn
// (culling, sorting, batching, billboards) and hands each pass to the backend as plain data;
// the backend only draws. GlBackend draws with OpenGL; NullRenderBackend draws nothing and
// counts, for headless runs, tests and benchmarks. Spans live until the call returns.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/pixel_rect.h"
#include "engine/render/quality.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace sr {

class Canvas2D;

/// What a camera fills its image with before drawing.
enum class CameraClear {
  Sky,         // the sky gradient
  SolidColor,  // the camera's background colour
  DepthOnly,   // keeps what earlier cameras drew (overlays)
  Nothing,
};

/// Per-object data of an instanced draw: world matrix and the matrix for normals (columns
/// of the inverse transpose, w unused).
struct InstanceData {
  Mat4 model{1.0f};
  Vec4 normal[3]{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

/// One draw call: `instanceCount` copies of `mesh` with `material`, their data at
/// instances[firstInstance...]. `mirrored`: the matrices flip handedness (negative scale), so
/// front faces wind the other way.
struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 1;
  bool mirrored = false;
};

/// Vertex of camera-facing geometry built each pass (particles, 3D text), world space.
struct StreamVertex {
  Vec3 position;
  uint32_t color;  // PackRgba8
  Vec2 uv;
};

/// One draw call of stream geometry: indices [firstIndex, firstIndex + indexCount).
struct StreamDraw {
  const Texture* texture = nullptr;  // null: white
  BlendMode blend = BlendMode::AlphaBlend;
  /// Texture alpha is a distance field (text): edges at `threshold`.
  bool distanceField = false;
  float threshold = 0.5f;
  bool fog = true;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct PointLightData {
  Vec3 position{0.0f};
  float range = 10.0f;
  Vec3 color{1.0f};  // colour x intensity
};

inline constexpr int kMaxPointLights = 4;
/// The sun's shadow map holds up to this many cascades: squares side by side, the first
/// covering the nearest part of the view in the finest texels.
inline constexpr int kMaxShadowCascades = 2;

struct LightingData {
  Vec3 ambient{0.0f};
  bool hasSun = false;
  /// Unit direction the sunlight travels.
  Vec3 sunDirection{0.0f, -1.0f, 0.0f};
  Vec3 sunColor{1.0f};  // colour x intensity
  /// The sun's shadow map from this frame's shadow pass is used.
  bool shadows = false;
  /// Cascades in the map (1..kMaxShadowCascades).
  int shadowCascades = 0;
  /// Per cascade: world point to shadow-map coordinates (x, y across the whole map, depth,
  /// all 0..1), the depth bias against self-shadowing already taken off.
  std::array<Mat4, kMaxShadowCascades> shadowMatrices{Mat4(1.0f), Mat4(1.0f)};
  /// Per cascade: the side of one texel in metres; a surface point is looked up this far
  /// (times a slope factor) out along its normal, so it does not shadow itself.
  std::array<float, kMaxShadowCascades> shadowTexelSizes{};
  /// Texels on a side of one cascade.
  int shadowMapSize = 0;
  int shadowFilterRadius = 0;
  std::array<PointLightData, kMaxPointLights> points{};
  int pointCount = 0;
  Fog fog;
};

struct CameraPass {
  /// Render target, or null for the screen.
  const Texture* target = nullptr;
  /// Part of the target drawn, as fractions 0..1 of its size.
  PixelRect viewport{0, 0, 1, 1};
  CameraClear clear = CameraClear::Sky;
  Vec4 clearColor{0, 0, 0, 1};
  SkyGradient sky;
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 viewProjection{1.0f};
  /// Inverse of projection x view without its translation: clip space to sky directions.
  Mat4 skyInverse{1.0f};
  Vec3 position{0.0f};
  LightingData lighting;
  std::span<const DrawBatch> opaque;
  /// Far to near.
  std::span<const DrawBatch> transparent;
  /// After the transparent meshes, in order.
  std::span<const StreamDraw> streams;
};

/// One cascade of the shadow map: the sun's view of part of the camera's, and what casts
/// into it.
struct ShadowCascade {
  Mat4 viewProjection{1.0f};
  std::span<const DrawBatch> casters;
};

/// Depth of the sun's shadow casters: `cascadeCount` squares of `mapSize` texels side by
/// side in one map (cascade i in x from i * mapSize).
struct ShadowPass {
  int mapSize = 1024;
  int cascadeCount = 1;
  std::array<ShadowCascade, kMaxShadowCascades> cascades{};
};

/// Per-pass buffers the batches and stream draws index into.
struct FrameGeometry {
  std::span<const InstanceData> instances;
  std::span<const StreamVertex> streamVertices;
  std::span<const uint32_t> streamIndices;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// "gl" or "null".
  virtual std::string_view Name() const = 0;
  /// Size of the screen's drawing area in pixels.
  virtual glm::ivec2 ScreenSize() const = 0;
  /// Largest MSAA sample count it can give.
  virtual int MaxSamples() const = 0;
  /// Starts a frame with these settings (render scale, MSAA, shadow map size).
  virtual void BeginFrame(const QualityPreset& quality) = 0;
  /// Draws the sun's shadow map; the next camera pass with lighting.shadows reads it.
  virtual void DrawShadowPass(const ShadowPass& pass, const FrameGeometry& geometry) = 0;
  virtual void DrawCameraPass(const CameraPass& pass, const FrameGeometry& geometry) = 0;
  /// The 3D scene is done: scale it to the screen image (black if no camera drew to it).
  virtual void FinishScene(bool screenDrawn) = 0;
  /// Draws the 2D list over the screen image.
  virtual void DrawCanvas(const Canvas2D& canvas) = 0;
  /// Shows the frame.
  virtual void Present() = 0;
  /// The last finished frame as RGBA8, rows bottom first; false when there are no pixels.
  virtual bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

}  // namespace sr
