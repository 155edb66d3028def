/*
 * Assembles a canvas holding a backdrop page and a centred text, and puts the self-removing
 * component on the canvas root, so that the page and text go with it.
 */
#include "ads/ad_loading_panel.h"

#include "ads/destroy_ads_load_pannel.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_style.h"

namespace sr {

Object* BuildAdLoadingPanel(Scene& scene) {
  Scene::BuildScope build(scene);
  Object& canvas = MakeCanvas(scene, "AdLoadingPannel", kAdLoadingPanelSortOrder);
  Object& page = MakePanel(canvas, "Panel", Layout::Fill(), UiPalette::kBackdrop, 0.0f);
  MakeText(page, "Text", "Loading...", Layout::Centered({600, 80}), UiFont::kHeading);
  canvas.AddComponent<DestroyAdsLoadPannel>();
  return &canvas;
}

}  // namespace sr
