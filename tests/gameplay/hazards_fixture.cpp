/*
 * Builds the level-play scene around a car with a real physics body and drives that car through it
 * frame by frame. The constructor only registers a build callback; each load then refills the car,
 * its parts and the effect and praise lists, and runs the test's `build` last. So a test sets
 * `build` first, calls Play(), and then drives. The driving helpers give a velocity to TestDriver,
 * which puts it back on the body at each physics step while frames run.
 */
#include "tests/gameplay/hazards_fixture.h"

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "gameplay/game_manager.h"
#include "gameplay/moneyadd.h"
#include "platform/bike_camera.h"
#include "saved/saved_keys.h"
#include "saved/saved_state.h"

namespace sr {

// Clearing `driving` does not brake: the body keeps whatever velocity it last had.
void TestDriver::FixedUpdate() {
  if (!driving) return;
  if (auto* b = GetObject().GetComponent<Rigidbody>()) b->SetVelocity(velocity);
}

HazardsTest::HazardsTest() {
  physics.Install(engine);
  engine.Scenes().Register(kGameplay, "Gameplay", [this](Scene& scene) {
    BuildLevelPlayScene(scene, options, s);
    car = s.vehicles[0];
    // The level-play scene may already give its cars a body.
    if (!car->GetComponent<Collider>()) car->AddComponent<BoxCollider>(Vec3{2.0f, 1.0f, 4.0f});
    body = car->GetComponent<Rigidbody>();
    if (!body) body = &car->AddComponent<Rigidbody>();
    body->SetMass(1000.0f);
    body->SetUseGravity(false);
    driver = &car->AddComponent<TestDriver>();
    money = &car->AddComponent<moneyadd>();
    pickupSound = &scene.CreateObject("PickupSound", car);
    hurdleSound = &scene.CreateObject("HurdleSound", car);
    for (Object* o : {pickupSound, hurdleSound})
      o->AddComponent<AudioSource>().clip = ClipSynth().Coin();
    // The build step can run more than once for one fixture, and the old pointers belong to the
    // scene that was replaced.
    effects.clear();
    for (int i = 0; i < 6; ++i) {
      Object& fx = scene.CreateObject(fmt::format("Effect{}", i), car);
      ParticleSettings once;
      once.looping = false;
      once.playOnAwake = false;
      fx.AddComponent<ParticleSystem>(once);
      fx.SetActive(false);
      effects.push_back(&fx);
    }
    praise.clear();
    for (int i = 0; i < 4; ++i) {
      praise.push_back(&scene.CreateObject(fmt::format("Praise{}", i), s.hud));
      praise.back()->SetActive(false);
    }
    Object& rig = scene.CreateObject("BikeCameraRig");
    chaseCamera = &rig.AddComponent<BikeCamera>();
    chaseCamera->target = car;
    money->rcc = &rig;
    money->coins = s.coinsText;
    money->sound = pickupSound;
    money->sound1 = hurdleSound;
    money->particl = effects;
    money->randomtextp = praise;
    if (build) build(scene);
  });
}

HazardsTest::~HazardsTest() {
  // The scene's bodies leave the world before it goes.
  engine.Scenes().LoadSceneNow(1);
}

void HazardsTest::Play(int mode, int levelNo) {
  SetInt(std::string(keys::kMode), mode);
  SetInt(std::string(keys::kCoinsMode), mode == 2 ? 1 : 0);
  SetInt(std::string(keys::kLevelNo), levelNo);
  // Set before LoadLevel(), because the build callbacks read `level` to place their volumes.
  level =
      mode == 1 ? GameManager::kModeOneLevel : (mode == 2 ? GameManager::kCoinsModeLevel : levelNo);
  LoadLevel();
  engine.Frame(1.0f / 60.0f);
}

Quat HazardsTest::Heading(int lv) const {
  return QuatFromEuler({0.0f, float(lv) * 10.0f, 0.0f});
}

Vec3 HazardsTest::Ahead(int lv, float metres, float up) const {
  // The fixture's start points and headings (levelplay_fixture.cpp).
  const Vec3 start{float(lv), 0.5f, 10.0f * float(lv)};
  // Level 0 faces along +Z, so 8 m ahead is (0, 0.5, 8); level 3 starts at (3, 0.5, 30) and is
  // turned 30 degrees.
  return start + Heading(lv) * kForward * metres + kUp * up;
}

Object& HazardsTest::Volume(Scene& scene, int lv, const std::string& name, const std::string& tag,
                            Vec3 position, Vec3 size) {
  Object& o = scene.CreateObject(name);
  o.SetTag(tag);
  o.GetTransform().SetPositionAndRotation(position, Heading(lv));
  o.AddComponent<BoxCollider>(size).SetTrigger(true);
  return o;
}

void HazardsTest::Drive(float speed) {
  driver->velocity = car->GetTransform().Forward() * speed;
  driver->driving = true;
  // `driving` stays true, so the driver goes on holding the body at zero; this call stops it now
  // instead of at the next physics step.
  if (speed == 0.0f) body->SetVelocity(Vec3(0.0f));
}

void HazardsTest::DriveFor(float metres, float speed, float maxSeconds) {
  const Vec3 from = body->Position();
  Drive(speed);
  // The distance is a straight line from the start, read between frames, so the car can stop a
  // little past `metres`. A blocked car ends by time.
  for (float t = 0.0f; t < maxSeconds && glm::length(body->Position() - from) < metres;
       t += 1.0f / 60.0f)
    engine.Frame(1.0f / 60.0f);
  Drive(0.0f);
}

bool HazardsTest::DriveUntil(const std::function<bool()>& done, float speed, float maxSeconds) {
  Drive(speed);
  bool reached = false;
  for (float t = 0.0f; t < maxSeconds && !reached; t += 1.0f / 60.0f) {
    // The frame runs before `done` is asked, so a condition that already holds still costs one
    // frame.
    engine.Frame(1.0f / 60.0f);
    reached = done();
  }
  Drive(0.0f);
  return reached;
}

int HazardsTest::Coins() const {
  return Int(std::string(keys::kCoins));
}

}  // namespace sr
