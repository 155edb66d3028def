// Adding skid marks and rebuilding their mesh allocate nothing once the manager exists.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "tests/vehicles/effects/effects_alloc_counter.h"
#include "vehicles/skidmarks1.h"

namespace sr {
namespace {

TEST(SkidmarksAllocation, AddingMarksAndRebuildingAllocateNothing) {
  Engine engine;
  Object& o = engine.Scenes().Active().CreateObject("Skidmarks");
  o.AddComponent<MeshRenderer>();
  Skidmarks1& marks = o.AddComponent<Skidmarks1>();
  engine.Frame(0.02f);  // places the emitters (none here)

  int32_t last = -1;
  long allocations = 0;
  {
    const testing::AllocationCounter counter;
    // Three times round the ring, strips of 100 sections, then a full-size rebuild twice.
    for (int i = 0; i < 3000; ++i)
      last = marks.AddSkidMark({0.0f, 0.0f, 0.1f * float(i)}, kUp, 0.7f, i % 100 ? last : -1);
    marks.RebuildMesh();
    marks.RebuildMesh();
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(marks.GetMesh()->VertexCount(), 4 * 1000);

  // The late-frame pass after a new mark rebuilds without allocating either.
  marks.AddSkidMark({0.0f, 0.0f, 400.0f}, kUp, 0.7f, last);
  const testing::AllocationCounter counter;
  marks.LateUpdate();
  EXPECT_EQ(counter.Count(), 0);
}

}  // namespace
}  // namespace sr
