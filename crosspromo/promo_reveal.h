#pragma once
// Shows the promotion window on the main page once the cross-promotion handler has filled it
// (an app chosen), and never before: without a list (first start offline) there is nothing
// to promote and the window stays hidden.

#include "engine/core/behaviour.h"

namespace sr {

class Object;
class SelfCrossPromotionHandler;

class MenuPromoReveal : public Behaviour {
 public:
  /// The handler that fills the window.
  SelfCrossPromotionHandler* handler = nullptr;
  /// The window to show.
  Object* window = nullptr;

  /// Shows the window the frame after the handler chose an app, then switches itself off.
  void Update() override;
};

}  // namespace sr
