// Enemy vehicles on the vehicle physics component: water splash, wreck and the win they
// give; the water and ramp reactions of a vehicle that drives through water.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/chaseenemy.h"
#include "gameplay/ending.h"
#include "gameplay/enemyhealth.h"
#include "gameplay/game_manager.h"
#include "gameplay/prop_animation.h"
#include "platform/vehicle_physics.h"
#include "tests/gameplay/hazards_fixture.h"

namespace sr {
namespace {

class EnemyTest : public HazardsTest {
 protected:
  /// An enemy car 6 m to the side of the player's start, on the vehicle physics component,
  /// driven by a test driver that the level manager counts as its AI driver.
  void BuildEnemy(Scene& scene) {
    enemy = &scene.CreateObject("Enemy");
    enemy->SetTag("Opponent");
    enemy->GetTransform().SetPositionAndRotation(Ahead(level, 0.0f) + Vec3{6.0f, 0.0f, 0.0f},
                                                 Heading(level));
    enemy->AddComponent<BoxCollider>(Vec3{2.0f, 1.0f, 4.0f});
    enemyBody = &enemy->AddComponent<Rigidbody>();
    enemyBody->SetUseGravity(false);
    enemy->AddComponent<VehiclePhysics>();
    enemyDriver = &enemy->AddComponent<TestDriver>();
    s.gm->aiVehicles.push_back(enemyDriver);
    splash = &scene.CreateObject("Splash", enemy);
    splash->SetActive(false);
    fire = &scene.CreateObject("Fire", enemy);
    fire->SetActive(false);
  }
  /// Drives the enemy along its heading at `speed` m/s for `seconds`.
  void DriveEnemy(float speed, float seconds) {
    enemyDriver->velocity = enemy->GetTransform().Forward() * speed;
    enemyDriver->driving = true;
    Run(seconds);
  }
  Vec3 Beside(float metres) const { return Ahead(level, metres) + Vec3{6.0f, 0.0f, 0.0f}; }

  Object* enemy = nullptr;
  Rigidbody* enemyBody = nullptr;
  TestDriver* enemyDriver = nullptr;
  Object* splash = nullptr;
  Object* fire = nullptr;
};

TEST_F(EnemyTest, AnEnemySplashesOnlyWhileFastInWater) {
  enemyhealth* health = nullptr;
  build = [&](Scene& scene) {
    BuildEnemy(scene);
    health = &enemy->AddComponent<enemyhealth>();
    health->watersplash = splash;
    Volume(scene, level, "Water", "water", Beside(30.0f), {6.0f, 4.0f, 40.0f});
  };
  Play();
  DriveEnemy(10.0f, 2.5f);  // 36 km/h, well inside the water
  EXPECT_TRUE(splash->ActiveSelf());
  DriveEnemy(1.0f, 0.5f);  // 3.6 km/h
  EXPECT_FALSE(splash->ActiveSelf());
  s.gm->win = true;  // once the level is decided nothing changes
  DriveEnemy(10.0f, 0.5f);
  EXPECT_FALSE(splash->ActiveSelf());
}

TEST_F(EnemyTest, AWreckStopsDrivingAndGoesTenSecondsLater) {
  enemyhealth* health = nullptr;
  build = [&](Scene& scene) {
    BuildEnemy(scene);
    health = &enemy->AddComponent<enemyhealth>();
    health->fireparticles = fire;
  };
  Play();
  DriveEnemy(10.0f, 0.5f);
  Log::Capture log;
  health->Dead();
  EXPECT_TRUE(log.Contains("dead"));
  EXPECT_TRUE(fire->ActiveSelf());
  EXPECT_TRUE(enemyBody->IsKinematic());
  Run(0.1f);
  EXPECT_EQ(enemy->GetComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(enemy->GetComponent<VehiclePhysics>(), nullptr);
  EXPECT_EQ(enemy->GetComponent<TestDriver>(), nullptr) << "the AI driver is removed";
  EXPECT_EQ(std::count(s.gm->aiVehicles.begin(), s.gm->aiVehicles.end(), enemyDriver), 0);
  const Vec3 at = enemyBody->Position();
  Run(9.7f);
  EXPECT_EQ(enemyBody->Position(), at) << "the wreck stays put";
  EXPECT_FALSE(enemy->IsDestroyed());
  Run(0.3f);
  EXPECT_EQ(engine.Scenes().Active().Find("Enemy"), nullptr);
}

TEST_F(EnemyTest, AnEnemysWinCompletesAtOnceAndDecidesTheLevel) {
  enemyhealth* health = nullptr;
  build = [&](Scene& scene) {
    BuildEnemy(scene);
    health = &enemy->AddComponent<enemyhealth>();
    car->AddComponent<ending>();
    Volume(scene, level, "End", "EndPoint", Ahead(level, 10.0f));
  };
  Play(1);
  health->win();
  GameManager& gm = *s.gm;
  EXPECT_TRUE(gm.win);
  EXPECT_TRUE(gm.isGameOver) << "MissionComplete() at once";
  DriveFor(15.0f);  // the end point comes too late
  Run(2.5f);
  EXPECT_TRUE(s.completePanel->ActiveSelf());
  EXPECT_FALSE(s.failPanel->ActiveSelf());
}

TEST_F(EnemyTest, WaterSpinsTheWheelsAndHidesSkidMarksARampPushesUp) {
  chaseenemy* chase = nullptr;
  MeshRenderer* marks = nullptr;
  build = [&](Scene& scene) {
    BuildEnemy(scene);
    chase = &enemy->AddComponent<chaseenemy>();
    chase->watersplash = splash;
    for (int i = 0; i < 4; ++i) {
      Object& w = scene.CreateObject("Paddle", enemy);
      PropAnimation& spin = w.AddComponent<PropAnimation>();
      PropClip clip;
      clip.name = "Paddle";
      clip.loop = clip.playOnEnable = clip.animateRotation = true;
      clip.eulerTo = {360.0f, 0.0f, 0.0f};
      spin.clips.push_back(clip);
      spin.SetEnabled(false);
      chase->carwheels.push_back(&w);
    }
    marks =
        &scene.CreateObject(std::string(chaseenemy::kSkidmarksObject)).AddComponent<MeshRenderer>();
    Volume(scene, level, "Water", "water", Beside(15.0f), {6.0f, 4.0f, 10.0f});
    Volume(scene, level, "Ramp", "ramp", Beside(40.0f), {6.0f, 4.0f, 4.0f});
  };
  Play();
  DriveEnemy(10.0f, 1.5f);  // in the water
  EXPECT_TRUE(splash->ActiveSelf());
  EXPECT_FALSE(marks->Enabled());
  for (Object* w : chase->carwheels) {
    EXPECT_TRUE(w->GetComponent<PropAnimation>()->IsPlaying());
  }
  DriveEnemy(10.0f, 1.0f);  // out again
  EXPECT_FALSE(splash->ActiveSelf());
  EXPECT_TRUE(marks->Enabled());
  for (size_t i = 0; i < 4; ++i) {
    Object* w = chase->carwheels[i];
    EXPECT_FALSE(w->GetComponent<PropAnimation>()->IsActiveAndEnabled());
    EXPECT_NEAR(w->GetTransform().LocalEulerAngles().y, i % 2 == 0 ? 180.0f : 0.0f, 1e-3f) << i;
    EXPECT_NEAR(w->GetTransform().LocalEulerAngles().x, 0.0f, 1e-3f) << i;
  }

  // The ramp, without the driver.
  enemyDriver->driving = false;
  enemyBody->SetPosition(Beside(40.0f));
  enemyBody->SetVelocity(Vec3(0.0f));
  Run(0.5f);
  // 3000 N up on a 1200 kg car for 0.5 s: at most 1.25 m/s (the first step is the enter,
  // and the car's air drag takes a little).
  EXPECT_GT(enemyBody->Velocity().y, 1.0f);
  EXPECT_LE(enemyBody->Velocity().y, 1.25f);
  EXPECT_GT(glm::dot(enemyBody->Velocity(), enemy->GetTransform().Forward()), 3.0f);
}

}  // namespace
}  // namespace sr
