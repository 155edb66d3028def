/*
 * Runs a particle emitter on the CPU. Play resets the clock, the random state and the pool; each
 * Simulate call then ages and moves the live particles before it emits new ones for the time that
 * passed. EmitRange turns a stretch of time into a number of particles and EmitOne places each
 * one, drawing its values from Random01, so the order of those draws affects what a seed gives.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace sr {
namespace {

constexpr float kGravity = 9.81f;

}  // namespace

ParticleSystem::~ParticleSystem() {
  if (slot_.renderer) slot_.renderer->Remove(this);
}

float ParticleSystem::Random01() {
  // xorshift32: small, fast and the same on every platform.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, just below
  // 1.
  return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
  Clear();
  particles_.reserve(size_t(std::max(settings.maxParticles, 0)));
  // Spread small seeds over the state so seeds 1 and 2 differ from the first draw on.
  rng_ = settings.seed * 2654435761u ^ 0x9E3779B9u;
  // Xorshift cannot leave zero: every draw would then be 0.
  if (rng_ == 0) rng_ = 1;
  time_ = -std::max(settings.startDelay, 0.0f);
  rateCarry_ = 0.0f;
  playing_ = emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::EmitOne(const Mat4& toSim, const Mat4& emitter) {
  if (int(particles_.size()) >= settings.maxParticles) return;
  auto unit = [this] {
    float z = Random01() * 2.0f - 1.0f;
    float a = Random01() * 2.0f * kPi;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vec3(r * std::cos(a), r * std::sin(a), z);
  };
  Vec3 pos{0.0f}, dir{0.0f, 0.0f, 1.0f};
  switch (settings.shape) {
    case EmitterShape::Point:
      dir = unit();
      break;
    case EmitterShape::Sphere:
    case EmitterShape::Hemisphere:
      dir = unit();
      if (settings.shape == EmitterShape::Hemisphere) dir.y = std::abs(dir.y);
      // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius, which
      // encloses an eighth of the sphere.
      pos = dir * settings.radius * std::cbrt(Random01());
      break;
    case EmitterShape::Cone: {
      float a = Random01() * 2.0f * kPi;
      float r = settings.radius * std::sqrt(Random01());
      pos = Vec3(r * std::cos(a), r * std::sin(a), 0.0f);
      float half = glm::clamp(settings.coneAngle, 0.0f, 180.0f) * kDegToRad;
      // Drawing the cosine evenly, rather than the angle, keeps directions from crowding around
      // the axis.
      float cosTheta = 1.0f - Random01() * (1.0f - std::cos(half));
      float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
      float phi = Random01() * 2.0f * kPi;
      dir = Vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
      break;
    }
    case EmitterShape::Box:
      pos = (Vec3(Random01(), Random01(), Random01()) - 0.5f) * settings.boxSize;
      break;
  }
  Particle p;
  p.lifetime = std::max(Between(settings.startLifetime), 1e-3f);
  p.size = Between(settings.startSize);
  float speed = Between(settings.startSpeed);
  Vec3 worldPos = Vec3(emitter * Vec4(pos, 1.0f));
  Vec3 worldDir = glm::normalize(GetTransform().Rotation() * dir);
  p.position = Vec3(toSim * Vec4(worldPos, 1.0f));
  // The zero w leaves the translation out, as a velocity has no position.
  p.velocity = Vec3(toSim * Vec4(worldDir * speed, 0.0f));
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  if (particles_.capacity() < size_t(std::max(settings.maxParticles, 0)))
    particles_.reserve(size_t(settings.maxParticles));
  const Mat4& emitter = GetTransform().LocalToWorld();
  Mat4 toSim = settings.worldSpace ? Mat4(1.0f) : glm::inverse(emitter);
  for (int i = 0; i < count; ++i) EmitOne(toSim, emitter);
}

void ParticleSystem::EmitRange(float from, float to, const Mat4& toSim, const Mat4& emitter) {
  rateCarry_ += std::max(settings.rateOverTime, 0.0f) * (to - from);
  // Whole particles leave now and the fraction waits: at 10 per second and steps of 0.04 s the
  // carry goes 0.4, 0.8, 1.2, so the third step emits one and keeps 0.2.
  int n = int(rateCarry_);
  rateCarry_ -= float(n);
  // The range is half-open: a burst exactly at `to` is left for the range that starts there.
  for (const ParticleBurst& b : settings.bursts)
    if (b.time >= from && b.time < to) n += std::max(b.count, 0);
  for (int i = 0; i < n; ++i) EmitOne(toSim, emitter);
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0.0f)) return;
  const Mat4& emitter = GetTransform().LocalToWorld();
  Mat4 toSim = settings.worldSpace ? Mat4(1.0f) : glm::inverse(emitter);
  Vec3 gravity = Vec3(toSim * Vec4(0.0f, -kGravity * settings.gravity, 0.0f, 0.0f));
  // Clamped so that a large drag or a long step stops a particle instead of reversing it.
  float keep = std::max(0.0f, 1.0f - settings.drag * dt);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one still gets its update;
      // the order of particles is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = p.velocity * keep + gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  if (emitting_) {
    float t0 = time_, t1 = time_ + dt;
    time_ = t1;
    // Time before zero is the start delay: a step from -0.1 to 0.1 emits for 0 to 0.1 only.
    float from = std::max(t0, 0.0f);
    float duration = std::max(settings.duration, 1e-3f);
    if (t1 > 0.0f) {
      if (settings.looping) {
        // Split the step at cycle ends so every burst of every cycle fires once.
        for (int guard = 0; from < t1 && guard < 64; ++guard) {
          float cycleStart = std::floor(from / duration) * duration;
          // With a duration of 1, a step from 0.9 to 1.2 becomes 0.9 to 1.0 of one cycle and 0 to
          // 0.2 of the next.
          float end = std::min(t1, cycleStart + duration);
          EmitRange(from - cycleStart, end - cycleStart, toSim, emitter);
          from = end;
        }
      } else {
        if (from < duration) EmitRange(from, std::min(t1, duration), toSim, emitter);
        if (t1 >= duration) emitting_ = false;
      }
    }
  } else if (playing_) {
    time_ += dt;
  }
  // A one-shot system ends here, once its last particle has died; a looping one keeps emitting_
  // set until Stop.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
  if (Renderer* r = GetEngine().Service<Renderer>()) r->Add(this);
  if (settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop(true);
  if (slot_.renderer) slot_.renderer->Remove(this);
}

}  // namespace sr
