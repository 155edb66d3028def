// The GL backend: its parts put together, in frame order. The parts live in internal/:
// gl_caps (what the context can do), gl_resources and gl_instances (GPU copies of meshes and
// textures, per-pass instance data), gl_targets (the frame's framebuffers and the shadow
// map), the passes gl_shadow_pass, gl_main_pass, gl_sky_pass, gl_stream_pass, gl_canvas_pass
// and gl_post_pass, and gl_frame_fences.

#include "engine/render/gl_backend.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/internal/gl_api.h"
#include "engine/render/internal/gl_canvas_pass.h"
#include "engine/render/internal/gl_caps.h"
#include "engine/render/internal/gl_errors.h"
#include "engine/render/internal/gl_frame_fences.h"
#include "engine/render/internal/gl_instances.h"
#include "engine/render/internal/gl_main_pass.h"
#include "engine/render/internal/gl_mesh_programs.h"
#include "engine/render/internal/gl_post_pass.h"
#include "engine/render/internal/gl_program.h"
#include "engine/render/internal/gl_resources.h"
#include "engine/render/internal/gl_shaders.h"
#include "engine/render/internal/gl_shadow_pass.h"
#include "engine/render/internal/gl_sky_pass.h"
#include "engine/render/internal/gl_stream_pass.h"
#include "engine/render/internal/gl_targets.h"
#include "engine/render/window.h"

namespace sr {

struct GlBackend::Impl {
  explicit Impl(Window& w) : window(w) {}
  bool Init();

  Window& window;
  GlErrors errors;
  GlCaps caps;
  GlResources resources{caps};
  GlInstanceBuffer instances;
  GlShadowMap shadowMap;
  GlFrameTargets targets{caps};
  GlShadowPass shadowPass;
  GlMainPass mainPass{resources, instances};
  GlSkyPass skyPass;
  GlStreamPass streamPass;
  GlCanvasPass canvasPass;
  GlFrameFences fences{caps};
  int drawCalls = 0;
};

bool GlBackend::Impl::Init() {
  // The barest mesh variant; the others are built when first drawn (a failure is logged and
  // its draws are skipped). Each linked program holds most of a megabyte of a software
  // driver's memory, so none is built that no draw needs; CheckShaders builds them all.
  bool ok = mainPass.Init() && streamPass.Init() && skyPass.Init() && shadowPass.Init();
  if (!ok) return false;
  resources.Init();
  caps = GlCaps::Query(window, errors);
  shadowMap.Ensure(1, 1);  // a valid depth texture on unit 1 even without shadows
  if (!targets.Init(window.DrawableSize())) return false;
  errors.Check("set-up");
  return errors.Count() == 0;
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlBackend::~GlBackend() = default;

std::unique_ptr<GlBackend> GlBackend::Create(Window& window) {
  auto impl = std::make_unique<Impl>(window);
  if (!impl->Init()) {
    Log::Error("The GL renderer could not start on {}", window.Gl().renderer);
    return nullptr;
  }
  return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

glm::ivec2 GlBackend::ScreenSize() const {
  return impl_->window.DrawableSize();
}
int GlBackend::MaxSamples() const {
  return impl_->caps.maxSamples;
}
int GlBackend::ErrorCount() const {
  return impl_->errors.Count();
}
int GlBackend::GlDrawCalls() const {
  return impl_->drawCalls;
}
bool GlBackend::SoftwareRenderer() const {
  return impl_->caps.software;
}
int GlBackend::SceneSamples() const {
  return impl_->targets.Samples();
}
glm::ivec2 GlBackend::SceneSize() const {
  return impl_->targets.SceneSize();
}

void GlBackend::BeginFrame(const QualityPreset& quality) {
  Impl& m = *impl_;
  m.resources.DrainGarbage();
  m.drawCalls = 0;
  m.targets.BeginFrame(quality, m.window.DrawableSize());
  if (quality.shadowMapSize > 0)
    m.shadowMap.Ensure(quality.shadowMapSize,
                       std::clamp(quality.shadowCascades, 1, kMaxShadowCascades));
}

void GlBackend::DrawShadowPass(const ShadowPass& pass, const FrameGeometry& geometry) {
  Impl& m = *impl_;
  m.drawCalls += m.shadowPass.Draw(pass, geometry, m.shadowMap, m.resources, m.instances);
}

void GlBackend::DrawCameraPass(const CameraPass& pass, const FrameGeometry& geometry) {
  Impl& m = *impl_;
  if (!m.mainPass.Begin(pass, geometry, m.targets.Scene(), m.targets.SceneSize(),
                        m.shadowMap.DepthTexture()))
    return;
  m.drawCalls += m.mainPass.DrawOpaque(pass);
  // The sky fills only what the opaque meshes left at the far plane.
  if (pass.clear == CameraClear::Sky) {
    m.skyPass.Draw(pass);
    ++m.drawCalls;
    m.mainPass.ResumeAfterSky();
  }
  m.drawCalls += m.mainPass.DrawTransparent(pass);
  m.drawCalls += m.streamPass.Draw(pass, geometry, m.resources);
  m.mainPass.End();
}

void GlBackend::FinishScene(bool screenDrawn) {
  ResolveScene(impl_->targets, screenDrawn);
}

void GlBackend::DrawCanvas(const Canvas2D& canvas) {
  Impl& m = *impl_;
  m.drawCalls += m.canvasPass.Draw(canvas, m.targets.Screen(), m.resources);
}

void GlBackend::Present() {
  Impl& m = *impl_;
  CopyToWindow(m.targets);
  m.errors.Check("the frame");
  m.window.Swap();
  m.fences.Throttle();
}

bool GlBackend::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
  return impl_->targets.ReadScreen(rgba, width, height, impl_->errors);
}

bool GlBackend::CheckShaders(bool es, std::string& report) const {
  report.clear();
  if (es && !impl_->caps.esShaders) {
    report = "this context does not compile GLSL ES 3.00";
    return false;
  }
  bool ok = true;
  // The fullest and the barest mesh variants between them hold every line of its source.
  for (uint32_t key : {kFullestMesh, 0u, uint32_t(kLit | kShadows)}) {
    MeshVariant v;
    std::string error;
    if (!BuildMeshVariant(v, key, es, &error)) {
      ok = false;
      report += std::string(kGlMeshShader.name) + " " + std::to_string(key) + ": " + error + "\n";
    }
  }
  for (int c = 0; c < int(GlCanvasVariant::Count); ++c) {
    GlProgram p;
    std::string error;
    if (!BuildCanvasVariant(p, GlCanvasVariant(c), es, &error)) {
      ok = false;
      report += std::string(kGlCanvasShader.name) + " " + std::to_string(c) + ": " + error + "\n";
    }
  }
  for (const GlShaderSource* s : {&kGlStreamShader, &kGlSkyShader, &kGlShadowShader}) {
    GlProgram p;
    std::string error;
    if (!p.Build(s->name, s->vertex, s->fragment, es, &error)) {
      ok = false;
      report += std::string(s->name) + ": " + error + "\n";
    }
  }
  glUseProgram(0);  // the programs built here are gone
  return ok;
}

}  // namespace sr
