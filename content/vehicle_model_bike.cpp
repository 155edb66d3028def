/*
 * Assembles a bike in three stages: the body node, the frame with its fork and wheels, and last
 * the rider, who is posed from the targets the frame stage fills in. The front wheel hangs on the
 * fork and so steers with it, while the rear wheel hangs on the root.
 */
#include "content/vehicle_model_bike.h"

#include "content/vehicle_model_wheel.h"

namespace sr::vehicle_parts {

void BikeBuilder::Build() {
  m_.body = &b_.Node("Body", m_.root, Vec3(0.0f));
  RiderTargets t;
  if (b_.spec.kind == VehicleKind::Bicycle)
    Bicycle(t);
  else
    Motorbike(t);
  Rider(t);
}

// The steering pivot above the front axle: it carries the front wheel and the handlebar.
Object& BikeBuilder::Fork(Vec3 headTop, Vec3 headBottom, float forkGap, const MaterialPtr& forkMat,
                          float barHeight, float barHalfWidth, Pose& pose) {
  pose.position = headTop;
  Object& fork = b_.Node("Fork", m_.root, headTop);
  m_.fork = &fork;
  // From here on positions are relative to the pivot. With headTop at (0, 0.86, 1.05) and the axle
  // at (0, 0.32, 1.25), an unturned pose gives (0, -0.54, 0.2).
  const Vec3 axle = pose.ToLocal(Front());
  const Vec3 bottom = pose.ToLocal(headBottom);
  for (float side : {-1.0f, 1.0f})
    b_.Tube(side < 0 ? "ForkL" : "ForkR", &fork, forkMat, bottom + Vec3(side * forkGap, 0, 0),
            axle + Vec3(side * forkGap, 0, 0), 0.035f);
  b_.Tube("ForkCrown", &fork, forkMat, bottom + Vec3(-forkGap, 0, 0), bottom + Vec3(forkGap, 0, 0),
          0.04f);
  const Vec3 bar{0.0f, barHeight - headTop.y, -0.06f};
  b_.Tube("Stem", &fork, b_.pal.trim, Vec3(0.0f), bar, 0.04f);
  b_.Tube("Handlebar", &fork, b_.pal.trim, bar - Vec3(barHalfWidth, 0, 0),
          bar + Vec3(barHalfWidth, 0, 0), 0.03f);
  for (float side : {-1.0f, 1.0f})
    b_.Cylinder(side < 0 ? "GripL" : "GripR", &fork, b_.pal.tyre,
                bar + Vec3(side * (barHalfWidth - 0.05f), 0, 0), 0.04f, 0.11f, Axis::X);
  Object& wheel = b_.Node("WheelFront", &fork, axle);
  BuildWheel(b_, wheel, 0.0f);
  // Must be pushed before the rear wheel: WheelLayout::Center counts a bike's front wheel as 0.
  m_.wheels.push_back(&wheel);
  return fork;
}

void BikeBuilder::RearWheel() {
  Object& wheel = b_.Node("WheelRear", m_.root, Rear());
  BuildWheel(b_, wheel, 0.0f);
  m_.wheels.push_back(&wheel);
}

}  // namespace sr::vehicle_parts
