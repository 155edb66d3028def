/*
 * Compares the page's current vehicle with the last one drawn, after the updates of each frame,
 * and redraws when they differ. Enabling redraws at once, without restarting the picture
 * animation.
 */
#include "menus/vehicle_card.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animation.h"
#include "menus/vehicle_selection.h"

namespace sr {

void MenuVehicleCard::OnEnable() {
  if (page) Show(page->currentVehicle);
}

void MenuVehicleCard::LateUpdate() {
  if (!page || page->currentVehicle == shown_) return;
  Show(page->currentVehicle);
  if (page->vehicleAnimator) page->vehicleAnimator->Restart();
}

void MenuVehicleCard::Show(int index) {
  shown_ = index;
  auto valid = [index](const auto& list) { return index >= 0 && index < int(list.size()); };
  if (nameText) nameText->SetText(valid(names) ? names[size_t(index)] : std::string());
  if (!page) return;
  // An index without a sprite keeps the previous picture, unlike the name, which is blanked.
  if (page->vehicleImage && valid(page->vehicleSprites))
    page->vehicleImage->sprite = page->vehicleSprites[size_t(index)];
  for (size_t i = 0; i < page->vehiclesChidImages.size(); ++i)
    if (Object* highlight = page->vehiclesChidImages[i]) highlight->SetActive(int(i) == index);
}

}  // namespace sr
