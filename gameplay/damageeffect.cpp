/*
 * Tests the other object's tag against the panel list and stops at the first match, logging once
 * per collision.
 */
#include "gameplay/damageeffect.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"

namespace sr {

void damageeffect::OnCollisionEnter(const Collision& collision) {
  const Object& other = collision.GetObject();
  for (std::string_view tag : kPanelTags) {
    if (other.CompareTag(tag)) {
      Log::Info("1");
      return;
    }
  }
}

}  // namespace sr
