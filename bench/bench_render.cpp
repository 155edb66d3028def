// Rendering cost of a gameplay-sized scene: 300 static level pieces, 4 cars, 100 coin rings
// and the HUD, at 1280x720 under SDL's offscreen driver with Mesa's software renderer
// (llvmpipe), for each quality preset; the null backend (culling, sorting, batching, particle
// and text geometry, no GL) is the baseline measured in the same run.
// Last line: "render: X fps, Y draw calls per frame" for the medium preset.
//
//   bench_render [--frames N] [--warmup N] [--width W] [--height H]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl_backend.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/engine/render/gameplay_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int frames = 120;
  int warmup = 20;
  int width = 1280;
  int height = 720;
};

struct Result {
  double msPerFrame = 0.0;
  double drawCalls = 0.0;
  double shadowDrawCalls = 0.0;
  double triangles = 0.0;
};

// Runs warm-up frames, then times `frames` frames; GL work is waited for at the end.
Result Measure(sr::Engine& engine, sr::Renderer& renderer, const Options& o) {
  engine.RunFrames(o.warmup);
  Result r;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  auto start = Clock::now();
  for (int i = 0; i < o.frames; ++i) {
    engine.Frame(1.0f / 60.0f);
    const sr::RenderStats& s = renderer.Stats();
    r.drawCalls += s.drawCalls;
    r.shadowDrawCalls += s.shadowDrawCalls;
    r.triangles += double(s.triangles);
  }
  renderer.ReadScreen(pixels, w, h);  // waits for the GPU to finish the last frame
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.msPerFrame = seconds * 1000.0 / o.frames;
  r.drawCalls /= o.frames;
  r.shadowDrawCalls /= o.frames;
  r.triangles /= o.frames;
  return r;
}

bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end || v <= 0 || v > 100000) return false;
  out = int(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    int* target = !std::strcmp(argv[i], "--frames")   ? &o.frames
                  : !std::strcmp(argv[i], "--warmup") ? &o.warmup
                  : !std::strcmp(argv[i], "--width")  ? &o.width
                  : !std::strcmp(argv[i], "--height") ? &o.height
                                                      : nullptr;
    if (!target || i + 1 >= argc || !ParseInt(argv[i + 1], *target)) {
      std::fprintf(stderr,
                   "usage: bench_render [--frames N] [--warmup N] [--width W] [--height H]\n");
      return 2;
    }
    ++i;
  }
  sr::Log::SetEcho(false);
  // Mesa's software renderer off screen, unless the caller chose otherwise.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

  // Baseline: everything but GL.
  Result baseline;
  {
    sr::Engine engine;
    sr::Renderer renderer(std::make_unique<sr::NullRenderBackend>(glm::ivec2(o.width, o.height)));
    renderer.Install(engine);
    sr::BuildGameplayScene(engine.Scenes().Active());
    renderer.SetQualityLevel(1);
    baseline = Measure(engine, renderer, o);
    renderer.Uninstall();
  }
  std::printf("baseline (null backend, medium): %.3f ms per frame, %.0f draw calls per frame\n",
              baseline.msPerFrame, baseline.drawCalls);

  sr::Engine engine;
  sr::WindowOptions wo;
  wo.title = "bench_render";
  wo.width = o.width;
  wo.height = o.height;
  wo.resizable = false;
  wo.vsync = false;
  std::unique_ptr<sr::Window> window = sr::Window::Create(wo);
  if (!window) {
    std::printf("render: no GL 3.3 core context under SDL's offscreen driver\n");
    return 1;
  }
  std::unique_ptr<sr::GlBackend> backend = sr::GlBackend::Create(*window);
  if (!backend) {
    std::printf("render: the GL backend did not start\n");
    return 1;
  }
  sr::GlBackend* gl = backend.get();
  Result medium;
  {
    sr::Renderer renderer(std::move(backend));
    renderer.Install(engine);
    sr::GameplaySceneCounts counts = sr::BuildGameplayScene(engine.Scenes().Active());
    std::printf(
        "scene: %d static pieces, %d cars, %d coin rings, HUD; %dx%d, %s; %d frames per preset\n",
        counts.staticPieces, counts.cars, counts.coinRings, o.width, o.height,
        window->Gl().renderer.c_str(), o.frames);
    for (int level : {0, 1, 2}) {
      renderer.SetQualityLevel(level);
      Result r = Measure(engine, renderer, o);
      std::printf(
          "%-6s: %6.1f fps (%6.2f ms per frame, %5.1fx the baseline), %.0f draw calls per "
          "frame (%.0f for shadows), %.0f triangles, MSAA %d, scene %dx%d\n",
          renderer.Quality().name, 1000.0 / r.msPerFrame, r.msPerFrame,
          r.msPerFrame / baseline.msPerFrame, r.drawCalls, r.shadowDrawCalls, r.triangles,
          gl->SceneSamples(), gl->SceneSize().x, gl->SceneSize().y);
      if (level == 1) medium = r;
    }
    if (gl->ErrorCount() > 0) std::printf("GL errors: %d\n", gl->ErrorCount());
    renderer.Uninstall();
  }
  std::printf("render: %.1f fps, %.0f draw calls per frame\n", 1000.0 / medium.msPerFrame,
              medium.drawCalls);
  return 0;
}
