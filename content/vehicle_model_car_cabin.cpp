/*
 * Builds the upper part of a car on the cabin node, in one of two forms that Build picks by the
 * RollCage feature. Both stand on yTop_ and are laid out between cabinRear_ and cabinFront_. Roof
 * lamps and roof stripes are placed to fit the closed form.
 */
#include "content/vehicle_model_car.h"

namespace sr::vehicle_parts {

// Windscreen and rear window as glass ramps, side glass between them, pillars and a roof.
void CarBuilder::Glasshouse() {
  Object* cab = m_.cabin;
  const float h = sh_.cabinHeight, len = sh_.cabinLength;
  // The rakes are shares of the cabin's length: a length of 2.0 with rakes 0.3 and 0.2 gives ramps
  // of 0.6 and 0.4 and a core of 1.0, enough for pillars A and C but not for B. They have to add
  // up to less than 1 to leave a core.
  const float fl = len * sh_.frontRake, rl = len * sh_.rearRake;
  const float coreFront = cabinFront_ - fl, coreRear = cabinRear_ + rl;
  const float y = yTop_ + 0.5f * h;
  if (fl > 0.01f)
    b_.Wedge("Windscreen", cab, b_.pal.glass, {0.0f, y, cabinFront_ - 0.5f * fl}, {cabinW_, h, fl},
             180.0f);
  if (rl > 0.01f)
    b_.Wedge("RearWindow", cab, b_.pal.glass, {0.0f, y, cabinRear_ + 0.5f * rl}, {cabinW_, h, rl});
  b_.Box("SideGlass", cab, b_.pal.glass, {0.0f, y, 0.5f * (coreFront + coreRear)},
         {cabinW_, h, coreFront - coreRear});
  // Each pillar is one box right through the cabin, 0.01 proud of the glass on either side, so it
  // shows as a left and a right pillar.
  const float pillarW = cabinW_ + 0.02f;
  if (coreFront - coreRear > 0.45f) {  // a short canopy is all glass
    b_.Box("PillarA", cab, b_.pal.body, {0.0f, y, coreFront - 0.03f}, {pillarW, h, 0.06f});
    b_.Box("PillarC", cab, b_.pal.body, {0.0f, y, coreRear + 0.06f}, {pillarW, h, 0.12f});
  }
  if (coreFront - coreRear > 1.1f)
    b_.Box("PillarB", cab, b_.pal.body, {0.0f, y, 0.5f * (coreFront + coreRear) + 0.1f},
           {pillarW, h, 0.08f});
  // The roof overhangs the core by 0.06 at both ends, and its top is at roofTop_.
  b_.Box("Roof", cab, b_.pal.body, {0.0f, yTop_ + h + 0.03f, 0.5f * (coreFront + coreRear)},
         {cabinW_ - 0.02f, 0.06f, coreFront - coreRear + 0.12f});
  for (float side : {-1.0f, 1.0f})
    b_.Box(side < 0 ? "MirrorL" : "MirrorR", cab, b_.pal.body,
           {side * (0.5f * cabinW_ + 0.09f), yTop_ + 0.1f, coreFront + 0.05f},
           {0.14f, 0.08f, 0.06f});
}

// An open tub: seats, a steering wheel and a tube cage (accent colour) instead of glass.
void CarBuilder::Cage() {
  Object* cab = m_.cabin;
  const float h = sh_.cabinHeight, t = 0.07f;
  // Keeps the 0.07 tubes inside the cabin's width. The factor 0.92 below leans the posts inwards,
  // so the parts that meet at the top have to share it.
  const float x = 0.5f * cabinW_ - 0.04f;
  const float zf = cabinFront_, zr = cabinRear_ + 0.1f;
  const float top = yTop_ + h;
  const float rake = sh_.cabinLength * sh_.frontRake;
  for (float side : {-1.0f, 1.0f}) {
    const char* s = side < 0 ? "L" : "R";
    b_.Tube(std::string("CagePostF") + s, cab, b_.pal.accent, {side * x, yTop_, zf},
            {side * x * 0.92f, top, zf - rake}, t);
    b_.Tube(std::string("CagePostR") + s, cab, b_.pal.accent, {side * x, yTop_, zr},
            {side * x * 0.92f, top, zr}, t);
    b_.Tube(std::string("CageRail") + s, cab, b_.pal.accent, {side * x * 0.92f, top, zf - rake},
            {side * x * 0.92f, top, zr}, t);
    b_.Box(std::string("Seat") + s, cab, b_.pal.interior, {side * 0.28f, yTop_ + 0.05f, zr + 0.35f},
           {0.42f, 0.12f, 0.45f});
    b_.Box(std::string("SeatBack") + s, cab, b_.pal.interior,
           {side * 0.28f, yTop_ + 0.3f, zr + 0.12f}, {0.42f, 0.5f, 0.1f}, {-10.0f, 0.0f, 0.0f});
  }
  b_.Tube("CageHoopF", cab, b_.pal.accent, {-x * 0.92f, top, zf - rake},
          {x * 0.92f, top, zf - rake}, t);
  b_.Tube("CageHoopR", cab, b_.pal.accent, {-x * 0.92f, top, zr}, {x * 0.92f, top, zr}, t);
  b_.Tube("CageCross", cab, b_.pal.accent, {-x * 0.92f, top, zr}, {x * 0.92f, yTop_, zr}, t);
  // Shares its x of -0.28 with the left seat.
  b_.Cylinder("SteeringWheel", cab, b_.pal.interior, {-0.28f, yTop_ + 0.32f, zf - 0.45f}, 0.34f,
              0.04f, Axis::Z);
}

}  // namespace sr::vehicle_parts
