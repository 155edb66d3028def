#pragma once
// An interstitial placement: each time its object is enabled it checks that the device is
// really online, decides from the saved and process-wide counters whether an ad is due, and
// asks the networks for a ready interstitial in a fixed order for its location; at the end of
// a level the order is the remote-configurable priority chain of AdsIds_QX. A loading panel
// covers the screen while it waits.

#include <functional>

#include "ads/ad_location.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace sr {

class Scene;
struct InternetPing;

class AdsCaller_QX : public Behaviour {
 public:
  /// Builds one loading panel in the given scene and returns its root (scene data: the
  /// template; ads/ad_loading_panel.h has the game's).
  using PanelTemplate = std::function<Object*(Scene&)>;

  // Scene data.
  PanelTemplate AdLoadingPannel;
  AdLocation adLocation = AdLocation::MainMenu;

  /// Step of the priority chain, 0..4.
  int count = 0;
  /// Which placement ran last: the chain's Chartboost step asks at "GameLoopEnd" when
  /// isGameLoopEnd, else at "Static" when isStatic.
  bool isMainMenuEnd = false;
  bool isMainMenuStart = false;
  bool isGameLoopEnd = false;
  bool isStatic = false;
  /// The loading panel while it is shown.
  ObjectRef AdloadP;

  /// Loading panel and internet check.
  void OnEnable() override;
  /// Internet-check call back: online runs AdsCall, offline removes the loading panel.
  void InternetResponce(bool resp, const InternetPing& p);
  /// The placement decision.
  void AdsCall();
  /// Chartboost at "MainMenuEnd" (with promotion), else AdMob.
  void ShowMainMenuAd();
  /// Chartboost at "Static" (with promotion), else AdMob.
  void ShowSelectionAd();
  /// The video network, else AppLovin, else AdMob; never Chartboost.
  void ShowPauseAd();
  /// One step of the priority chain: the network of slot `count`.
  void AdSequence();
  /// Runs the chain step of network number `adnum`.
  void AdCallMnager(int adnum);
  /// Chain steps: show the network's ready interstitial and reset `count`, else fall back
  /// to the next slot (AppLovin is also asked to preload one).
  void ChartBoostInterstitalGameLoopEnd();
  void ChartBoostInterstitalStatic();
  void AdmobInterstitail();
  void VideoInterstitail();
  void ApplovinInterstial();
  /// Fixed game-end order without the chain (bound to a control where used).
  void ShowGameEndAd();

 private:
  void RemoveLoadingPanel();
  // A chain step found no ad: the next slot, until the fourth.
  void FallBack();
  void SetFlags(bool mainMenuEnd, bool gameLoopEnd, bool staticFlag);
  // Chartboost at `location`, then AdMob (main menu and selection).
  void ChartboostThenAdMob(const char* location);
};

}  // namespace sr
