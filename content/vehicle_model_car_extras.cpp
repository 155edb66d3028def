/*
 * Adds a car's optional parts to the finished hull and cabin. Extras checks the feature flags, and
 * the methods place their parts from the measures that shaped the hull. Some numbers of the hull
 * and roof are repeated here, so a change there has to be carried over. Parts on the roof hang on
 * the cabin node, the others on the body node.
 */
#include "content/vehicle_model_car.h"

#include <algorithm>
#include <cmath>

namespace sr::vehicle_parts {

void CarBuilder::Extras() {
  if (Has(VehicleFeature::Stripes)) Stripes();
  if (Has(VehicleFeature::HoodScoop)) HoodScoop();
  if (Has(VehicleFeature::Spoiler))
    b_.Box("Spoiler", m_.body, b_.pal.accent, {0.0f, yTop_ + 0.04f, -halfL_ + 0.16f},
           {sh_.width - 0.22f, 0.05f, 0.2f}, {-10.0f, 0.0f, 0.0f});
  if (Has(VehicleFeature::Wing)) Wing();
  // The lamps need the roof that Glasshouse builds, and a caged car has none.
  if (Has(VehicleFeature::RoofLights) && !Has(VehicleFeature::RollCage)) RoofLights();
  if (Has(VehicleFeature::BullBar)) BullBar();
  WheelArchExtras();
  if (Has(VehicleFeature::Exhausts))
    for (float side : {-1.0f, 1.0f})
      b_.Cylinder(side < 0 ? "ExhaustL" : "ExhaustR", m_.body, b_.pal.chrome,
                  {side * std::min(0.42f, halfW_ - 0.3f), c_ + 0.06f, -halfL_ - 0.05f}, 0.09f,
                  0.26f, Axis::Z);
  if (Has(VehicleFeature::SideIntakes)) {
    // The intake is 0.5 long, so its rear end lies 0.05 ahead of the rear wheel opening.
    const float z = w_.rearAxle + arch_ + 0.3f;
    for (float side : {-1.0f, 1.0f})
      b_.Wedge(side < 0 ? "IntakeL" : "IntakeR", m_.body, b_.pal.trim,
               {side * (halfW_ + 0.004f), 0.5f * (c_ + yMid_) + 0.03f, z}, {0.02f, 0.18f, 0.5f},
               180.0f);
  }
}

float CarBuilder::HoodFront() const {
  return halfL_ - std::min(sh_.noseLength, 0.45f * sh_.length);
}

// Twin accent stripes down the nose, over the hood, the roof and the boot.
void CarBuilder::Stripes() {
  Object* body = m_.body;
  const float hoodFront = HoodFront();
  // Middle and length of the core between the glass ramps, as in Glasshouse. A cabin of 2.0 with
  // rakes 0.3 and 0.2 gives a roofLen of 1.0, so the stripe is 1.1 long on a roof of 1.12.
  const float roofZ = 0.5f * (cabinFront_ - sh_.cabinLength * sh_.frontRake + cabinRear_ +
                              sh_.cabinLength * sh_.rearRake);
  const float roofLen = sh_.cabinLength * (1.0f - sh_.frontRake - sh_.rearRake);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * 0.13f;
    const std::string s = side < 0 ? "L" : "R";
    // Raising the middle by half the thickness lays the stripe on the hood instead of in its
    // plane.
    b_.Box("StripeHood" + s, body, b_.pal.accent,
           {x, yTop_ + 0.003f, 0.5f * (hoodFront + cabinFront_)},
           {0.14f, 0.006f, hoodFront - cabinFront_});
    b_.Bar("StripeNose" + s, body, b_.pal.accent, {x, yMid_ + 0.004f, halfL_},
           {x, yTop_ + 0.004f, hoodFront}, 0.14f, 0.006f);
    if (!Has(VehicleFeature::RollCage))
      b_.Box("StripeRoof" + s, m_.cabin, b_.pal.accent,
             {x, yTop_ + sh_.cabinHeight + 0.063f, roofZ}, {0.14f, 0.006f, roofLen + 0.1f});
    // The 0.12 is the length of the tail wedge in Hull, where the flat boot ends.
    if (!Has(VehicleFeature::Bed) && cabinRear_ + halfL_ > 0.3f)
      b_.Box("StripeBoot" + s, body, b_.pal.accent,
             {x, yTop_ + 0.003f, 0.5f * (cabinRear_ - halfL_ + 0.12f)},
             {0.14f, 0.006f, cabinRear_ + halfL_ - 0.12f});
  }
}

// A scoop in the middle of the hood, its dark mouth facing forward.
void CarBuilder::HoodScoop() {
  const float z = 0.5f * (HoodFront() + cabinFront_);
  b_.Wedge("HoodScoop", m_.body, b_.pal.body, {0.0f, yTop_ + 0.05f, z}, {0.5f, 0.1f, 0.55f},
           180.0f);
  b_.Box("HoodScoopMouth", m_.body, b_.pal.trim, {0.0f, yTop_ + 0.05f, z + 0.28f},
         {0.42f, 0.08f, 0.02f});
}

// A tall rear wing on two posts, with end plates.
void CarBuilder::Wing() {
  Object* body = m_.body;
  const float z = -halfL_ + 0.28f, y = yTop_ + 0.3f;
  for (float side : {-1.0f, 1.0f}) {
    const std::string s = side < 0 ? "L" : "R";
    // The post is almost upright, so the default up would be nearly parallel to it. With kForward
    // the 0.12 thickness lies along the car.
    b_.Bar("WingPost" + s, body, b_.pal.trim, {side * (halfW_ - 0.38f), yTop_, z + 0.05f},
           {side * (halfW_ - 0.38f), y, z - 0.02f}, 0.05f, 0.12f, kForward);
    b_.Box("WingPlate" + s, body, b_.pal.trim, {side * (halfW_ - 0.06f), y + 0.02f, z},
           {0.03f, 0.18f, 0.42f});
  }
  b_.Box("Wing", body, b_.pal.accent, {0.0f, y, z}, {sh_.width - 0.12f, 0.05f, 0.38f},
         {-8.0f, 0.0f, 0.0f});
}

// A rally pod of four lamps on the front of the roof; the lamps light with the headlights.
void CarBuilder::RoofLights() {
  const float z = cabinFront_ - sh_.cabinLength * sh_.frontRake - 0.02f;
  b_.Box("LightPod", m_.cabin, b_.pal.trim, {0.0f, roofTop_ + 0.04f, z},
         {cabinW_ * 0.75f, 0.1f, 0.12f});
  for (int i = 0; i < 4; ++i) {
    // Spreads the lamps evenly about the middle: a cabinW_ of 1.4 gives -0.378, -0.126, 0.126 and
    // 0.378.
    const float x = (float(i) - 1.5f) * cabinW_ * 0.18f;
    m_.headlights.push_back(&b_.Cylinder("RoofLight" + std::to_string(i), m_.cabin,
                                         b_.pal.headlight, {x, roofTop_ + 0.04f, z + 0.065f}, 0.1f,
                                         0.02f, Axis::Z));
  }
}

// A tube guard in front of the grille, on two posts mounted to the bumper.
void CarBuilder::BullBar() {
  Object* body = m_.body;
  const float z = halfL_ + 0.14f, x = std::min(0.45f, halfW_ - 0.2f);
  for (float side : {-1.0f, 1.0f}) {
    const std::string s = side < 0 ? "L" : "R";
    b_.Tube("BullPost" + s, body, b_.pal.trim, {side * x, c_ + 0.02f, z},
            {side * x, yMid_ + 0.12f, z - 0.04f}, 0.06f);
    b_.Tube("BullMount" + s, body, b_.pal.trim, {side * x, c_ + 0.12f, z},
            {side * x, c_ + 0.12f, halfL_}, 0.05f);
  }
  // The posts lean back by 0.04 towards the top, so the upper bar takes that whole offset and the
  // lower bar 0.01 of it.
  b_.Tube("BullBarTop", body, b_.pal.trim, {-x - 0.03f, yMid_ + 0.1f, z - 0.04f},
          {x + 0.03f, yMid_ + 0.1f, z - 0.04f}, 0.06f);
  b_.Tube("BullBarLow", body, b_.pal.trim, {-x, c_ + 0.2f, z - 0.01f}, {x, c_ + 0.2f, z - 0.01f},
          0.05f);
}

// Wide flares over the wheel openings and mud flaps behind the wheels, wheel by wheel.
void CarBuilder::WheelArchExtras() {
  const bool flares = Has(VehicleFeature::FenderFlares), flaps = Has(VehicleFeature::MudFlaps);
  if (!flares && !flaps) return;
  for (int i = 0; i < 4; ++i) {
    const Vec3 wc = w_.Center(i);
    const float side = wc.x < 0 ? -1.0f : 1.0f;
    const std::string n = std::to_string(i);
    if (flares) {
      const float inner = halfW_ - 0.08f;
      // Covers the tyre with 0.05 to spare and stands out at least 0.08 from the hull: a wheel
      // centre at 0.80, a tyre width of 0.24 and halfW_ 0.9 give 0.97 against 0.98, so 0.98 is
      // used.
      const float outer = std::max(std::abs(wc.x) + 0.5f * w_.width + 0.05f, halfW_ + 0.08f);
      b_.Box("Flare" + n, m_.body, b_.pal.body,
             {side * 0.5f * (inner + outer), yArch_ + 0.02f, wc.z},
             {outer - inner, 0.07f, 2.0f * arch_ + 0.1f});
    }
    // The radius plus 0.06 equals arch_, so the flap hangs at the rear edge of the wheel opening,
    // from 0.06 to 0.28 above y = 0.
    if (flaps)
      b_.Box("MudFlap" + n, m_.body, b_.pal.trim, {wc.x, 0.17f, wc.z - w_.radius - 0.06f},
             {w_.width, 0.22f, 0.02f});
  }
}

}  // namespace sr::vehicle_parts
