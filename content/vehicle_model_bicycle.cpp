/*
 * Builds a bicycle out of straight bars, boxes and cylinders placed from the seat height, wheel
 * radius and axle positions, then records where the rider's hips, hands and feet go. The frame
 * hangs on the body node, while the front wheel and lamp hang on the fork and the pedals on the
 * crank, so those parts can turn apart from it. The fork is built before the rear wheel to fix the
 * wheel order, and the crank before the foot targets, which read the pedals it stores.
 */
#include "content/vehicle_model_bike.h"

#include "engine/core/object.h"
#include "vehicles/padel.h"

namespace sr::vehicle_parts {

namespace {

// Crank arm length, m.
constexpr float kCrankArm = 0.17f;

}  // namespace

void BikeBuilder::Bicycle(RiderTargets& t) {
  Object* frame = m_.body;
  const MaterialPtr& tube = b_.pal.body;
  const float seat = b_.spec.shape.seatHeight;
  // Slightly below the axles: a wheel radius of 0.32 m puts it 0.272 m up. The crank turns about
  // this point and the foot targets are measured from it.
  const Vec3 bb{0.0f, w_.radius * 0.85f, -0.04f};
  const Vec3 seatTop{0.0f, seat - 0.1f, w_.rearAxle * 0.42f};
  const Vec3 headTop{0.0f, seat - 0.04f, w_.frontAxle - 0.2f};
  const Vec3 headBottom{0.0f, seat - 0.24f, w_.frontAxle - 0.15f};
  b_.Tube("SeatTube", frame, tube, bb, seatTop, 0.045f);
  b_.Tube("TopTube", frame, tube, seatTop, headTop, 0.04f);
  b_.Tube("DownTube", frame, tube, bb, headBottom, 0.05f);
  b_.Tube("HeadTube", frame, tube, headBottom, headTop, 0.055f);
  for (float side : {-1.0f, 1.0f}) {
    const std::string s = side < 0 ? "L" : "R";
    const Vec3 drop = Rear() + Vec3(side * 0.055f, 0, 0);
    b_.Tube("ChainStay" + s, frame, tube, bb + Vec3(side * 0.03f, 0, 0), drop, 0.025f);
    b_.Tube("SeatStay" + s, frame, tube, seatTop + Vec3(side * 0.02f, 0, 0), drop, 0.022f);
  }
  b_.Tube("SeatPost", frame, b_.pal.chrome, seatTop, {0.0f, seat - 0.03f, seatTop.z - 0.03f},
          0.03f);
  b_.Box("Saddle", frame, b_.pal.trim, {0.0f, seat - 0.01f, seatTop.z - 0.01f},
         {0.13f, 0.05f, 0.26f});
  m_.tailLights.push_back(&b_.Box("Reflector", frame, b_.pal.tailLight,
                                  {0.0f, seat - 0.2f, seatTop.z - 0.045f}, {0.05f, 0.07f, 0.02f}));
  b_.Tube("Chain", frame, b_.pal.trim, bb + Vec3(0.075f, 0.0f, 0.0f), Rear() + Vec3(0.075f, 0, 0),
          0.015f);
  b_.Cylinder("Sprocket", frame, b_.pal.rim, Rear() + Vec3(0.07f, 0, 0), 0.1f, 0.012f, Axis::X);

  Pose forkPose;
  // Fork fills forkPose, which the lamp and the hand targets need afterwards. The bar height and
  // the 0.28 half width must agree with the grip targets further down.
  Object& fork = Fork(headTop, headBottom, 0.05f, b_.pal.chrome, seat + 0.06f, 0.28f, forkPose);
  m_.headlights.push_back(&b_.Cylinder("Lamp", &fork, b_.pal.headlight,
                                       forkPose.ToLocal(headTop) + Vec3(0.0f, -0.02f, 0.06f), 0.06f,
                                       0.04f, Axis::Z));
  RearWheel();

  Crank(bb);

  t.hip = {0.0f, seat + 0.06f, seatTop.z - 0.03f};
  t.shoulder = {0.0f, seat + 0.5f, seatTop.z + 0.42f};
  t.parentOfHands = &fork;
  t.forkPose = forkPose;
  // Repeats Fork's handlebar in the model frame. Fork centres its grips 0.05 m in from the bar
  // ends, so 0.28 - 0.05 gives the 0.23 used here.
  const Vec3 bar{0.0f, seat + 0.06f, headTop.z - 0.06f};
  t.leftGrip = bar + Vec3(-0.23f, 0, 0);
  t.rightGrip = bar + Vec3(0.23f, 0, 0);
  // Feet sit on the pedals (targets under the pedals, level with the bike).
  t.leftFootParent = m_.pedalLeft;
  t.rightFootParent = m_.pedalRight;
  // The pedals' rest poses in the model frame: bb plus the offsets Crank gives the pedal nodes,
  // with the same half turn on the right. Change both places together, or the feet miss the
  // pedals.
  t.leftFootParentPose = {bb + Vec3(-0.14f, 0.0f, -kCrankArm), Quat(1, 0, 0, 0)};
  t.rightFootParentPose = {bb + Vec3(0.14f, 0.0f, kCrankArm), QuatFromEuler({0, 180, 0})};
  // The plate is 0.025 m thick, so this target lies 0.0175 m above its top face.
  t.leftFoot = t.leftFootParentPose.position + Vec3(0, 0.03f, 0);
  t.rightFoot = t.rightFootParentPose.position + Vec3(0, 0.03f, 0);
}

// The crank: arms forward and back, so one foot is forward and one back at rest. The
// right pedal is mounted turned half round about y: the crank's own turn and the pedal's
// counter-turn about their local x axes then leave both pedals level.
void BikeBuilder::Crank(Vec3 bb) {
  Object& crank = b_.Node("Crank", m_.body, bb);
  m_.crank = &crank;
  const float arm = kCrankArm;
  b_.Cylinder("Chainring", &crank, b_.pal.rim, {0.07f, 0.0f, 0.0f}, 0.2f, 0.012f, Axis::X);
  b_.Bar("CrankArmR", &crank, b_.pal.chrome, {0.09f, 0.0f, 0.0f}, {0.09f, 0.0f, arm}, 0.02f,
         0.035f);
  b_.Bar("CrankArmL", &crank, b_.pal.chrome, {-0.09f, 0.0f, 0.0f}, {-0.09f, 0.0f, -arm}, 0.02f,
         0.035f);
  Object& right = b_.Node("PedalR", &crank, {0.14f, 0.0f, arm}, QuatFromEuler({0, 180, 0}));
  Object& left = b_.Node("PedalL", &crank, {-0.14f, 0.0f, -arm});
  for (Object* p : {&right, &left})
    b_.Box("Plate", p, b_.pal.trim, Vec3(0.0f), {0.09f, 0.025f, 0.1f});
  m_.pedalRight = &right;
  m_.pedalLeft = &left;
  Padel& padel = crank.AddComponent<Padel>();
  padel.pedalLeft = &left;
  padel.pedalRight = &right;
  m_.padel = &padel;
}

}  // namespace sr::vehicle_parts
