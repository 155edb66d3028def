/*
 * Builds a motorbike's parts and fills in the points where its rider sits and holds on. Fixed
 * parts hang on the body node and are measured from the seat height, the wheel radius and the
 * axles. Parts that steer hang on the node that Fork returns, so their model positions go through
 * forkPose first. The rider's targets stay in the model frame.
 */
#include "content/vehicle_model_bike.h"

namespace sr::vehicle_parts {

void BikeBuilder::Motorbike(RiderTargets& t) {
  Object* frame = m_.body;
  const float seat = b_.spec.shape.seatHeight;
  const float f = w_.frontAxle, r = w_.rearAxle;
  // The top lies 0.1 further back than the bottom, which gives the fork its rake.
  const Vec3 headTop{0.0f, seat + 0.12f, f - 0.3f};
  const Vec3 headBottom{0.0f, seat - 0.22f, f - 0.2f};
  // Engine, tank, seat and tail.
  b_.Box("Engine", frame, b_.pal.trim, {0.0f, w_.radius + 0.05f, 0.02f}, {0.36f, 0.36f, 0.48f});
  b_.Cylinder("Cylinder", frame, b_.pal.chrome, {0.0f, w_.radius + 0.27f, 0.16f}, 0.22f, 0.3f,
              Axis::X);
  b_.Tube("FrameSpar", frame, b_.pal.trim, headTop + Vec3(0, -0.05f, 0),
          {0.0f, seat - 0.12f, -0.2f}, 0.08f);
  b_.Box("Tank", frame, b_.pal.body, {0.0f, seat - 0.02f, 0.18f}, {0.34f, 0.22f, 0.5f},
         {-8.0f, 0.0f, 0.0f});
  // Shares the tank's tilt and middle z, so it stays parallel to the tank's top, which is near
  // seat + 0.09.
  b_.Box("TankStripe", frame, b_.pal.accent, {0.0f, seat + 0.094f, 0.18f}, {0.1f, 0.01f, 0.48f},
         {-8.0f, 0.0f, 0.0f});
  b_.Box("Seat", frame, b_.pal.tyre, {0.0f, seat - 0.03f, -0.3f}, {0.28f, 0.08f, 0.5f});
  // The tall end faces back and stops at r - 0.08, and the tail light is sunk 0.005 into it.
  b_.Wedge("Tail", frame, b_.pal.body, {0.0f, seat - 0.02f, r + 0.12f}, {0.24f, 0.16f, 0.4f},
           180.0f);
  m_.tailLights.push_back(&b_.Box("TailLight", frame, b_.pal.tailLight,
                                  {0.0f, seat - 0.03f, r - 0.085f}, {0.14f, 0.05f, 0.02f}));
  for (float side : {-1.0f, 1.0f}) {
    const std::string s = side < 0 ? "L" : "R";
    b_.Tube("Swingarm" + s, frame, b_.pal.trim, {side * 0.12f, w_.radius + 0.02f, -0.18f},
            Rear() + Vec3(side * 0.1f, 0, 0), 0.05f);
    b_.Box("FootPeg" + s, frame, b_.pal.chrome, {side * 0.2f, w_.radius + 0.04f, -0.18f},
           {0.1f, 0.025f, 0.04f});
  }
  b_.Tube("ExhaustPipe", frame, b_.pal.chrome, {0.14f, w_.radius - 0.02f, 0.12f},
          {0.2f, w_.radius + 0.06f, r + 0.15f}, 0.07f);
  b_.Cylinder("Muffler", frame, b_.pal.chrome, {0.2f, w_.radius + 0.09f, r + 0.2f}, 0.11f, 0.36f,
              Axis::Z);
  b_.Box("RearFender", frame, b_.pal.body, {0.0f, 2.0f * w_.radius + 0.03f, r + 0.05f},
         {w_.width + 0.04f, 0.03f, 0.5f}, {12.0f, 0.0f, 0.0f});

  Pose forkPose;
  Object& fork = Fork(headTop, headBottom, 0.09f, b_.pal.chrome, seat + 0.2f, 0.32f, forkPose);
  // Fork has to run before this, as it sets forkPose. The offset is added along the fork's own
  // axes, so the fender leans with the fork.
  const Vec3 local = forkPose.ToLocal(Front());
  b_.Box("FrontFender", &fork, b_.pal.body, local + Vec3(0.0f, w_.radius + 0.05f, 0.0f),
         {w_.width + 0.05f, 0.03f, 0.42f});
  const Vec3 lamp = forkPose.ToLocal({0.0f, seat - 0.05f, f - 0.12f});
  if (b_.spec.shape.Has(VehicleFeature::Fairing)) {
    b_.Wedge("Fairing", &fork, b_.pal.body, lamp + Vec3(0.0f, 0.08f, -0.08f), {0.42f, 0.36f, 0.3f},
             180.0f);
    b_.Box("Screen", &fork, b_.pal.glass, lamp + Vec3(0.0f, 0.3f, -0.14f), {0.34f, 0.2f, 0.02f},
           {-35.0f, 0.0f, 0.0f});
  }
  m_.headlights.push_back(&b_.Cylinder("Headlight", &fork, b_.pal.headlight,
                                       lamp + Vec3(0, 0, 0.07f), 0.16f, 0.03f, Axis::Z));
  RearWheel();

  t.hip = {0.0f, seat + 0.05f, -0.32f};
  t.shoulder = {0.0f, seat + 0.5f, 0.0f};
  // With the fork as their parent, the hand targets follow the steering.
  t.parentOfHands = &fork;
  t.forkPose = forkPose;
  const Vec3 bar{0.0f, seat + 0.2f, headTop.z - 0.06f};
  t.leftGrip = bar + Vec3(-0.27f, 0, 0);
  t.rightGrip = bar + Vec3(0.27f, 0, 0);
  t.leftFootParent = frame;
  t.rightFootParent = frame;
  // The feet share the x of the foot pegs and lie 0.03 above their centres, so pegs and feet have
  // to move together.
  t.leftFoot = {-0.2f, w_.radius + 0.07f, -0.16f};
  t.rightFoot = {0.2f, w_.radius + 0.07f, -0.16f};
}

}  // namespace sr::vehicle_parts
