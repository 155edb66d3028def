/*
 * Gives renderer tests an engine with a renderer installed on a backend of their choice, and
 * helpers that add cameras and meshes to the active scene. A test places its objects, runs an
 * engine frame, then reads the renderer's statistics or what the backend kept. The recording
 * backend copies batches, matrices and stream draws out of the frame's shared geometry, and drops
 * them when the next frame begins.
 */
#pragma once
// Small fixtures for renderer tests: an engine with a renderer on the null backend (or on a
// backend that keeps what it was handed), and helpers that place cameras and boxes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"

namespace sr::test {

/// Keeps a copy of every camera pass it is handed (for order and content checks).
class RecordingBackend final : public RenderBackend {
 public:
  // The matrices are copies, but the mesh and material pointers own nothing and are good only
  // while something else keeps those objects alive.
  struct Batch {
    const Mesh* mesh;
    const Material* material;
    uint32_t instances;
    std::vector<Mat4> models;
  };
  struct Pass {
    const Texture* target;
    Vec3 position;
    CameraClear clear;
    LightingData lighting;
    std::vector<Batch> opaque, transparent;
    std::vector<StreamDraw> streams;
    // Vertices in the whole frame's stream buffer, not just those this pass draws.
    size_t streamVertices = 0;
  };
  std::vector<Pass> passes;
  int shadowPasses = 0;
  // Casters of every cascade in one list, so an object that reaches two cascades appears twice.
  std::vector<Batch> casters;

  std::string_view Name() const override { return "recording"; }
  glm::ivec2 ScreenSize() const override { return {1280, 720}; }
  int MaxSamples() const override { return 4; }
  void BeginFrame(const QualityPreset&) override {
    passes.clear();
    casters.clear();
    shadowPasses = 0;
  }
  void DrawShadowPass(const ShadowPass& pass, const FrameGeometry& g) override {
    ++shadowPasses;
    // Only the first cascadeCount entries are read.
    for (int c = 0; c < pass.cascadeCount; ++c) Copy(pass.cascades[size_t(c)].casters, g, casters);
  }
  void DrawCameraPass(const CameraPass& pass, const FrameGeometry& g) override {
    // The values are matched to the fields of Pass by position, so a change to the order of those
    // fields must be repeated here.
    Pass p{pass.target, pass.position, pass.clear, pass.lighting, {}, {}, {}, 0};
    Copy(pass.opaque, g, p.opaque);
    Copy(pass.transparent, g, p.transparent);
    p.streams.assign(pass.streams.begin(), pass.streams.end());
    p.streamVertices = g.streamVertices.size();
    passes.push_back(std::move(p));
  }
  void FinishScene(bool) override {}
  void DrawCanvas(const Canvas2D&) override {}
  void Present() override {}
  bool ReadScreen(std::vector<uint8_t>&, int&, int&) override { return false; }

 private:
  static void Copy(std::span<const DrawBatch> in, const FrameGeometry& g, std::vector<Batch>& out) {
    for (const DrawBatch& b : in) {
      Batch c{b.mesh, b.material, b.instanceCount, {}};
      // All batches share one instance array, and each owns a run of it: firstInstance 3 with two
      // instances reads entries 3 and 4.
      for (uint32_t i = 0; i < b.instanceCount; ++i)
        c.models.push_back(g.instances[b.firstInstance + i].model);
      out.push_back(std::move(c));
    }
  }
};

/// An engine and a renderer installed on it; the active scene takes the test's objects.
template <class Backend>
class RendererFixtureT : public ::testing::Test {
 protected:
  // NoFont is static, so it can supply the default argument before any member exists.
  explicit RendererFixtureT(RendererOptions options = NoFont())
      : renderer_(std::make_unique<Backend>(), options) {
    renderer_.Install(engine_);
  }
  static RendererOptions NoFont() {
    RendererOptions o;
    o.fontPath.clear();
    return o;
  }

  // The cast holds because the constructor creates the renderer with exactly this backend type.
  Backend& backend() { return static_cast<Backend&>(renderer_.Backend()); }
  Scene& scene() { return engine_.Scenes().Active(); }

  // With the default tag the camera is a candidate for MainCamera; pass another tag to keep it
  // out.
  Camera& AddCamera(Vec3 position, Vec3 euler = {0, 0, 0}, const char* tag = "MainCamera") {
    Object& o = scene().CreateObject("Camera");
    o.SetTag(tag);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }
  MeshRenderer& AddMesh(Vec3 position, MeshPtr mesh, MaterialPtr material, bool isStatic = false) {
    Object& o = scene().CreateObject("Piece");
    // The object is placed before the component joins it, so a static piece starts out where it
    // belongs.
    o.GetTransform().SetPosition(position);
    return o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material), isStatic);
  }

  // Declared before the renderer, so the engine is built first and destroyed last.
  Engine engine_;
  Renderer renderer_;
};

using NullRendererFixture = RendererFixtureT<NullRenderBackend>;
using RecordingRendererFixture = RendererFixtureT<RecordingBackend>;

}  // namespace sr::test
