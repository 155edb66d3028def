// Scene 1: the menu. The display stand with the vehicles in 3D behind one canvas of pages:
// main page, vehicle page, mode page, level page, and the dialogs over them. Object paths are
// listed in scenes/menu/scene_parts.h.

#include "content/menu_content.h"
#include "crosspromo/cross_promo_settings.h"
#include "crosspromo/promo_reveal.h"
#include "crosspromo/self_cross_promotion_handler.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/menu_settings.h"
#include "menus/music_player.h"
#include "menus/vehicle_selection.h"
#include "platform/app_paths.h"
#include "platform/daily_reward.h"
#include "platform/developer_options.h"
#include "scenes/game_scenes.h"
#include "scenes/menu/scene_parts.h"
#include "scenes/menu/stand.h"
#include "scenes/menu_widgets.h"

namespace sr {
namespace {

// The cross-promotion handler and its window on the main page; without a data folder the
// handler does nothing and the window stays hidden.
void BuildCrossPromo(Scene& scene, const AppPaths* paths, Object& mainPanel) {
  Object& o = scene.CreateObject("CrossPromo");
  auto& handler = o.AddComponent<SelfCrossPromotionHandler>();
  Object* window = mainPanel.Find("PromoWindow");
  handler.PromoWindow = window;
  handler.PromoImage = window->Find("Icon")->GetComponent<Image>();
  handler.OkBtn = window->Find("Icon")->GetComponent<Button>();
  handler.PlayBtn = window->Find("Play")->GetComponent<Button>();
  if (paths) {
    handler.ApplySettings(CrossPromoSettings::Load(paths->Asset(CrossPromoSettings::kFile)));
    handler.dataFolder = paths->dataFolder;
  }
  MenuPromoReveal& reveal = o.AddComponent<MenuPromoReveal>();
  reveal.handler = &handler;
  reveal.window = window;
}

// Who shows and hides whom: every page's targets, set once all pages exist.
void WirePages(MenuSceneParts& p) {
  MainMenu& menu = *p.menu;
  menu.mainPanel = p.mainPanel;
  menu.vehicleSelectionPanel = p.vehiclePanel;
  menu.modePanel = p.modePanel;
  menu.Levelselection = p.levelPanel;
  menu.settingsPanel = p.settingsPanel;
  menu.storePanel = p.storePanel;
  menu.dailyrewardp = p.dailyRewardPanel;
  menu.privacypolicy = p.privacyPanel;
  menu.adspanel = p.adsPanel;
  menu.Loading = p.loadingPanel;

  VehicleSelection& vs = *p.vehicleSelection;
  vs.mainPanel = p.mainPanel;
  vs.modeSelectionPanel = p.modePanel;
  vs.storePanel = p.storePanel;

  LevelSelection& levels = *p.levelPanel->GetComponent<LevelSelection>();
  levels.vehicleSelectionPanel = p.vehiclePanel;
  levels.loadingPanel = p.loadingPanel;

  Object* page = p.achievementsPanel;
  p.awardsButton->onClick.AddListener([page] { page->SetActive(true); });
}

}  // namespace

void BuildMenuScene(Scene& scene) {
  Engine& engine = scene.GetEngine();
  const AppPaths* paths = engine.Service<AppPaths>();
  if (!paths) Log::Error("Menu scene: no AppPaths service; using built-in menu texts and links");
  const MenuContent content =
      paths ? MenuContent::Load(paths->Asset(MenuContent::kFile)) : MenuContent();
  const std::vector<VehicleSpec> vehicles =
      paths ? VehicleCatalog::Load(paths->Asset(VehicleCatalog::kFile)) : VehicleCatalog::BuiltIn();

  MenuSceneParts parts{scene, content, vehicles};
  MenuStand stand = BuildMenuStand(scene, vehicles);
  parts.standRoot = stand.root;
  parts.standCamera = stand.camera;
  parts.standVehicles = stand.vehicles;

  MainMenu& menu = scene.CreateObject("MainMenu").AddComponent<MainMenu>();
  if (paths) menu.links = MenuSettings::Load(paths->Asset(MenuSettings::kFile));
  parts.menu = &menu;
  scene.CreateObject("Music").AddComponent<MusicPlayer>();

  parts.canvas = &MakeCanvas(scene);
  BuildMenuMainPage(parts);
  BuildMenuVehiclePage(parts);
  BuildMenuModePage(parts);
  BuildMenuLevelPage(parts);
  // Over the pages, under the dialogs that cover them (a later sibling draws and takes taps
  // over an earlier one).
  if (DeveloperOptions::Of(engine)) BuildMenuDeveloperTools(parts);
  BuildMenuAchievementsPanel(parts);
  BuildMenuSettingsPanel(parts);
  BuildMenuStorePanel(parts);

  DailyReward& daily = scene.CreateObject("DailyReward").AddComponent<DailyReward>();
  std::vector<std::string> prizes(content.dailyPrizes.begin(), content.dailyPrizes.end());
  parts.dailyRewardPanel = &daily.BuildPanel(*parts.canvas, prizes);
  DressMenuDailyRewardPanel(parts);

  BuildMenuPrivacyNotice(parts);
  BuildMenuLoadingPanels(parts);
  WirePages(parts);
  BuildCrossPromo(scene, paths, *parts.mainPanel);
}

}  // namespace sr
