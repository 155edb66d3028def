#pragma once
// What the player's vehicle meets, on each player vehicle: coin rings and balls that pay at
// once ("Coins" is written on each pickup), hurdles that lose the level, breakable walls that
// collapse, the helicopter the chase camera turns to, and the finish line that wins the level
// (completion 5 s later). "Ring", "Ring1" and ball pickups share a 1.75 s lock; hurdle hits
// have their own 1.5 s lock.

#include <random>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Object;
class ParticleSystem;
class Text;

class moneyadd : public Behaviour {
 public:
  // Tags of what the vehicle meets.
  static constexpr std::string_view kRingTag = "Ring";
  static constexpr std::string_view kRing1Tag = "Ring1";
  static constexpr std::string_view kHurdleTag = "Hardle";
  static constexpr std::string_view kBigRingTag = "BigRing";
  static constexpr std::string_view kWallTag = "wall";
  static constexpr std::string_view kFinishTag = "FinishLine";
  static constexpr std::string_view kBallTag = "Ball";
  static constexpr std::string_view kHelicopterTag = "Helicopter";

  /// Coins each pickup pays.
  static constexpr int kRingCoins = 50;
  static constexpr int kRing1Coins = 25;
  static constexpr int kBigRingCoins = 100;
  static constexpr int kBallCoins = 10;
  /// Seconds until `wait()` releases the pickup lock, and `ok()` the hurdle lock.
  static constexpr float kPickupLock = 1.75f;
  static constexpr float kHurdleLock = 1.5f;
  /// Seconds between the finish line and the completion.
  static constexpr float kWinDelay = 5.0f;
  /// Relative speed (m/s) from which a ball hit counts, and the upward force per m/s (N).
  static constexpr float kBallMinSpeed = 15.0f;
  static constexpr float kBallLiftPerSpeed = 23.0f;
  /// Chase camera set-up for the helicopter (metres), and the helicopter's body (kg, 1/s).
  static constexpr float kHelicopterDistance = 20.0f;
  static constexpr float kHelicopterHeight = 5.8f;
  static constexpr float kHelicopterMass = 50.0f;
  static constexpr float kHelicopterDrag = 3.0f;

  /// Carries the chase camera (the bike camera kit's camera: target, distance, height).
  Object* rcc = nullptr;
  /// HUD coin balance, redrawn on each paid pickup.
  Text* coins = nullptr;
  /// Not used by the code.
  ParticleSystem* psNitro = nullptr;
  /// Carries the pickup sound source.
  Object* sound = nullptr;
  /// Carries the hurdle-hit sound source.
  Object* sound1 = nullptr;
  /// Pickup effects: 0 "Ring1" and ball, 1 hidden by `wait()`, 2 and 3 "Ring", 4 and 5
  /// "BigRing".
  std::vector<Object*> particl;
  /// Not used by the code.
  std::vector<Object*> heart;
  /// "Ring", "Ring1" and ball pickups are locked until the next `wait()`.
  bool oncetime = false;
  /// Hurdle hits are locked until the next `ok()`.
  bool checkforlives = false;
  /// Praise texts; a big ring shows one of the four, chosen at random.
  std::vector<Object*> randomtextp;
  /// Not used by the code.
  float slowdownfactor = 0.05f;
  float slowdownLength = 2.0f;

  /// Rings, hurdles, walls and the finish line met by the vehicle's volumes.
  void OnTriggerEnter(Collider& other) override;
  /// Balls and the helicopter hit by the vehicle.
  void OnCollisionEnter(const Collision& collision) override;

  /// Releases the hurdle lock.
  void ok();
  /// Releases the pickup lock and hides `particl[1]`.
  void wait();
  /// Completes the level (scheduled by the finish line).
  void win();

 private:
  void Pickup(Object& ring, int coinsAdded);
  void Pay(int coinsAdded);
  void HitHurdle();
  static void Collapse(Object& touchedWall);
  void HitBall(const Collision& collision, float speed);
  void FollowHelicopter(Object& helicopter, const Collision& collision);

  std::minstd_rand random_{17};
};

}  // namespace sr
