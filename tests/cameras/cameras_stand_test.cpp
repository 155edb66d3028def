/*
 * Checks the touch-driven camera that circles a stand, the curve evaluator, and two components
 * that spin objects. The stand tests queue one touch event and run one frame of 1/60 s at a time,
 * then read back `orbit->x`, the turn in degrees per frame, and the camera's field of view. Long
 * runs of frames let smoothed values settle before they are compared. The rotator tests add up the
 * expected turn frame by frame, because the first frame already counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cameras/animation_curve.h"
#include "cameras/particle_rotator.h"
#include "cameras/rotator.h"
#include "cameras/selection_cam_movemoment.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace sr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Heading of the camera around the stand, degrees.
float OrbitAngle(const Transform& t, Vec3 centre) {
  // Height plays no part. A camera straight along +z from the centre reads 0 and one along +x
  // reads 90; the fixture's start offset of (0, 1.5, -8) reads 180.
  const Vec3 d = t.Position() - centre;
  return std::atan2(d.x, d.z) * kRadToDeg;
}

class StandCameraTest : public ::testing::Test {
 protected:
  // Places the camera 8 units from the stand on the ground plane and 1.5 above it. The frame at
  // the end runs Start, so each test begins with a working orbit.
  StandCameraTest() {
    Scene& s = engine.Scenes().Active();
    stand = &s.CreateObject("Stand");
    stand->GetTransform().SetPosition({2.0f, 0.0f, 3.0f});
    Object& camObject = s.CreateObject("StandCamera");
    camObject.SetTag("MainCamera");
    camObject.GetTransform().SetPosition({2.0f, 1.5f, -5.0f});
    camera = &camObject.AddComponent<Camera>();
    orbit = &camObject.AddComponent<SelectionCamMovemoment>();
    orbit->vehicleRoot = stand;
    engine.Frame(kFrame);  // Start
  }

  /// One frame with finger 1 moved by `dx` pixels (0: resting).
  void Drag(float dx) {
    // The position accumulates in `finger`, which Press and Lift also use, so a gesture is one
    // continuous path of the same touch.
    finger.x += dx;
    engine.GetInput().QueueTouch(1, finger,
                                 dx != 0.0f ? TouchPhase::Moved : TouchPhase::Stationary);
    engine.Frame(kFrame);
  }
  void Press() {
    engine.GetInput().QueueTouch(1, finger, TouchPhase::Began);
    engine.Frame(kFrame);
  }
  void Lift() {
    engine.GetInput().QueueTouch(1, finger, TouchPhase::Ended);
    engine.Frame(kFrame);
  }

  // Owns the scene and with it the objects the pointers below refer to; they are valid only as
  // long as the engine lives.
  Engine engine;
  Object* stand = nullptr;
  Camera* camera = nullptr;
  SelectionCamMovemoment* orbit = nullptr;
  Vec2 finger{600.0f, 300.0f};
};

TEST_F(StandCameraTest, IdleDriftSettlesAtATenthOfADegreeAFrameAroundTheStand) {
  // Ten seconds of frames, enough for the rate to come within 1e-4 of its resting value.
  engine.RunFrames(600);
  EXPECT_NEAR(orbit->x, 0.1f, 1e-4f);
  const Transform& t = orbit->GetTransform();
  const float radius = glm::length(Vec2(t.Position().x - 2.0f, t.Position().z - 3.0f));
  const float before = OrbitAngle(t, stand->GetTransform().Position());
  engine.Frame(kFrame);
  // The remainder brings the difference into -180..180, so a step across the seam still reads
  // correctly: from 179.95 to -179.95 is -359.9, which becomes 0.1.
  EXPECT_NEAR(std::remainder(OrbitAngle(t, stand->GetTransform().Position()) - before, 360.0f),
              0.1f, 1e-3f);
  EXPECT_NEAR(glm::length(Vec2(t.Position().x - 2.0f, t.Position().z - 3.0f)), radius, 1e-3f);
  EXPECT_NEAR(t.Position().y, 1.5f, 1e-4f);
}

TEST_F(StandCameraTest, DragSpinsUpToTenDegreesAFrameAndZoomsIn) {
  camera->fieldOfView = 75.0f;  // out of range: clamped while dragging
  Press();
  Drag(40.0f);
  // The 75 is first cut to 60, then moves 1/60 of the way towards 50: 60 - 10/60 = 59.83. Without
  // the clamp the result would still be near 75.
  EXPECT_NEAR(camera->fieldOfView, 60.0f + (50.0f - 60.0f) * kFrame, 1e-4f);
  for (int i = 0; i < 300; ++i) Drag(40.0f);  // clamped to 2 px a frame x 5
  EXPECT_NEAR(orbit->x, 10.0f, 1e-3f);
  EXPECT_LT(camera->fieldOfView, 51.0f);
  // Three pixels the other way are over the limit of 2 as well, so the rate settles at -2 x 5 =
  // -10.
  for (int i = 0; i < 300; ++i) Drag(-3.0f);
  EXPECT_NEAR(orbit->x, -10.0f, 1e-3f);
}

TEST_F(StandCameraTest, ARestingFingerKeepsSpinAndZoom) {
  Press();
  for (int i = 0; i < 30; ++i) Drag(10.0f);
  const float spin = orbit->x;
  const float fov = camera->fieldOfView;
  // The touch is still down but reports no movement. Unlike a lifted finger, it must not let the
  // rate or the zoom relax.
  for (int i = 0; i < 30; ++i) Drag(0.0f);
  EXPECT_FLOAT_EQ(orbit->x, spin);
  EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
}

TEST_F(StandCameraTest, AfterADragTheSpinRelaxesToTheDriftAndTheZoomTo60) {
  Press();
  for (int i = 0; i < 120; ++i) Drag(10.0f);
  Lift();
  // Read after the frame that lifted the finger, so the next frame has no touch at all and must
  // already be slower.
  const float fastSpin = orbit->x;
  engine.Frame(kFrame);
  EXPECT_LT(orbit->x, fastSpin);
  EXPECT_GT(orbit->x, 5.0f) << "keeps most of its rate for a while";
  engine.RunFrames(1200);
  EXPECT_NEAR(orbit->x, 0.1f, 1e-3f);
  EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.05f);
}

TEST_F(StandCameraTest, TouchesOverTheUiChangeNeitherSpinNorZoom) {
  UiSystem ui(engine);
  Object& canvas = engine.Scenes().Active().CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>();
  Object& panel = engine.Scenes().Active().CreateObject("Panel", &canvas);
  // The image covers the whole canvas, so the finger's position lies over the UI.
  panel.AddComponent<RectTransform>().StretchToParent();
  panel.AddComponent<Image>();
  // The drift has to settle first; otherwise its own change would look like an effect of the
  // touches.
  engine.RunFrames(600);
  const float drift = orbit->x;
  const float fov = camera->fieldOfView;
  const Transform& t = orbit->GetTransform();
  const float before = OrbitAngle(t, stand->GetTransform().Position());
  Press();
  for (int i = 0; i < 30; ++i) Drag(10.0f);
  EXPECT_FLOAT_EQ(orbit->x, drift);
  EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
  EXPECT_NE(OrbitAngle(t, stand->GetTransform().Position()), before) << "the orbit goes on";
  // Ends the touch while `ui` still exists; being a local, it is destroyed before the fixture's
  // engine.
  engine.GetInput().QueueTouch(1, finger, TouchPhase::Ended);
  engine.Frame(kFrame);
}

TEST(AnimationCurveTest, EvaluatesBetweenKeysAndHoldsOutside) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  // The line runs from (1, 2) to (3, 6), a slope of 2, so time 2.5 gives 2 + 1.5 x 2 = 5. Times 0
  // and 9 lie outside the keys and give the end values 2 and 6.
  const AnimationCurve line = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(0.0f), 2.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 4.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 5.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(9.0f), 6.0f);
  // Flat tangents ease in and out: symmetric about the middle.
  const AnimationCurve ease({{1.0f, 1.0f, 0, 0}, {0.0f, 0.0f, 0, 0}});
  // The key at time 1 was passed first, so these checks also need the curve to order its keys. The
  // ease 3t² - 2t³, for example, gives 0.15625 at 0.25 and 0.84375 at 0.75, which add up to 1, and
  // 0.028 at 0.1.
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_NEAR(ease.Evaluate(0.25f) + ease.Evaluate(0.75f), 1.0f, 1e-6f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
}

class RotatorsTest : public ::testing::Test {
 protected:
  Object& Make() { return engine.Scenes().Active().CreateObject("Spinner"); }
  Engine engine;
};

TEST_F(RotatorsTest, RotatorTurnsTheHeadingByCurveTimesSpeedAndLevelsTheObject) {
  Object& flat = Make();
  flat.GetTransform().SetEulerAngles({20.0f, 30.0f, 10.0f});
  Rotator& zero = flat.AddComponent<Rotator>();
  // With no turn to add, only the levelling remains: pitch 20 and roll 10 go to zero while the
  // heading stays at 30.
  zero.curve = AnimationCurve::Constant(0.0f);
  zero.speed = 4.0f;
  Object& turning = Make();
  Rotator& r = turning.AddComponent<Rotator>();
  r.curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 60.0f);  // value 60 x time
  r.speed = 0.5f;
  float heading = 0.0f;
  for (int i = 1; i <= 30; ++i) {  // the first frame starts it and turns it too
    engine.Frame(kFrame);
    // Uses the component's own clock after the frame, so the sum repeats its steps: 0.5 degrees,
    // then 1, up to 15 in the 30th frame, 232.5 in all.
    heading += 60.0f * r.time * 0.5f;
  }
  EXPECT_NEAR(r.time, 30 * kFrame, 1e-5f);
  EXPECT_NEAR(DeltaAngle(turning.GetTransform().EulerAngles().y, WrapAngle360(heading)), 0.0f,
              1e-2f);
  const Vec3 e = flat.GetTransform().EulerAngles();
  EXPECT_NEAR(DeltaAngle(e.y, 30.0f), 0.0f, 1e-3f) << "a zero curve leaves the heading";
  EXPECT_NEAR(DeltaAngle(e.x, 0.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(DeltaAngle(e.z, 0.0f), 0.0f, 1e-3f);
}

TEST_F(RotatorsTest, ParticleRotatorSpinsItsOwnObjectEveryFrame) {
  Object& o = Make();
  ParticleRotator& p = o.AddComponent<ParticleRotator>();
  p.rot = {0.0f, 5.0f, 0.0f};
  engine.Frame(kFrame);  // Start, then the first turn
  EXPECT_EQ(p.m_Transform, &o.GetTransform());
  engine.RunFrames(3);
  // Four frames of 5 degrees: the one that started the component and the three after it.
  EXPECT_NEAR(o.GetTransform().EulerAngles().y, 20.0f, 1e-3f);
}

}  // namespace
}  // namespace sr
