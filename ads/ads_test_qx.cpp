/*
 * Turns button presses into panel switches or a scene load. Each switch sets both panels, so the
 * result does not depend on which was showing; unassigned panels are skipped.
 */
#include "ads/ads_test_qx.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace sr {
namespace {

void SetActive(Object* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void AdsTest_QX::BtnMainMenu() {
  SetActive(MainMenuPannel, true);
  SetActive(selectionPannel, false);
}

void AdsTest_QX::BtnSelection() {
  SetActive(MainMenuPannel, false);
  SetActive(selectionPannel, true);
}

void AdsTest_QX::BtnGamePlay() {
  GetEngine().Scenes().LoadScene(std::string_view(kGamePlayScene));
}

}  // namespace sr
