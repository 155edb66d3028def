#pragma once
// Controller of the menu scene: switches its pages, shows the coin balance, asks once for the
// privacy policy, opens the store, studio and privacy addresses, records the game mode and
// starts the gameplay scene for the modes without a level choice, and pays the daily prizes.

#include <string>

#include "engine/core/behaviour.h"
#include "menus/menu_settings.h"

namespace sr {

class Button;
class Object;
class SavedState;
class Text;

class MainMenu : public Behaviour {
 public:
  /// Build index of the gameplay scene.
  static constexpr int kGameplayScene = 2;
  /// Career level index that the day-7 prize opens.
  static constexpr int kDay7Levels = 24;

  /// Privacy-policy notice with its accept button.
  Object* privacypolicy = nullptr;
  /// The daily-reward component's panel.
  Object* dailyrewardp = nullptr;
  Object* mainPanel = nullptr;
  Object* vehicleSelectionPanel = nullptr;
  Object* Levelselection = nullptr;
  /// Loading screen while the gameplay scene loads.
  Object* Loading = nullptr;
  /// Advertisement panel shown while the gameplay scene loads in modes 1 and 2.
  Object* adspanel = nullptr;
  Object* modePanel = nullptr;
  Object* settingsPanel = nullptr;
  /// Free coins panel.
  Object* storePanel = nullptr;
  /// The three places that show the coin balance.
  Text* coinsText = nullptr;
  Text* coinsText1 = nullptr;
  Text* coinstext1 = nullptr;
  /// Coin balance as last read or written.
  int coins = 0;
  /// Mode button of the coins mode (mode 2); its first child is the lock icon.
  Button* coinsMode = nullptr;
  /// Store, studio and privacy addresses (settings data, assets/settings/menu.json).
  MenuSettings links;

  void Play();
  void OpenBikesPanel();
  void BackFromMenu();
  void BackFromMode();
  /// Stores the mode (0 career, 1, 2 coins mode) and goes on: the level page for 0, the
  /// gameplay scene for 1 and 2.
  void SelectMode(int i);
  void OpenStore();
  void OpenSettings();
  void CloseSettings();
  /// Opens this app's store page.
  void RateUs();
  /// Opens the studio's developer page in the store.
  void MoreGame();
  /// Opens the privacy-policy page.
  void privacypolicybtn();
  /// Accepts the privacy policy for good and hides the notice.
  void privacypolicyaccept();
  /// Shows the daily-reward panel.
  void dailyreward();
  /// Quits the application.
  void EXIT();
  /// Pays the prize of day 1..7 of the daily reward; other days pay nothing.
  void OnDailyPrizeClaimed(int day);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void ShowCoins(Text* text) const;
  void UnlockCoinsMode(bool unlocked) const;
  void OpenAddress(const std::string& address) const;
  void LoadGameplay();
  void PayDailyPrize(const SavedState& saved, int day);

  int prizeListener_ = 0;
};

}  // namespace sr
