/*
 * Builds a car out of boxes and wedges placed in the model frame, where +z is the front, -x the
 * left and y the height. The constructor turns the spec into shared measures, and the steps that
 * Build runs read them. The long slabs of the hull go through HullLayer, which cuts the wheel
 * openings. Build makes the body and cabin nodes before the steps that hang parts on them.
 */
#include "content/vehicle_model_car.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "content/vehicle_model_wheel.h"

namespace sr::vehicle_parts {

// sh_ and w_ are references into the builder's spec, so that spec has to outlive this object.
CarBuilder::CarBuilder(ModelBuilder& b, VehicleModel& m)
    : b_(b), m_(m), sh_(b.spec.shape), w_(b.spec.wheels) {
  halfW_ = 0.5f * sh_.width;
  halfL_ = 0.5f * sh_.length;
  c_ = sh_.clearance;
  yMid_ = c_ + 0.62f * sh_.bodyHeight;
  yTop_ = c_ + sh_.bodyHeight;
  // The openings reach 0.06 past the tyre along z, and their top is measured from y = 0: a radius
  // of 0.34 gives arch_ 0.40 and yArch_ 0.74, unless yTop_ is lower.
  arch_ = w_.radius + 0.06f;
  yArch_ = std::min(2.0f * w_.radius + 0.06f, yTop_);
  cabinW_ = sh_.width * sh_.cabinWidth;
  cabinFront_ = sh_.cabinOffset + 0.5f * sh_.cabinLength;
  cabinRear_ = sh_.cabinOffset - 0.5f * sh_.cabinLength;
  // The 0.06 is the thickness of the roof box in Glasshouse, so the two have to change together.
  roofTop_ = yTop_ + sh_.cabinHeight + 0.06f;
}

void CarBuilder::Build() {
  m_.body = &b_.Node("Body", m_.root, Vec3(0.0f));
  Hull();
  Lights();
  m_.cabin = &b_.Node("Cabin", m_.root, Vec3(0.0f));
  if (sh_.Has(VehicleFeature::RollCage))
    Cage();
  else
    Glasshouse();
  Extras();
  if (b_.spec.kind == VehicleKind::Police) PoliceBar();
  Wheels();
}

// A slab of the hull from y0 to y1 over [z0, z1], with the wheel openings cut out where the
// wheels reach into it: over each opening the slab keeps its middle, between the tyres, and
// a strip above the tyre.
void CarBuilder::HullLayer(const std::string& name, const MaterialPtr& mat, float x, float width,
                           float y0, float y1, float z0, float z1) {
  if (y1 - y0 < 0.005f || z1 - z0 < 0.005f) return;
  std::vector<std::pair<float, float>> cuts;
  // Taking the rear axle first keeps the cuts in ascending z, which the sweep from start relies
  // on. Clamping turns an opening outside the slab into an empty cut: with z0 -0.6, an axle at
  // -1.3 and arch_ 0.4 it runs from -0.6 to -0.9 and is skipped.
  if (yArch_ > y0)
    for (float axle : {w_.rearAxle, w_.frontAxle})
      cuts.push_back({std::max(axle - arch_, z0), std::min(axle + arch_, z1)});
  // The part of the slab between the tyres' inner faces.
  const float inner = std::min(x + 0.5f * width, 0.5f * (w_.track - w_.width) - 0.02f) -
                      std::max(x - 0.5f * width, -0.5f * (w_.track - w_.width) + 0.02f);
  float start = z0;
  int piece = 0;
  // Drops slivers and negative sizes, so the calls below need no checks of their own.
  auto slab = [&](float a, float bEnd, float ya, float yb, float cx, float w) {
    if (bEnd - a > 0.01f && yb - ya > 0.005f && w > 0.01f)
      b_.Box(name + std::to_string(piece++), m_.body, mat,
             {cx, 0.5f * (ya + yb), 0.5f * (a + bEnd)}, {w, yb - ya, bEnd - a});
  };
  for (auto [cutStart, cutEnd] : cuts) {
    if (cutEnd <= cutStart) continue;
    slab(start, cutStart, y0, y1, x, width);
    slab(cutStart, cutEnd, std::max(yArch_, y0), y1, x, width);  // over the tyre
    // A slab outside the tyres' inner faces has no middle: with the limit at 0.68, a bed side from
    // 0.79 to 0.86 gives an inner of -0.11, and just the strip above the tyre is left.
    if (yArch_ > y0 && inner > 0.01f) {
      const float lo = std::max(x - 0.5f * width, -0.5f * (w_.track - w_.width) + 0.02f);
      slab(cutStart, cutEnd, y0, std::min(yArch_, y1), lo + 0.5f * inner, inner);
    }
    start = cutEnd;
  }
  slab(start, z1, y0, y1, x, width);
}

void CarBuilder::Hull() {
  const float tail = 0.12f;
  // HoodFront repeats this formula, so both have to give the same nose length.
  const float nose = std::min(sh_.noseLength, 0.45f * sh_.length);
  const float upperW = sh_.width - 0.08f;
  HullLayer("Lower", b_.pal.body, 0.0f, sh_.width, c_, yMid_, -halfL_, halfL_);
  const float upperRear = Has(VehicleFeature::Bed) ? cabinRear_ : -halfL_ + tail;
  HullLayer("Upper", b_.pal.body, 0.0f, upperW, yMid_, yTop_, upperRear, halfL_ - nose);
  if (nose > 0.01f)
    b_.Wedge("Nose", m_.body, b_.pal.body, {0.0f, 0.5f * (yMid_ + yTop_), halfL_ - 0.5f * nose},
             {upperW, yTop_ - yMid_, nose}, 180.0f);
  if (Has(VehicleFeature::Bed)) {
    Bed();
  } else {
    b_.Wedge("Tail", m_.body, b_.pal.body, {0.0f, 0.5f * (yMid_ + yTop_), -halfL_ + 0.5f * tail},
             {upperW, yTop_ - yMid_, tail});
  }
  // Bumpers, sills and the number plate.
  for (float side : {1.0f, -1.0f})
    b_.Box(side > 0 ? "BumperF" : "BumperR", m_.body, b_.pal.trim,
           {0.0f, c_ + 0.09f, side * (halfL_ - 0.03f)}, {sh_.width + 0.03f, 0.15f, 0.14f});
  // The gap between the openings less 0.02 at each end: axles at 1.3 and -1.3 with arch_ 0.4 give
  // 2.6 - 0.8 - 0.04 = 1.76.
  const float sillLength = w_.frontAxle - w_.rearAxle - 2.0f * arch_ - 0.04f;
  if (sillLength > 0.1f)
    for (float side : {-1.0f, 1.0f})
      b_.Box(side < 0 ? "SillL" : "SillR", m_.body, b_.pal.trim,
             {side * (halfW_ + 0.01f), c_ + 0.04f, 0.5f * (w_.frontAxle + w_.rearAxle)},
             {0.03f, 0.08f, sillLength});
  b_.Box("Plate", m_.body, b_.pal.plate, {0.0f, 0.5f * (c_ + yMid_) + 0.02f, -halfL_ - 0.006f},
         {0.36f, 0.1f, 0.01f});
  b_.Box("Grille", m_.body, b_.pal.trim, {0.0f, yMid_ - 0.1f, halfL_ + 0.006f},
         {sh_.width * 0.42f, 0.13f, 0.012f});
  if (b_.spec.kind == VehicleKind::Police) {
    // Two-tone doors: the accent colour between the wheel openings.
    const float z0 = w_.rearAxle + arch_ + 0.05f, z1 = w_.frontAxle - arch_ - 0.05f;
    if (z1 > z0)
      for (float side : {-1.0f, 1.0f})
        b_.Box(side < 0 ? "DoorL" : "DoorR", m_.body, b_.pal.accent,
               {side * (halfW_ + 0.006f), 0.5f * (c_ + 0.1f + yMid_), 0.5f * (z0 + z1)},
               {0.012f, yMid_ - c_ - 0.1f, z1 - z0});
  }
}

// An open load bed behind the cabin: floor, sides and tailgate.
void CarBuilder::Bed() {
  const float wall = 0.07f, top = yTop_ + 0.04f;
  const float x = halfW_ - 0.04f - 0.5f * wall;
  // The sides go through HullLayer because the rear wheels can reach above yMid_ and need their
  // openings here too.
  for (float side : {-1.0f, 1.0f})
    HullLayer(side < 0 ? "BedSideL" : "BedSideR", b_.pal.body, side * x, wall, yMid_, top, -halfL_,
              cabinRear_);
  b_.Box("Tailgate", m_.body, b_.pal.body, {0.0f, 0.5f * (yMid_ + top), -halfL_ + 0.5f * wall},
         {sh_.width - 0.08f, top - yMid_, wall});
  b_.Box("BedFloor", m_.body, b_.pal.trim, {0.0f, yMid_ + 0.005f, 0.5f * (cabinRear_ - halfL_)},
         {2.0f * x - wall, 0.01f, cabinRear_ + halfL_ - wall});
}

void CarBuilder::Lights() {
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (halfW_ - 0.24f);
    m_.headlights.push_back(&b_.Box(side < 0 ? "HeadlightL" : "HeadlightR", m_.body,
                                    b_.pal.headlight, {x, yMid_ - 0.07f, halfL_ + 0.008f},
                                    {0.3f, 0.1f, 0.02f}));
    m_.tailLights.push_back(&b_.Box(side < 0 ? "TailLightL" : "TailLightR", m_.body,
                                    b_.pal.tailLight, {x, yMid_ - 0.06f, -halfL_ - 0.008f},
                                    {0.3f, 0.09f, 0.02f}));
  }
}

void CarBuilder::Wheels() {
  static constexpr const char* kNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    // Even indices are left wheels, so kNames, w_.Center and the side given to BuildWheel have to
    // share one order, which m_.wheels takes over.
    Object& node = b_.Node(kNames[i], m_.root, w_.Center(i));
    BuildWheel(b_, node, i % 2 == 0 ? -1.0f : 1.0f);
    m_.wheels.push_back(&node);
  }
}

}  // namespace sr::vehicle_parts
