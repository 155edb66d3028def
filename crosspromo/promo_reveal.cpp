/*
 * Polls each frame until the handler's id is non-empty, then shows the window once.
 */
#include "crosspromo/promo_reveal.h"

#include "crosspromo/self_cross_promotion_handler.h"
#include "engine/core/object.h"

namespace sr {

void MenuPromoReveal::Update() {
  if (!handler || !window || handler->id.empty()) return;
  window->SetActive(true);
  SetEnabled(false);
}

}  // namespace sr
