#pragma once
// The pieces of the menu scene's builder (scenes/menu/menu_scene.cpp), one builder per page, and
// what they share while the scene is being built. Only the menu scene's files use this.
//
// Object paths (scenarios press and read these):
//   Canvas/MainPanel            main page: Play, Settings, Achievements (badge "Badge"), Daily,
//                               FreeCoins, RateUs, MoreGames, Privacy, Exit, AddCoins,
//                               Coins (text), PromoWindow (Icon, Play), AdPlacement
//   Canvas/VehiclePanel         vehicle page: Back, Next, Previous, Select, Buy (label
//                               "Buy/Text"), WatchVideo, AddCoins, Coins, Info/Name,
//                               Info/Picture, Info/Speed|Braking|Handling (bars), Thumbnails/
//                               Vehicle0..9 (highlight "Highlight"), NotEnoughCash (Card/
//                               GetCoins, Card/Ok), AdPlacement
//   Canvas/ModePanel            mode page: Career, Mode1, CoinsMode (lock "Lock"), Back, Home,
//                               Coins
//   Canvas/LevelPanel           level page: Level0..Level24 (lock "Lock", "Damaged" mark),
//                               Back, Coins, DamagedNotice (Card/Title, Card/Message, Card/Ok)
//   Canvas/AchievementsPanel    Card/Achievement0..6 (Claim, Claimed, Tick), Card/Close
//   Canvas/SettingsPanel        Card/Quality (Left, Right, Low, Medium, High), Card/Sound (On,
//                               Off), Card/Music (On, Off), Card/Assist (On, Off), Card/Close
//   Canvas/StorePanel           free coins: Card/Coins, Card/Pack1..3 (Watch, Progress),
//                               Card/Close
//   Canvas/DailyRewardPanel     the daily-reward component's panel: Card/Claim, Card/Close,
//                               Card/Days/Day1..7
//   Canvas/Privacy              Card/Accept, Card/Read
//   AdsPanel                    placement shown while modes 1 and 2 load (a root: it
//                               outlives the menu)
//   Canvas/Loading              loading screen while the gameplay scene loads
//   Stand, Stand/Vehicles/Vehicle0..9, Main Camera, MainMenu, DailyReward, CrossPromo, Music

#include <vector>

#include "content/menu_content.h"
#include "content/vehicle_catalog.h"

namespace sr {

class AchievementsManager;
class Button;
class LevelSelection;
class MainMenu;
class Object;
class Scene;
class Settings;
class VehicleSelection;

/// What the page builders share: content, the stand and the pages made so far.
struct MenuSceneParts {
  MenuSceneParts(Scene& s, const MenuContent& c, const std::vector<VehicleSpec>& v)
      : scene(s), content(c), vehicles(v) {}

  Scene& scene;
  const MenuContent& content;
  const std::vector<VehicleSpec>& vehicles;

  Object* canvas = nullptr;
  MainMenu* menu = nullptr;

  // The stand (stand.h).
  Object* standRoot = nullptr;
  Object* standCamera = nullptr;
  std::vector<Object*> standVehicles;

  // Pages, in drawing order.
  Object* mainPanel = nullptr;
  Object* vehiclePanel = nullptr;
  Object* modePanel = nullptr;
  Object* levelPanel = nullptr;
  Object* achievementsPanel = nullptr;
  Object* settingsPanel = nullptr;
  Object* storePanel = nullptr;
  Object* dailyRewardPanel = nullptr;
  Object* privacyPanel = nullptr;
  Object* adsPanel = nullptr;
  Object* loadingPanel = nullptr;

  /// The main page's achievements button; opens the achievements page.
  Button* awardsButton = nullptr;
  VehicleSelection* vehicleSelection = nullptr;
  AchievementsManager* achievementsManager = nullptr;
};

// Each builder adds its page under parts.canvas and records it in `parts`; the wiring between
// pages (MainMenu's fields, back and continue targets) is done by BuildMenuScene once all
// exist.
void BuildMenuMainPage(MenuSceneParts& parts);
void BuildMenuPrivacyNotice(MenuSceneParts& parts);
void BuildMenuVehiclePage(MenuSceneParts& parts);
void BuildMenuModePage(MenuSceneParts& parts);
void BuildMenuLevelPage(MenuSceneParts& parts);
void BuildMenuAchievementsPanel(MenuSceneParts& parts);
void BuildMenuSettingsPanel(MenuSceneParts& parts);
void BuildMenuStorePanel(MenuSceneParts& parts);
/// Gives the daily-reward component's panel (parts.dailyRewardPanel) the house look: its
/// parts move onto a card "Card".
void DressMenuDailyRewardPanel(MenuSceneParts& parts);
void BuildMenuLoadingPanels(MenuSceneParts& parts);
/// With the developer setting: the frame-rate overlay, the developer panel, the ad test
/// screen (see scenes/menu/developer_tools.cpp).
void BuildMenuDeveloperTools(MenuSceneParts& parts);

}  // namespace sr
