// Skid marks: adding a section to the ring, and a full rebuild of the mark mesh from a ring of
// 1024 sections in one strip (1023 quads), next to a plain copy of as many bytes as the
// rebuild writes into the mesh, in the same run. Also counts heap allocations in both.
// Last line: "skid rebuild: X us, plain copy Y us, ratio Z".

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "vehicles/skidmarks1.h"

namespace {

std::atomic<long long> gAllocations{0};

}  // namespace

// Counting allocator for this benchmark binary only.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping work whose result nobody reads.
void Touch(const void* p) {
  asm volatile("" : : "r"(p) : "memory");
}

// Median over `batches` of the time per call of `fn`, run `reps` times a batch, in us.
template <class Fn>
double MedianMicros(int batches, int reps, Fn&& fn) {
  std::vector<double> times;
  times.reserve(size_t(batches));
  for (int b = 0; b < batches; ++b) {
    const auto t0 = Clock::now();
    for (int r = 0; r < reps; ++r) fn();
    const std::chrono::duration<double, std::micro> dt = Clock::now() - t0;
    times.push_back(dt.count() / reps);
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// Points round a circle of 40 m, 1 cm apart along the arc.
std::vector<sr::Vec3> CirclePoints() {
  std::vector<sr::Vec3> points(4096);
  for (size_t i = 0; i < points.size(); ++i) {
    const float a = 0.01f / 40.0f * float(i);
    points[i] = {40.0f * std::sin(a), 0.0f, 40.0f * std::cos(a)};
  }
  return points;
}

int32_t FillStrip(sr::Skidmarks1& marks, const std::vector<sr::Vec3>& points, int count,
                  int32_t last) {
  for (int i = 0; i < count; ++i)
    last = marks.AddSkidMark(points[size_t(marks.NumMarks()) & 4095], sr::kUp, 0.6f, last);
  return last;
}

}  // namespace

int main() {
  sr::Log::SetEcho(false);
  sr::Engine engine;
  sr::Scene& scene = engine.Scenes().Active();
  sr::Object& o = scene.CreateObject("Skidmarks");
  o.AddComponent<sr::MeshRenderer>();
  sr::Skidmarks1& marks = o.AddComponent<sr::Skidmarks1>();

  // Adding sections: a running strip round a circle, the ring wrapping many times.
  constexpr int kAdds = 200000;
  const std::vector<sr::Vec3> points = CirclePoints();
  int32_t last = -1;
  long long allocBefore = gAllocations.load();
  const auto a0 = Clock::now();
  last = FillStrip(marks, points, kAdds, last);
  const std::chrono::duration<double, std::nano> addTime = Clock::now() - a0;
  const long long addAllocs = gAllocations.load() - allocBefore;
  std::printf("AddSkidMark: %.1f ns per section, %lld allocations in %d adds\n",
              addTime.count() / kAdds, addAllocs, kAdds);

  // A full ring: the rebuild makes the largest mesh it can.
  last = FillStrip(marks, points, 1024, last);
  marks.RebuildMesh();
  const sr::Mesh& mesh = *marks.GetMesh();
  const size_t vertices = size_t(mesh.VertexCount());
  const size_t bytes = vertices * (sizeof(sr::Vec3) * 2 + sizeof(sr::Vec4) * 2 + sizeof(sr::Vec2)) +
                       size_t(mesh.IndexCount()) * sizeof(uint32_t);
  std::printf("mesh: %zu vertices, %d indices, %zu bytes\n", vertices, mesh.IndexCount(), bytes);

  constexpr int kBatches = 31, kReps = 100;
  constexpr int kCounted = 1000;
  allocBefore = gAllocations.load();
  for (int i = 0; i < kCounted; ++i) marks.RebuildMesh();
  const long long rebuildAllocs = gAllocations.load() - allocBefore;

  const double rebuild = MedianMicros(kBatches, kReps, [&] {
    marks.RebuildMesh();
    Touch(mesh.Vertices().data());
  });

  std::vector<unsigned char> src(bytes, 1), dst(bytes);
  const double copy = MedianMicros(kBatches, kReps, [&] {
    std::memcpy(dst.data(), src.data(), bytes);
    Touch(dst.data());
  });
  std::printf("rebuild allocations: %lld in %d rebuilds\n", rebuildAllocs, kCounted);
  std::printf("skid rebuild: %.2f us, plain copy %.2f us, ratio %.2f\n", rebuild, copy,
              rebuild / copy);
  return 0;
}
