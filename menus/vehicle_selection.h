#pragma once
// The vehicle page of the menu: browse the vehicles as models dropping onto the display stand
// or pick one from the thumbnails, see its price and performance bars, buy it with coins, watch
// a rewarded video for coins, and go on to the mode page with the vehicle recorded.

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Image;
class Object;
class Text;
class UiAnimation;
struct Sprite;
enum class ShowResult;

class VehicleSelection : public Behaviour {
 public:
  /// Height (local y, metres) from which an arriving model drops onto the stand.
  static constexpr float kDropHeight = 15.68f;
  /// Coins a finished rewarded video pays.
  static constexpr int kVideoCoins = 300;
  /// Per-frame share of the way the performance bars move toward the shown vehicle's values.
  static constexpr float kBarApproach = 0.05f;

  /// Shown for owned vehicles.
  Object* selectButton = nullptr;
  /// Shown for vehicles not owned.
  Object* buyButton = nullptr;
  /// Main page, the target of Back().
  Object* mainPanel = nullptr;
  /// Mode page, the target of Continue().
  Object* modeSelectionPanel = nullptr;
  /// Shown when the balance is below the price.
  Object* notEnoughCashPanel = nullptr;
  /// Free coins panel.
  Object* storePanel = nullptr;
  /// The models on the stand by vehicle index; each carries a rigid body.
  std::vector<Object*> vehicles;
  /// Large picture of the picked vehicle.
  Image* vehicleImage = nullptr;
  /// Picture per vehicle index.
  std::vector<std::shared_ptr<const Sprite>> vehicleSprites;
  /// Performance bars (fill amount 0..1).
  Image* raceFillBar = nullptr;
  Image* brakeFillBar = nullptr;
  Image* handlingFillBar = nullptr;
  /// "Buy: <price>".
  Text* priceText = nullptr;
  /// Coin balance.
  Text* coinsText = nullptr;
  /// Browse-forward and browse-back buttons.
  Object* next = nullptr;
  Object* perivous = nullptr;
  /// Animation of the picture area, restarted on each thumbnail pick.
  UiAnimation* vehicleAnimator = nullptr;
  /// Highlight per vehicle index on the picked thumbnail.
  std::vector<Object*> vehiclesChidImages;
  /// The display-stand camera; carries a SelectionCamMovemoment.
  Object* camer = nullptr;
  /// Index of the vehicle on show.
  int currentVehicle = 0;
  /// Coin balance used by buying.
  int coins = 0;
  /// Ownership per vehicle index; one entry per element of `prices`.
  std::vector<bool> vehiclesUnlocked;
  /// Price in coins per vehicle index.
  std::vector<int> prices;
  /// Bar values per vehicle index, 0..1.
  std::vector<float> race;
  std::vector<float> brake;
  std::vector<float> handling;
  /// Pending rewarded-video prize; 1 = 300 coins.
  int currentReward = 0;

  /// Browse buttons: the next / previous model drops onto the stand.
  void Next();
  void Previous();
  /// Thumbnail i: picks vehicle i (the stand keeps its model).
  void SelectVehicle(int i);
  /// Buys the vehicle on show with coins, or shows the not-enough-cash panel.
  void BuyVehicle();
  /// Watches a rewarded video for 300 coins.
  void BuyCoinPack1();
  void CloseNotEnoughCashPanel();
  void OpenStore();
  /// Records the vehicle on show and goes to the mode page.
  void Continue();
  /// Returns to the main page.
  void Back();

  /// Rewarded-video request: the video network first, then AppLovin, else nothing.
  void ShowRewardedAd();
  /// The video network's report on the shown video.
  void HandleShowResult(ShowResult result);
  /// Pays the pending rewarded-video prize.
  void RewardUser();

  void OnCreate() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool Owned(int index) const;
  int PriceOf(int index) const;
  void ShowBuyOrSelect();
  void ShowCoins();
  void Leave(Object* model) const;
  void Arrive(Object* model, bool lift) const;
};

}  // namespace sr
