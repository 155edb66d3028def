#pragma once
// The renderer: a subsystem (the frame loop drives it) and a service
// (engine.Service<Renderer>()). It keeps registries of the live cameras, mesh renderers,
// lights, particle systems and 3D texts of every loaded scene (they sign in from
// OnEnable and out from OnDisable), and each frame:
//   Render hook:   moves particles on, merges static pieces when they changed, then for each
//                  camera (render-texture cameras first, then by depth) culls by draw
//                  distance, layer and view, groups opaque draws by material and mesh (runs of
//                  one mesh and material become one instanced draw) and orders the runs front
//                  to back, sorts blended draws far to near, builds particle and text quads,
//                  and hands the pass to the backend; the main camera's pass gets the sun's
//                  shadow map first.
//   EndFrame hook: draws the 2D list (DrawList2D) over the scene, presents, empties the list.
// Steady-state frames allocate nothing: every list is kept and reused.
//
// Lifetime: Install(engine) before scenes are loaded or after (live components already in
// the scenes are picked up). Destroy the renderer before the Window its GL backend draws to.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/render/canvas2d.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/quality.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_settings.h"

namespace sr {

class Engine;
class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;
class TextMesh;
class StaticBatcher;

struct RendererOptions {
  /// Font for TextMesh and DefaultFont(); empty: none (texts are then not drawn).
  std::string fontPath = Font::kDefaultPath;
  /// Static pieces merge per material within square cells of this side, metres, so distant
  /// parts of a level can still be culled.
  float staticCellSize = 128.0f;
  /// Initial quality preset, 0..2.
  int qualityLevel = 1;
};

/// What the last frame drew.
struct RenderStats {
  /// Every draw call: shadow map, meshes, sky, particles and texts, 2D list.
  int drawCalls = 0;
  int shadowDrawCalls = 0;
  int canvasDrawCalls = 0;
  int64_t triangles = 0;
  /// Camera passes drawn.
  int cameraPasses = 0;
  /// Moving mesh renderers drawn and culled, summed over passes.
  int visibleRenderers = 0;
  int culledRenderers = 0;
  /// Merged static meshes in existence, and drawn (summed over passes).
  int staticBatches = 0;
  int staticBatchesDrawn = 0;
  int particles = 0;
  int textMeshes = 0;
};

class Renderer final : public Subsystem {
 public:
  explicit Renderer(std::unique_ptr<RenderBackend> backend, RendererOptions options = {});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Adds this as a subsystem and as the Renderer service of `engine`, and signs in the live
  /// render components already in its scenes. It must outlive that use, or Uninstall().
  void Install(Engine& engine);
  /// Undoes Install(): components sign out, nothing is drawn.
  void Uninstall();

  RenderBackend& Backend() { return *backend_; }
  /// Sky, ambient light and fog; scenes set them when they load.
  RenderSettings& Settings() { return settings_; }

  /// Picks quality preset 0 (low), 1 (medium) or 2 (high); other values log an error and
  /// change nothing. Takes effect from the next frame.
  void SetQualityLevel(int level);
  int QualityLevel() const { return qualityLevel_; }
  const QualityPreset& Quality() const { return presets_[size_t(qualityLevel_)]; }
  /// Replaces the three presets (project data).
  void SetQualityPresets(const QualityPresets& presets) { presets_ = presets; }

  /// The live camera on the object tagged "MainCamera" (the first to sign in), or null.
  Camera* MainCamera() const;
  std::span<Camera* const> Cameras() const { return cameras_.items; }
  /// The first live directional light, or null.
  Light* Sun() const;
  /// Screen size in pixels (the window's drawing area, or the null backend's layout size).
  Vec2 ScreenSize() const;

  /// The 2D list drawn over this frame's scene (see canvas2d.h).
  Canvas2D& DrawList2D() { return canvas_; }
  /// DejaVu Sans (RendererOptions::fontPath), or null when it could not be loaded.
  const FontPtr& DefaultFont() const { return font_; }
  /// Particle systems without a material use this (additive, soft round dot).
  const MaterialPtr& DefaultParticleMaterial() const { return particleMaterial_; }

  const RenderStats& Stats() const { return stats_; }

  /// Writes the last finished frame to a PNG file, atomically (a temporary file renamed over
  /// the target). False plus an error line when there are no pixels (null backend) or the
  /// file cannot be written.
  bool SaveScreenshot(const std::filesystem::path& path);
  /// The last finished frame as RGBA8, rows bottom first; false without pixels.
  bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height);

  void BeginFrame(Engine& engine) override;
  void Render(Engine& engine, float alpha) override;
  void EndFrame(Engine& engine) override;

  // Sign-in and sign-out, called by the components.
  void Add(MeshRenderer* renderer);
  void Remove(MeshRenderer* renderer);
  void Add(Camera* camera);
  void Remove(Camera* camera);
  void Add(Light* light);
  void Remove(Light* light);
  void Add(ParticleSystem* system);
  void Remove(ParticleSystem* system);
  void Add(TextMesh* text);
  void Remove(TextMesh* text);
  /// A static piece changed: merge again before the next frame.
  void MarkStaticDirty() { staticDirty_ = true; }

 private:
  template <class T>
  struct Registry {
    std::vector<T*> items;
    void Add(T* item, Renderer* owner, uint64_t serial);
    void Remove(T* item);
  };
  struct DrawItem;
  struct PassView;

  void SignInLiveComponents(Engine& engine);
  void SignOutAll();
  PassView MakeView(const Camera& camera) const;
  bool Visible(const PassView& view, Vec3 centre, float radius) const;
  void CollectItems(const PassView& view);
  void BuildBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& out, bool opaque);
  void BuildParticles(const PassView& view);
  void BuildTexts(const PassView& view);
  LightingData MakeLighting(const PassView& view, const Light* sun) const;
  void DrawShadows(const PassView& view, LightingData& lighting);
  void DrawCamera(const Camera& camera, const PassView& view, const LightingData& lighting);
  void ResetPassBuffers();

  std::unique_ptr<RenderBackend> backend_;
  RendererOptions options_;
  Engine* engine_ = nullptr;
  RenderSettings settings_;
  QualityPresets presets_;
  int qualityLevel_ = 1;
  Canvas2D canvas_;
  FontPtr font_;
  MaterialPtr particleMaterial_;
  RenderStats stats_;
  uint64_t nextSerial_ = 1;

  Registry<Camera> cameras_;
  Registry<MeshRenderer> dynamic_;
  Registry<MeshRenderer> statics_;
  Registry<Light> lights_;
  Registry<ParticleSystem> particles_;
  Registry<TextMesh> texts_;
  bool staticDirty_ = false;
  std::unique_ptr<StaticBatcher> batcher_;

  // Per-frame and per-pass lists, kept between frames.
  std::vector<Camera*> cameraOrder_;
  std::vector<DrawItem> opaqueItems_;
  std::vector<DrawItem> transparentItems_;
  std::vector<DrawBatch> opaqueBatches_;
  std::vector<DrawBatch> transparentBatches_;
  std::vector<DrawBatch> casterBatches_;
  std::vector<InstanceData> instances_;
  std::vector<StreamVertex> streamVertices_;
  std::vector<uint32_t> streamIndices_;
  std::vector<StreamDraw> streams_;
  struct Sortable {
    float distance;
    int index;
  };
  std::vector<Sortable> sortScratch_;
  std::vector<Sortable> batchOrder_;
  std::vector<DrawBatch> sortedBatches_;
  std::vector<TextLine> lines_;
  std::vector<GlyphQuad> quads_;
  std::vector<uint8_t> screenshotPixels_;
};

}  // namespace sr
