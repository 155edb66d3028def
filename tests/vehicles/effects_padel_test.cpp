#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "vehicles/bike_motion.h"
#include "vehicles/padel.h"

namespace sr {
namespace {

// A bike held at a set speed and gear.
class HeldBike : public BikeMotion {
 public:
  float speed = 0.0f;
  int gear = 1;
  float CurrentSpeed() const override { return speed; }
  int CurrentGear() const override { return gear; }
};

class PadelTest : public ::testing::Test {
 protected:
  PadelTest() {
    Scene& s = engine.Scenes().Active();
    crank = &s.CreateObject("Crank");
    left = &s.CreateObject("PedalLeft");
    right = &s.CreateObject("PedalRight");
    padel = &crank->AddComponent<Padel>();
    padel->linkToBike = &bike;
    padel->pedalLeft = left;
    padel->pedalRight = right;
    engine.Frame(0.0f);  // Start
  }

  /// Runs `steps` physics steps (0.02 s each).
  void Steps(int steps) { engine.RunFrames(steps, 0.02f); }
  // Signed pitch in degrees, (-180, 180].
  static float Pitch(const Object* o) {
    return DeltaAngle(0.0f, o->GetTransform().LocalEulerAngles().x);
  }

  Engine engine;
  HeldBike bike;
  Object* crank = nullptr;
  Object* left = nullptr;
  Object* right = nullptr;
  Padel* padel = nullptr;
};

TEST_F(PadelTest, CrankTurnsBySpeedAndGear) {
  struct Case {
    float speed;
    int gear;
    float crankPerStep;  // degrees
  };
  const Case cases[] = {
      {40.0f, 1, 5.0f},     // forward gear: v x 0.125
      {40.0f, 3, 5.0f},     //
      {40.0f, 0, -10.0f},   // neutral: backwards at twice the rate
      {40.0f, -1, -10.0f},  // reverse: the same
      {0.0f, 1, 0.0f},      // standing
      {-8.0f, -1, 0.0f},    // rolling back: nothing turns
  };
  for (const Case& c : cases) {
    for (Object* o : {crank, left, right}) o->GetTransform().SetLocalEulerAngles(Vec3(0.0f));
    bike.speed = c.speed;
    bike.gear = c.gear;
    Steps(4);
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " gear " << c.gear);
    EXPECT_NEAR(Pitch(crank), 4 * c.crankPerStep, 1e-3f);
    EXPECT_NEAR(Pitch(right), 4 * c.crankPerStep, 1e-3f);
    EXPECT_NEAR(Pitch(left), -4 * c.crankPerStep, 1e-3f);
  }
}

TEST_F(PadelTest, AnglesArePerPhysicsStepNotPerFrame) {
  bike.speed = 16.0f;           // 2 degrees a step
  engine.RunFrames(10, 0.01f);  // 0.1 s in 10 frames: 5 physics steps
  EXPECT_NEAR(Pitch(crank), 10.0f, 1e-3f);
}

TEST_F(PadelTest, NoBikeOrPedalsTurnsNothingAndCrashesNot) {
  padel->pedalLeft = nullptr;
  padel->pedalRight = nullptr;
  bike.speed = 16.0f;
  Steps(1);
  EXPECT_NEAR(Pitch(crank), 2.0f, 1e-3f);
  padel->linkToBike = nullptr;
  Steps(1);
  EXPECT_NEAR(Pitch(crank), 2.0f, 1e-3f);
  padel->StuntBackFlip360();  // binding targets do nothing
  EXPECT_NEAR(Pitch(crank), 2.0f, 1e-3f);
}

}  // namespace
}  // namespace sr
