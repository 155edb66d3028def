// CPU particle emitters: bursts, rates, loops, one-shots, determinism and activation.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"

namespace sr {
namespace {

// Steps particle systems by hand through Simulate instead of engine frames, so each test decides
// exactly how much time passes. Every system sits on its own object in the fixture's engine and
// takes its own copy of the settings, so a test can change its settings variable and make another
// system from it. Most tests compare particle counts with the number due from bursts and rates;
// the others look at positions, velocities and the playing state.
class Particles : public ::testing::Test {
 protected:
  ParticleSystem& Make(ParticleSettings s) {
    Object& o = engine_.Scenes().Active().CreateObject("Effect");
    return o.AddComponent<ParticleSystem>(std::move(s));
  }
  static void Run(ParticleSystem& p, float seconds, float dt = 1 / 60.0f) {
    // The margin absorbs small rounding in the summed time, which could otherwise add a step when
    // the span is a whole number of steps: 0.5 s is meant to be 30 steps of 1/60 s.
    for (float t = 0; t < seconds - 1e-6f; t += dt) p.Simulate(dt);
  }
  static ParticleSettings LongLived() {
    ParticleSettings s;
    // Far longer than these runs, so no particle dies of age and the count equals the number
    // emitted. The rate of 0 leaves emission to bursts or Emit unless a test sets a rate.
    s.startLifetime = {100, 100};
    s.maxParticles = 10000;
    s.rateOverTime = 0;
    return s;
  }
  Engine engine_;
};

TEST_F(Particles, BurstsFireOncePerCycleAndRatesEmitSteadily) {
  ParticleSettings s = LongLived();
  s.duration = 1;
  s.bursts = {{0.0f, 5}, {0.5f, 3}};
  ParticleSystem& bursts = Make(s);
  Run(bursts, 3.25f);  // cycles 0, 1, 2 and a quarter of 3
  // Three full cycles give 3 * (5 + 3) = 24, and the fourth adds its first burst of 5, making 29;
  // its second burst is due at 3.5 s, after the run.
  EXPECT_EQ(bursts.ParticleCount(), 3 * 8 + 5);

  ParticleSettings r = LongLived();
  r.rateOverTime = 30;
  ParticleSystem& rate = Make(r);
  Run(rate, 2.0f);
  // Half a particle falls due in each step, so the fractions must carry over. Rounding may move
  // one particle across the end of the run.
  EXPECT_NEAR(rate.ParticleCount(), 60, 1);
}

TEST_F(Particles, OneShotStopsPlayingWhenItsLastParticleDies) {
  ParticleSettings s;
  s.looping = false;
  s.duration = 0.5f;
  s.rateOverTime = 0;
  s.bursts = {{0.0f, 20}};
  s.startLifetime = {1, 1};
  ParticleSystem& boom = Make(s);
  EXPECT_TRUE(boom.IsPlaying());  // playOnAwake
  Run(boom, 0.9f);
  // The 0.5 s duration is over, but the burst lives until 1 s, and the system counts as playing
  // until then.
  EXPECT_TRUE(boom.IsPlaying());
  EXPECT_EQ(boom.ParticleCount(), 20);
  // This brings the total to 1.1 s, past the 1 s lifetime.
  Run(boom, 0.2f);
  EXPECT_FALSE(boom.IsPlaying());
  EXPECT_FALSE(boom.IsAlive());
  EXPECT_EQ(boom.ParticleCount(), 0);
}

TEST_F(Particles, StopEndsEmissionAndClearRemovesParticles) {
  ParticleSettings s = LongLived();
  s.rateOverTime = 50;
  ParticleSystem& fire = Make(s);
  Run(fire, 0.5f);
  int n = fire.ParticleCount();
  EXPECT_GT(n, 20);
  // Stopping alone ends emission only. The long-lived particles remain, so the system is still
  // alive and its count stays put.
  fire.Stop();
  EXPECT_FALSE(fire.IsPlaying());
  EXPECT_TRUE(fire.IsAlive());
  Run(fire, 0.5f);
  EXPECT_EQ(fire.ParticleCount(), n);
  fire.Stop(true);
  EXPECT_FALSE(fire.IsAlive());
  fire.Play();
  EXPECT_TRUE(fire.IsPlaying());
  // Play emits nothing by itself; the next Simulate call would.
  EXPECT_EQ(fire.ParticleCount(), 0);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
  ParticleSettings s;
  s.rateOverTime = 40;
  s.shape = EmitterShape::Sphere;
  s.radius = 1;
  s.startSpeed = {1, 4};
  s.startLifetime = {0.5f, 2};
  s.gravity = 1;
  s.seed = 7;
  ParticleSystem &a = Make(s), &b = Make(s);
  s.seed = 8;
  ParticleSystem& c = Make(s);
  Run(a, 1.5f);
  Run(b, 1.5f);
  Run(c, 1.5f);
  // The loop indexes both systems by the count of the first, so the counts must match before it
  // runs.
  ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
  for (int i = 0; i < a.ParticleCount(); ++i) {
    EXPECT_EQ(a.Particles()[size_t(i)].position, b.Particles()[size_t(i)].position);
    EXPECT_EQ(a.Particles()[size_t(i)].lifetime, b.Particles()[size_t(i)].lifetime);
  }
  EXPECT_NE(a.Particles()[0].position, c.Particles()[0].position);
  // Play() starts the same sequence again.
  Vec3 first = a.Particles()[0].position;
  // The clock, the random sequence and the old particles must all start over for the same 1.5 s to
  // end in the same state.
  a.Play();
  Run(a, 1.5f);
  EXPECT_EQ(a.Particles()[0].position, first);
}

TEST_F(Particles, ShapesGravityDelayAndCap) {
  ParticleSettings s = LongLived();
  s.shape = EmitterShape::Cone;
  s.coneAngle = 20;
  s.radius = 0;
  s.startSpeed = {5, 5};
  s.bursts = {{0.0f, 50}};
  s.gravity = 1;
  s.startDelay = 0.5f;
  s.maxParticles = 30;
  ParticleSystem& p = Make(s);
  p.GetTransform().SetPosition({0, 10, 0});
  p.GetTransform().SetEulerAngles({0, 90, 0});  // the cone points along +x
  Run(p, 0.4f);
  EXPECT_EQ(p.ParticleCount(), 0);  // still in the delay
  Run(p, 0.2f);
  // 0.6 s have passed, so the delay of 0.5 s is over and the burst of 50 is cut to the maximum of
  // 30.
  EXPECT_EQ(p.ParticleCount(), 30);  // capped
  Run(p, 1.0f);
  float cos20 = std::cos(20.0f * kDegToRad);
  for (const Particle& q : p.Particles()) {
    Vec3 horizontal{q.velocity.x, 0, q.velocity.z};
    // Gravity changes only y, and dropping y never widens a direction's angle to the x axis, so
    // the 20 degree limit still holds for the horizontal part.
    EXPECT_GE(glm::normalize(horizontal).x, cos20 - 1e-3f);
    // Speed along y changed by gravity over the particle's age.
    EXPECT_LT(q.velocity.y, 5 * std::sin(20.0f * kDegToRad) - 9.81f * q.age + 0.05f);
  }
}

TEST_F(Particles, PlayOnActivationClearOnDeactivationLocalSpaceFollows) {
  ParticleSettings s = LongLived();
  s.bursts = {{0.0f, 4}};
  s.worldSpace = false;
  s.shape = EmitterShape::Point;
  s.startSpeed = {0, 0};
  ParticleSystem& p = Make(s);
  Run(p, 0.1f);
  ASSERT_EQ(p.ParticleCount(), 4);
  p.GetTransform().SetPosition({5, 0, 0});
  EXPECT_EQ(p.Particles()[0].position, Vec3(0.0f));  // held in the emitter's space
  p.GetObject().SetActive(false);
  EXPECT_EQ(p.ParticleCount(), 0);
  EXPECT_FALSE(p.IsPlaying());
  // Becoming active again restarts the system because playOnAwake is left on; the manual system
  // below shows the other case.
  p.GetObject().SetActive(true);
  EXPECT_TRUE(p.IsPlaying());
  ParticleSettings manual = LongLived();
  manual.playOnAwake = false;
  ParticleSystem& q = Make(manual);
  EXPECT_FALSE(q.IsPlaying());
  // Emit adds particles at once, even to a system that is not playing and has not been stepped.
  q.Emit(3);
  EXPECT_EQ(q.ParticleCount(), 3);
}

}  // namespace
}  // namespace sr
