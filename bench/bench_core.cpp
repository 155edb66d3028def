// Frame dispatch of the engine core with a large scene, and the key-value store next to a
// plain fsync'ed file write. Last line: "frame dispatch: X us per frame, Y allocations per frame".

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "bench/kv_bench.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace {

std::atomic<long long> gAllocations{0};

}  // namespace

// Counting allocator for this benchmark binary only.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Typical per-frame game work: read the clock, move a little, turn.
class Spinner : public sr::Behaviour {
 public:
  void Update() override {
    float dt = GetEngine().GetTime().DeltaTime();
    angle_ += 90.0f * dt;
    if (angle_ >= 360.0f) angle_ -= 360.0f;
    GetTransform().SetLocalEulerAngles({0.0f, angle_, 0.0f});
  }
  void FixedUpdate() override { ++steps_; }
  void LateUpdate() override { sum_ += GetTransform().LocalPosition().y; }

 private:
  float angle_ = 0.0f;
  int steps_ = 0;
  float sum_ = 0.0f;
};

class Ticker : public sr::Behaviour {
 public:
  void Start() override { StartRoutine(Run()); }
  sr::Routine Run() {
    for (;;) {
      co_await sr::WaitSeconds(0.25f);
      ++ticks_;
    }
  }

 private:
  int ticks_ = 0;
};

}  // namespace

int main() {
  sr::Log::SetEcho(false);
  sr::Engine engine;
  engine.Scenes().Register(0, "Bench", [](sr::Scene& s) {
    // 10,000 objects in 100 groups; 2,000 of them carry a behaviour (100 with a routine).
    for (int g = 0; g < 100; ++g) {
      sr::Object& group = s.CreateObject("Group" + std::to_string(g));
      for (int i = 0; i < 99; ++i) {
        sr::Object& o = s.CreateObject("Piece" + std::to_string(i), &group);
        o.GetTransform().SetLocalPosition({float(i), 0.0f, float(g)});
        if (i < 20) o.AddComponent<Spinner>();
        if (i == 20) o.AddComponent<Ticker>();
      }
    }
  });
  engine.Scenes().LoadSceneNow(0);
  std::printf("scene: %zu objects\n", engine.Scenes().Active().ObjectCount());

  const float dt = 1.0f / 60.0f;
  engine.RunFrames(120, dt);  // warm-up: starts, first routine waits, vector growth

  const int frames = 3000;
  long long before = gAllocations.load();
  auto t0 = std::chrono::steady_clock::now();
  engine.RunFrames(frames, dt);
  auto t1 = std::chrono::steady_clock::now();
  long long allocs = gAllocations.load() - before;
  double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;

  std::filesystem::path dir = std::filesystem::temp_directory_path() / "skyramp_bench_core";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  sr::RunKvBench(dir);
  std::filesystem::remove_all(dir);

  std::printf("frame dispatch: %.1f us per frame, %.2f allocations per frame\n", us,
              double(allocs) / frames);
  return 0;
}
