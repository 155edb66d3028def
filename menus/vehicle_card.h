#pragma once
// On the vehicle page: keeps the info card and the thumbnails on the vehicle on show (the
// page's current vehicle) however it was reached, browse buttons included: its name, its
// picture with a pop, and the highlight on its thumbnail. Touches them only when the vehicle
// changes.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Text;
class VehicleSelection;

class MenuVehicleCard : public Behaviour {
 public:
  /// The page whose current vehicle is shown; its picture, sprites, highlights and animator
  /// are the ones updated.
  VehicleSelection* page = nullptr;
  /// Where the name goes.
  Text* nameText = nullptr;
  /// Name per vehicle index; an index without one shows no name.
  std::vector<std::string> names;

  /// After the frame's button handlers, so a pick shows in the same frame.
  void LateUpdate() override;
  void OnEnable() override;

 private:
  void Show(int index);
  int shown_ = -1;
};

}  // namespace sr
