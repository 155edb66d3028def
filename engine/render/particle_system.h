#pragma once
// A CPU particle emitter: coin sparkles, nitro flames, explosions, fire, water splashes.
// Particles start from a shape around the object, move with gravity and drag, and fade and
// grow from their start to their end colour and size over their life; the renderer draws them
// as camera-facing quads. Looping systems emit until stopped; one-shot ones run `duration`
// seconds. Bursts emit a count at a time into each cycle. The same seed gives the same
// particles every Play(), so runs are deterministic.
//
// Playing follows activation: with playOnAwake a system plays when its object becomes active
// and is cleared when it is deactivated. Simulate() runs on scaled time (a paused game
// freezes its effects); the renderer calls it each frame.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/render_slot.h"

namespace sr {

struct ParticleBurst {
  /// Seconds into each cycle.
  float time = 0.0f;
  int count = 10;
};

enum class EmitterShape {
  Point,
  Sphere,      // anywhere inside `radius`, moving outwards
  Hemisphere,  // the upper (+y) half of Sphere
  Cone,        // from a disc of `radius`, within `coneAngle` of +z
  Box,         // anywhere inside `boxSize`, moving along +z
};

struct ParticleSettings {
  /// Seconds per cycle.
  float duration = 1.0f;
  bool looping = true;
  bool playOnAwake = true;
  /// Seconds after Play() before anything is emitted.
  float startDelay = 0.0f;
  /// Each particle picks uniformly between x and y: life in seconds, speed in m/s, size in
  /// metres.
  Vec2 startLifetime{1.0f, 1.0f};
  Vec2 startSpeed{2.0f, 2.0f};
  Vec2 startSize{0.3f, 0.3f};
  Vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
  /// Colour at the end of life (times the material's colour).
  Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  /// Size at the end of life, as a multiple of the start size.
  float endSize = 1.0f;
  /// Multiple of 9.81 m/s^2 downwards (negative rises, like flames).
  float gravity = 0.0f;
  /// Fraction of speed lost per second.
  float drag = 0.0f;
  /// Particles per second while playing.
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  EmitterShape shape = EmitterShape::Cone;
  float radius = 0.1f;
  /// Cone: half angle in degrees.
  float coneAngle = 25.0f;
  Vec3 boxSize{1.0f};
  /// Live particles at most; the pool is made at the first Play().
  int maxParticles = 256;
  /// Particles stay where they were emitted (true) or move with the object (false).
  bool worldSpace = true;
  uint32_t seed = 1;
  /// Null: the renderer's default (soft additive dot).
  MaterialPtr material;
};

struct Particle {
  Vec3 position{0.0f};  // world space, or the object's space when not worldSpace
  Vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 0.3f;

  float NormalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings settings) : settings(std::move(settings)) {}
  ~ParticleSystem() override;

  ParticleSettings settings;

  /// Starts from the beginning (clears live particles, reseeds).
  void Play();
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  /// Removes every live particle.
  void Clear();
  /// Emits `count` particles now, playing or not.
  void Emit(int count);
  /// Between Play() and Stop(), or until a one-shot system's duration is over and its last
  /// particle has died.
  bool IsPlaying() const { return playing_; }
  /// Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return int(particles_.size()); }
  std::span<const Particle> Particles() const { return particles_; }
  /// Seconds since Play() (negative during the start delay).
  float Time() const { return time_; }

  /// Moves the system on by `dt` seconds: emits, moves, ages and removes particles.
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  void EmitOne(const Mat4& toSim, const Mat4& emitter);
  void EmitRange(float from, float to, const Mat4& toSim, const Mat4& emitter);
  float Random01();
  float Between(Vec2 range) { return range.x + (range.y - range.x) * Random01(); }

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0.0f;
  float rateCarry_ = 0.0f;
  uint32_t rng_ = 1;
  RenderSlot slot_;
};

}  // namespace sr
