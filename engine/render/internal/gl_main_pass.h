#pragma once
// Internal to the GL backend: a camera's meshes. Begin binds the camera's framebuffer (the
// frame's scene image or its render texture), viewport and clear; the opaque meshes come
// first, then (after the sky, drawn by GlSkyPass) the transparent ones far to near.

#include <span>

#include <glm/vec2.hpp>

#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_mesh_programs.h"
#include "engine/render/render_backend.h"

namespace sr {

class GlInstanceBuffer;
class GlResources;
struct GlTarget;

class GlMainPass {
 public:
  GlMainPass(GlResources& resources, GlInstanceBuffer& instances)
      : resources_(resources), instances_(instances) {}

  /// Builds the barest mesh program; false (with the compiler's log written) when it fails.
  bool Init() { return programs_.Init(); }
  /// Sets up drawing `pass`: into `scene` at `sceneSize`, or its render texture. False when
  /// its target cannot be drawn into (then nothing is drawn).
  bool Begin(const CameraPass& pass, const FrameGeometry& geometry, const GlTarget& scene,
             glm::ivec2 sceneSize, GLuint shadowMap);
  /// Each returns the draw calls made.
  int DrawOpaque(const CameraPass& pass);
  int DrawTransparent(const CameraPass& pass);
  /// After the sky (its own program and state): depth testing on, and the next batch binds
  /// its material again.
  void ResumeAfterSky();
  void End();

 private:
  void ForgetBound();
  int DrawBatches(std::span<const DrawBatch> batches, const LightingData& lighting);

  GlResources& resources_;
  GlInstanceBuffer& instances_;
  GlMeshPrograms programs_;
  const Material* boundMaterial_ = nullptr;
};

}  // namespace sr
