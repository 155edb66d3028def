/*
 * Assembles a wheel from primitives parented to one node, so turning that node about x spins the
 * whole wheel. Cars get nested solid cylinders, bikes get rings with spokes inside.
 */
#include "content/vehicle_model_wheel.h"

#include <string>

namespace sr::vehicle_parts {

void BuildWheel(ModelBuilder& b, Object& node, float outward) {
  const WheelLayout& w = b.spec.wheels;
  const float d = 2.0f * w.radius;
  if (!IsBike(b.spec.kind)) {
    b.Cylinder("Tyre", &node, b.pal.tyre, Vec3(0.0f), d, w.width, Axis::X);
    // Rim, spokes and hub are each wider than the part before, so their side faces stand proud
    // instead of coinciding: a 0.2 tyre gives 0.212, 0.218 and 0.232.
    const float rimWidth = w.width + 0.012f;
    b.Cylinder("Rim", &node, b.pal.rim, Vec3(0.0f), d * 0.64f, rimWidth, Axis::X);
    for (int i = 0; i < 2; ++i)
      b.Box("Spoke" + std::to_string(i), &node, b.pal.trim, Vec3(0.0f),
            {rimWidth + 0.006f, 0.06f, d * 0.58f}, {90.0f * float(i), 0.0f, 0.0f});
    b.Cylinder("Hub", &node, b.pal.chrome, {outward * 0.005f, 0.0f, 0.0f}, d * 0.16f,
               rimWidth + 0.02f, Axis::X);
    return;
  }
  const float tube = 0.5f * w.width;
  b.Ring("Tyre", &node, b.pal.tyre, Vec3(0.0f), w.radius - tube, tube);
  const bool bicycle = b.spec.kind == VehicleKind::Bicycle;
  const float rim = w.radius - 2.0f * tube - (bicycle ? 0.01f : 0.0f);
  b.Ring("Rim", &node, b.pal.rim, Vec3(0.0f), rim, bicycle ? 0.012f : 0.02f);
  const int spokes = bicycle ? 8 : 5;
  for (int i = 0; i < spokes; ++i) {
    // Bicycle bars span the full diameter, so eight at 22.5 degree steps look like sixteen spokes.
    // Motorbike bars are one radius long, so five at 72 degrees are each shifted out by half their
    // length.
    const float angle = 180.0f / float(spokes) * float(i) * (bicycle ? 1.0f : 2.0f);
    const Vec3 size = bicycle ? Vec3(0.006f, 0.006f, 2.0f * rim) : Vec3(0.05f, 0.05f, rim);
    const Vec3 at =
        bicycle ? Vec3(0.0f) : QuatFromEuler({angle, 0.0f, 0.0f}) * Vec3(0.0f, 0.0f, 0.5f * rim);
    b.Box("Spoke" + std::to_string(i), &node, b.pal.rim, at, size, {angle, 0.0f, 0.0f});
  }
  if (!bicycle) b.Cylinder("Disc", &node, b.pal.trim, Vec3(0.0f), 2.0f * rim, 0.03f, Axis::X);
  b.Cylinder("Hub", &node, b.pal.chrome, Vec3(0.0f), bicycle ? 0.05f : 0.12f,
             bicycle ? 0.1f : 0.12f, Axis::X);
}

}  // namespace sr::vehicle_parts
