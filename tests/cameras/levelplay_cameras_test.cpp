/*
 * Checks three small components that work through the level manager or a target object: a camera
 * circling its target, the hand-over of a second orbit camera, and a pointer that turns to the
 * next checkpoint. The fixture puts a GameManager into the static `instance` by hand; the tests
 * then set or read its fields, run frames, and compare positions and facing directions.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cameras/camactive.h"
#include "cameras/camerroate.h"
#include "cameras/follow.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/storage/kv_store.h"
#include "gameplay/game_manager.h"

namespace sr {
namespace {

// A level manager that is not set up (its object stays inactive); the cameras only read and
// write its fields through `instance`.
class OrbitCamerasTest : public ::testing::Test {
 protected:
  OrbitCamerasTest() {
    engine.Provide<KvStore>(store.get());
    // The object is switched off before the component is added, so the manager's own set-up does
    // not run.
    Object& o = scene().CreateObject("GameManager");
    o.SetActive(false);
    gm = &o.AddComponent<GameManager>();
    GameManager::instance = gm;
  }
  // The static pointer outlives the fixture; left set, it would point into a destroyed engine when
  // the next test starts.
  ~OrbitCamerasTest() override { GameManager::instance = nullptr; }
  Scene& scene() { return engine.Scenes().Active(); }

  // Declared before the engine, which is given a plain pointer to it, so the store is destroyed
  // after the engine.
  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
  Engine engine;
  GameManager* gm = nullptr;
};

TEST_F(OrbitCamerasTest, OrbitTurnsOneDegreePerFrameAroundItsTarget) {
  Object& target = scene().CreateObject("Car");
  target.GetTransform().SetPosition({5.0f, 0.0f, 5.0f});
  Object& cam = scene().CreateObject("Orbit");
  cam.GetTransform().SetPosition({5.0f, 3.0f, -5.0f});
  cam.GetTransform().LookAt(target.GetTransform().Position());
  camerroate& orbit = cam.AddComponent<camerroate>();

  engine.RunFrames(10);
  EXPECT_NEAR(glm::length(cam.GetTransform().Position() - Vec3(5.0f, 3.0f, -5.0f)), 0.0f, 1e-5f)
      << "no target, no motion";

  orbit.Player = &target;
  struct Case {
    float fps;
    float seconds;
  };
  // A frame-counted circle: 6 s at 60 frames a second, 12 s at 30.
  for (const Case& c : {Case{60.0f, 6.0f}, Case{30.0f, 12.0f}}) {
    const Vec3 start = cam.GetTransform().Position();
    // Both cases come to 360 frames for the circle, 60 x 6 and 30 x 12, so this half is 180
    // frames, or 180 degrees. A turn scaled by frame time would fail one of them.
    engine.RunFrames(int(c.fps * c.seconds / 2), 1.0f / c.fps);
    Vec3 half = cam.GetTransform().Position();
    // The start mirrored through the target at (5, 5) on the ground plane: 10 - x and 10 - z. A
    // start of (5, 3, -5) gives (5, 3, 15), with the height unchanged.
    const Vec3 opposite(10.0f - start.x, start.y, 10.0f - start.z);
    EXPECT_NEAR(glm::length(half - opposite), 0.0f, 1e-2f) << "opposite side after half the frames";
    engine.RunFrames(int(c.fps * c.seconds / 2), 1.0f / c.fps);
    EXPECT_NEAR(glm::length(cam.GetTransform().Position() - start), 0.0f, 1e-2f) << c.fps;
  }
  // It keeps looking at its target as it goes round.
  Vec3 toTarget = glm::normalize(target.GetTransform().Position() - cam.GetTransform().Position());
  EXPECT_NEAR(glm::dot(cam.GetTransform().Forward(), toTarget), 1.0f, 1e-4f);
}

TEST_F(OrbitCamerasTest, TheSecondOrbitCameraIsHandedOverWhenItsComponentStarts) {
  Object& cam = scene().CreateObject("OrbitCamera");
  camactive& hand = scene().CreateObject("HandOver").AddComponent<camactive>();
  hand.cam = &cam;
  EXPECT_EQ(gm->newcam.Get(), nullptr) << "unset until it starts";
  engine.RunFrames(1);
  EXPECT_EQ(gm->newcam.Get(), &cam);
  cam.Destroy();
  engine.RunFrames(1);
  EXPECT_EQ(gm->newcam.Get(), nullptr) << "gone once destroyed";
}

TEST_F(OrbitCamerasTest, ThePointerFacesTheNextCheckpoint) {
  Object& pointer = scene().CreateObject("Pointer");
  pointer.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
  pointer.AddComponent<follow>();
  engine.RunFrames(1);  // no checkpoint yet: nothing happens
  Object& checkpoint = scene().CreateObject("Checkpoint");
  gm->followcheckpoint = &checkpoint;
  // The points lie level to the side, lower and behind, and almost straight overhead. The last
  // keeps an offset of 0.5 in z, so the direction is never exactly vertical.
  for (Vec3 at : {Vec3(10.0f, 2.0f, 3.0f), Vec3(-4.0f, 0.0f, -20.0f), Vec3(1.0f, 9.0f, 3.5f)}) {
    checkpoint.GetTransform().SetPosition(at);
    engine.RunFrames(1);
    Vec3 want = glm::normalize(at - pointer.GetTransform().Position());
    // Both vectors have length 1, so a dot product of 1 means they point the same way.
    EXPECT_NEAR(glm::dot(pointer.GetTransform().Forward(), want), 1.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace sr
