/*
 * Turns what the player's vehicle touches into coins, effects and the win or loss of the level.
 * The two physics callbacks sort contacts by tag and pass the longer reactions to helpers. The
 * flags oncetime and checkforlives hold off repeats until a delayed wait or ok clears them. The
 * outcome is shared through the level manager's win and gameover: once one is set, the contact
 * leading to the other is ignored.
 */
#include "gameplay/moneyadd.h"

#include <glm/geometric.hpp>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "gameplay/game_manager.h"
#include "gameplay/level_links.h"
#include "gameplay/wall.h"
#include "platform/bike_camera.h"
#include "saved/saved_state.h"

namespace sr {

namespace {

BikeCamera* ChaseCamera(Object* rcc) {
  // An unset `rcc` gives null without a log line; an error is logged only when the object is there
  // but lacks the camera.
  BikeCamera* camera = rcc ? rcc->GetComponent<BikeCamera>() : nullptr;
  if (rcc && !camera) Log::Error("moneyadd: \"{}\" carries no bike chase camera", rcc->Path());
  return camera;
}

}  // namespace

using levellinks::At;
using levellinks::SetActive;
using levellinks::ShowEffect;

void moneyadd::OnTriggerEnter(Collider& other) {
  Object& touched = other.GetObject();
  GameManager* gm = GameManager::instance;
  if (touched.CompareTag(kRingTag)) {
    if (!oncetime) {
      oncetime = true;
      Pickup(touched, kRingCoins);
      ShowEffect(At(particl, 2));
      SetActive(At(particl, 3), true);
      Invoke(&moneyadd::wait, kPickupLock, "wait");
    }
  } else if (touched.CompareTag(kRing1Tag)) {
    // Respects the pickup lock but does not take it, so several of these rings in quick succession
    // each pay.
    if (!oncetime) {
      Pickup(touched, kRing1Coins);
      if (gm) ++gm->CollectCoins;
      ShowEffect(At(particl, 0));
    }
  } else if (touched.CompareTag(kHurdleTag)) {
    if (!checkforlives && gm && !gm->win) HitHurdle();
  } else if (touched.CompareTag(kBigRingTag)) {
    // Pays even while the pickup lock is held.
    Pickup(touched, kBigRingCoins);
    ShowEffect(At(particl, 5));
    SetActive(At(particl, 4), true);
    // The bounds are inclusive, hence size - 1; on an empty list that would wrap around to a huge
    // index.
    if (!randomtextp.empty()) {
      std::uniform_int_distribution<size_t> pick(0, randomtextp.size() - 1);
      SetActive(randomtextp[pick(random_)], true);
    }
    Invoke(&moneyadd::wait, kPickupLock, "wait");
  }

  if (touched.CompareTag(kWallTag)) {
    Collapse(touched);
  } else if (touched.CompareTag(kFinishTag) && gm && !gm->gameover) {
    // Set at once although completion comes later, so a hurdle met during the delay no longer
    // loses the level.
    gm->win = true;
    Invoke(&moneyadd::win, kWinDelay, "win");
  }
}

void moneyadd::OnCollisionEnter(const Collision& collision) {
  Object& touched = collision.GetObject();
  if (touched.CompareTag(kBallTag)) {
    const float speed = glm::length(collision.relativeVelocity);
    // Slower touches pay nothing and leave the lock free.
    if (!oncetime && speed >= kBallMinSpeed) HitBall(collision, speed);
  } else if (touched.CompareTag(kHelicopterTag)) {
    FollowHelicopter(touched, collision);
  }
}

void moneyadd::ok() {
  checkforlives = false;
}

void moneyadd::wait() {
  Log::Info("ok");
  oncetime = false;
  SetActive(At(particl, 1), false);
}

void moneyadd::win() {
  if (GameManager* gm = GameManager::instance) gm->MissionComplete();
}

void moneyadd::Pickup(Object& ring, int coinsAdded) {
  levellinks::PlaySound(sound);
  // Hiding the ring keeps it from being collected again. The sound plays from a separate carrier.
  ring.SetActive(false);
  Pay(coinsAdded);
}

void moneyadd::Pay(int coinsAdded) {
  // The balance returned after the payment is what the HUD shows; without a HUD text the coins are
  // still added.
  const int balance = SavedState::Of(*this).AddCoins(coinsAdded);
  if (coins) coins->SetText(std::to_string(balance));
}

void moneyadd::HitHurdle() {
  checkforlives = true;
  levellinks::PlaySound(sound1);
  // The camera stops following: the vehicle drives off alone.
  if (BikeCamera* camera = ChaseCamera(rcc)) camera->target = nullptr;
  // Used without a null check because OnTriggerEnter has already made sure the manager exists;
  // another caller would have to do the same.
  GameManager::instance->gameover = true;
  Invoke(&moneyadd::ok, kHurdleLock, "ok");
}

void moneyadd::Collapse(Object& touchedWall) {
  auto* pieces = touchedWall.GetComponent<wall>();
  if (!pieces) {
    Log::Error("moneyadd: \"{}\" is tagged \"wall\" but has no wall component", touchedWall.Path());
    return;
  }
  for (Object* piece : pieces->walls) {
    if (!piece) continue;
    auto* body = piece->GetComponent<Rigidbody>();
    if (!body) body = &piece->AddComponent<Rigidbody>();
    // Kinematic pieces ignore gravity and sleeping ones stay put, so both states are ended to let
    // the wall fall.
    body->SetKinematic(false);
    body->WakeUp();
  }
  if (auto* source = touchedWall.GetComponent<AudioSource>()) source->Play();
}

void moneyadd::HitBall(const Collision& collision, float speed) {
  oncetime = true;
  Rigidbody* ball = collision.rigidbody;
  // The push grows with the impact: 20 m/s gives 23 * 20 = 460 N upwards. A ball without a body
  // still pays.
  if (ball) ball->AddForce(kUp * (kBallLiftPerSpeed * speed));
  levellinks::PlaySound(sound);
  Pay(kBallCoins);
  SetActive(At(particl, 0), true);
  Invoke(&moneyadd::wait, kPickupLock, "wait");
}

void moneyadd::FollowHelicopter(Object& helicopter, const Collision& collision) {
  if (BikeCamera* camera = ChaseCamera(rcc)) {
    camera->target = helicopter;
    camera->distance = kHelicopterDistance;
    camera->height = kHelicopterHeight;
  }
  Rigidbody* body = collision.rigidbody;
  // Falls back to the helicopter's own body when the collision names none. Mass and drag change
  // even if no chase camera was found.
  if (!body) body = helicopter.GetComponent<Rigidbody>();
  if (!body) return;
  body->SetMass(kHelicopterMass);
  body->SetDrag(kHelicopterDrag);
}

}  // namespace sr
