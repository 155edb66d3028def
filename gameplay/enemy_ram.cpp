/*
 * Sums the speeds of the player's hits up to a limit, then has the enemyhealth on the same object
 * carry out the wreck and, after a delay, the win.
 */
#include "gameplay/enemy_ram.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"
#include "gameplay/enemyhealth.h"

namespace sr {

void EnemyRam::OnCollisionEnter(const Collision& collision) {
  if (wrecked) return;
  const Object& other = collision.GetObject();
  // The player's body may be a child of the tagged vehicle object.
  const bool player =
      other.CompareTag(kPlayerTag) || (other.Parent() && other.Parent()->CompareTag(kPlayerTag));
  if (!player) return;
  const float speed = glm::length(collision.relativeVelocity);
  if (speed < minimumHit) return;
  damage += speed;
  // With the defaults, hits of 10, 2 and 14 m/s count as 10 + 14 = 24, which wrecks.
  if (damage < health) return;
  wrecked = true;
  // From here `health` is the component, hiding the limit tested above.
  auto* health = GetObject().GetComponent<enemyhealth>();
  if (!health) {
    Log::Error("EnemyRam on \"{}\": no enemyhealth to wreck", GetObject().Path());
    return;
  }
  health->Dead();
  if (wins) Invoke(&EnemyRam::Win, kWinDelay, "Win");
}

void EnemyRam::Win() {
  if (auto* health = GetObject().GetComponent<enemyhealth>()) health->win();
}

}  // namespace sr
