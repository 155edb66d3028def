// Steady-state frames of a gameplay-sized scene allocate nothing, on the null backend and on
// GL. This binary replaces the global operator new to count (C++ allocations only: the GL
// driver's own C allocations are not ours to count).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/engine.h"
#include "engine/render/gl_backend.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/engine/render/gameplay_scene.h"
#include "tests/support/gl_fixture.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long long> gAllocations{0};

void* Allocate(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
  return operator new(size, t);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace sr {
namespace {

// Warms each quality preset up, then counts allocations over further frames of it.
void ExpectNoAllocations(Engine& engine, Renderer& renderer, int frames) {
  // The counter itself works.
  gAllocations = 0;
  gCounting = true;
  delete new int(1);
  gCounting = false;
  ASSERT_EQ(gAllocations.load(), 1);
  for (int quality : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "quality " << quality);
    renderer.SetQualityLevel(quality);
    engine.RunFrames(10);
    gAllocations = 0;
    gCounting = true;
    engine.RunFrames(frames);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_GT(renderer.Stats().drawCalls, 0);
  }
}

TEST(RenderAllocations, NoneInSteadyFramesHeadless) {
  Engine engine;
  Renderer renderer(std::make_unique<NullRenderBackend>());
  renderer.Install(engine);
  GameplaySceneCounts counts = BuildGameplayScene(engine.Scenes().Active());
  ASSERT_EQ(counts.staticPieces, 300);
  ExpectNoAllocations(engine, renderer, 60);
  renderer.Uninstall();
}

TEST(RenderAllocations, NoneInSteadyFramesOnGl) {
  Engine engine;
  WindowOptions options;
  options.width = 480;
  options.height = 270;
  test::GlScreen screen = test::OpenGlScreen(options);
  SKYRAMP_REQUIRE_SCREEN(screen);
  {
    Renderer& renderer = *screen.renderer;
    renderer.Install(engine);
    BuildGameplayScene(engine.Scenes().Active());
    ExpectNoAllocations(engine, renderer, 20);
    EXPECT_EQ(screen.gl->ErrorCount(), 0);
    renderer.Uninstall();
  }
}

}  // namespace
}  // namespace sr
