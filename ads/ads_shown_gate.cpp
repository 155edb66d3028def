/*
 * Sets its children active or inactive on every enable, depending on whether saved AdsShow has
 * reached 1.
 */
#include "ads/ads_shown_gate.h"

#include "engine/core/object.h"
#include "saved/saved_keys.h"
#include "saved/saved_state.h"

namespace sr {

void AdsShownGate::OnEnable() {
  const bool shown = SavedState::Of(*this).GetInt(keys::kAdsShow, 0) >= 1;
  for (Object* child : GetObject().Children()) child->SetActive(shown);
}

}  // namespace sr
