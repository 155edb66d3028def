/*
 * Decides on each enable whether an interstitial placement is due, then tries the ad networks in
 * turn until one has an ad ready. OnEnable may put up the loading panel and starts an internet
 * check, whose answer reaches AdsCall through InternetResponce. AdsCall branches on adLocation:
 * menu, selection and pause use fixed orders, while game end runs a chain in which AdSequence,
 * AdCallMnager, a network step and FallBack call one another, with count as the shared position.
 * Saved AdsShow and the process-wide adsCount gate the placements, and the game-end branch updates
 * both.
 */
#include "ads/ads_caller_qx.h"

#include <exception>

#include "ads/ad_mob_qx.h"
#include "ads/ads_ids_qx.h"
#include "ads/global_volume.h"
#include "ads/lovin_qx.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/reachability.h"
#include "platform/ad_chartboost.h"
#include "platform/internet_check.h"
#include "platform/video_ads.h"
#include "saved/saved_state.h"

namespace sr {

void AdsCaller_QX::OnEnable() {
  int adsShow = SavedState::Of(*this).GetInt(keys::kAdsShow, 0);
  bool reachable = Reachability::IsReachable();
  // The adsCount test matches the main-menu branch of AdsCall: with adsCount 0 that placement
  // shows no ad, so no panel is put up for it either.
  if (adsShow >= 1 && (adLocation != AdLocation::MainMenu || AdsIds_QX::adsCount >= 1) &&
      reachable) {
    if (AdLoadingPannel)
      AdloadP = AdLoadingPannel(GetEngine().Scenes().Active());
    else
      Log::Error("AdsCaller_QX on {}: no loading panel template", GetObject().Path());
  }
  if (!reachable) return;
  InternetCheck* check = GetEngine().Service<InternetCheck>();
  if (!check) {
    Log::Error("AdsCaller_QX: no internet check service; no ad");
    return;
  }
  // The placement may be gone (scene change) by the time the check answers.
  Ref<AdsCaller_QX> self(this);
  check->CheckConnection([self](bool online, const InternetPing& ping) {
    if (AdsCaller_QX* caller = self.Get()) caller->InternetResponce(online, ping);
  });
}

void AdsCaller_QX::InternetResponce(bool resp, const InternetPing&) {
  if (resp)
    AdsCall();
  else
    RemoveLoadingPanel();
}

void AdsCaller_QX::SetFlags(bool mainMenuEnd, bool gameLoopEnd, bool staticFlag) {
  isMainMenuEnd = mainMenuEnd;
  isMainMenuStart = false;
  isGameLoopEnd = gameLoopEnd;
  isStatic = staticFlag;
}

void AdsCaller_QX::AdsCall() {
  SavedState saved = SavedState::Of(*this);
  int adsShow = saved.GetInt(keys::kAdsShow, 0);
  switch (adLocation) {
    case AdLocation::MainMenu:
      if (adsShow < 1) return;
      SetFlags(true, false, false);
      if (AdsIds_QX::adsCount >= 1)
        ShowMainMenuAd();
      else
        AdsIds_QX::adsCount = 1;  // the first main-menu placement of a run shows nothing
      return;
    case AdLocation::Selection:
      if (adsShow >= 1) {
        // Counted before the ad is tried, so one selection placement is enough to let the next
        // main-menu placement ask for an ad, whether or not a network had one ready here.
        ++AdsIds_QX::adsCount;
        ShowSelectionAd();
      }
      RemoveLoadingPanel();
      return;
    case AdLocation::Pause:
      if (adsShow >= 1) {
        SetFlags(false, false, true);
        ShowPauseAd();
      }
      RemoveLoadingPanel();
      SetGlobalVolume(GetEngine(), 0.0f);
      return;
    case AdLocation::GameEnd:
      if (AdsIds_QX::adsCount >= 1 || adsShow >= 1) {
        SetFlags(false, true, false);
        AdSequence();
      }
      // Stored after the decision above, so a new player's first game end shows nothing: adsShow 0
      // and adsCount 0 skip the chain, then both become 1 and the next game end runs it.
      saved.SetInt(keys::kAdsShow, 1);
      ++AdsIds_QX::adsCount;
      RemoveLoadingPanel();
      return;
  }
}

// Can be called repeatedly: AdloadP yields null once the panel is gone, be it through an earlier
// call or through the panel's own timer.
void AdsCaller_QX::RemoveLoadingPanel() {
  if (Object* panel = AdloadP.Get()) panel->Destroy();
  AdloadP = nullptr;
}

// A ready Chartboost ad ends the search. Otherwise Chartboost is asked to cache one for a later
// visit and AdMob gets its turn at once; with CB_Promotion off only AdMob is asked.
// IsInterstitialReady itself requests a new AdMob ad when none has loaded, so a miss also prepares
// a later placement.
void AdsCaller_QX::ChartboostThenAdMob(const char* location) {
  try {
    if (AdsIds_QX::CB_Promotion && Chartboost::HasInterstitial(location)) {
      Chartboost::ShowInterstitial(location);
      RemoveLoadingPanel();
      return;
    }
    if (AdsIds_QX::CB_Promotion) {
      Chartboost::CacheInterstitial(location);
      RemoveLoadingPanel();
    }
    if (AdMob_QX::IsInterstitialReady()) {
      AdMob_QX::ShowInterstitial();
      RemoveLoadingPanel();
    }
  } catch (const std::exception& e) {
    RemoveLoadingPanel();
    Log::Error("{}", e.what());
  }
}

void AdsCaller_QX::ShowMainMenuAd() {
  ChartboostThenAdMob("MainMenuEnd");
}

void AdsCaller_QX::ShowSelectionAd() {
  ChartboostThenAdMob("Static");
}

void AdsCaller_QX::ShowPauseAd() {
  try {
    if (VideoAds::IsReady()) {
      RemoveLoadingPanel();
      VideoAds::Show();
      return;
    }
    if (Lovin_QX::HasPreloadedInterstitial()) {
      RemoveLoadingPanel();
      Lovin_QX::ShowInterstitial();
      return;
    }
    Lovin_QX::PreloadInterstitial();
    if (AdMob_QX::IsInterstitialReady()) {
      RemoveLoadingPanel();
      AdMob_QX::ShowInterstitial();
    }
  } catch (const std::exception& e) {
    RemoveLoadingPanel();
    Log::Error("{}", e.what());
  }
}

// Maps count to a priority slot. A step that finds no ad comes back here through FallBack, so the
// calls nest. With priorities 0, 2, 1, 3 and only the video network ready, slot 0 misses, count
// becomes 1, slot 1 shows the video and count returns to 0.
void AdsCaller_QX::AdSequence() {
  try {
    switch (count) {
      case 0:
        AdCallMnager(AdsIds_QX::AdPriority0);
        break;
      case 1:
        AdCallMnager(AdsIds_QX::AdPriority1);
        break;
      case 2:
        AdCallMnager(AdsIds_QX::AdPriority2);
        break;
      case 3:
        AdCallMnager(AdsIds_QX::AdPriority3);
        break;
      default:
        break;  // the chain has run through its four slots
    }
  } catch (const std::exception& e) {
    RemoveLoadingPanel();
    Log::Error("{}", e.what());
  }
}

void AdsCaller_QX::AdCallMnager(int adnum) {
  try {
    switch (adnum) {
      case 0:
        // Only the game-end placement runs the chain, and it sets isGameLoopEnd.
        if (isGameLoopEnd)
          ChartBoostInterstitalGameLoopEnd();
        else if (isStatic)
          ChartBoostInterstitalStatic();
        break;
      case 1:
        AdmobInterstitail();
        break;
      case 2:
        VideoInterstitail();
        break;
      case 3:
        ApplovinInterstial();
        break;
      default:
        break;  // no network: the chain stops here, count stays
    }
  } catch (const std::exception& e) {
    RemoveLoadingPanel();
    Log::Error("{}", e.what());
  }
}

// A miss in slot 3 still raises count to 4, which AdSequence answers by doing nothing, and that
// ends the recursion.
void AdsCaller_QX::FallBack() {
  if (count <= 3) {
    ++count;
    AdSequence();
  }
}

void AdsCaller_QX::ChartBoostInterstitalGameLoopEnd() {
  try {
    if (AdsIds_QX::CB_Promotion && Chartboost::HasInterstitial("GameLoopEnd")) {
      Chartboost::ShowInterstitial("GameLoopEnd");
      count = 0;
      return;
    }
    // An exception from the calls above skips this line, so a network that throws ends the chain
    // instead of passing the turn to the next slot.
    FallBack();
  } catch (const std::exception& e) {
    RemoveLoadingPanel();
    Log::Error("{}", e.what());
  }
}

void AdsCaller_QX::ChartBoostInterstitalStatic() {
  try {
    if (AdsIds_QX::CB_Promotion && Chartboost::HasInterstitial("Static")) {
      Chartboost::ShowInterstitial("Static");
      count = 0;
      return;
    }
    FallBack();
  } catch (const std::exception& e) {
    RemoveLoadingPanel();
    Log::Error("{}", e.what());
  }
}

void AdsCaller_QX::AdmobInterstitail() {
  try {
    if (AdMob_QX::IsInterstitialReady()) {
      AdMob_QX::ShowInterstitial();
      count = 0;
      return;
    }
    FallBack();
  } catch (const std::exception& e) {
    RemoveLoadingPanel();
    Log::Error("{}", e.what());
  }
}

void AdsCaller_QX::VideoInterstitail() {
  try {
    if (VideoAds::IsReady()) {
      VideoAds::Show();
      count = 0;
      return;
    }
    FallBack();
  } catch (const std::exception& e) {
    RemoveLoadingPanel();
    Log::Error("{}", e.what());
  }
}

void AdsCaller_QX::ApplovinInterstial() {
  try {
    if (Lovin_QX::HasPreloadedInterstitial()) {
      Lovin_QX::ShowInterstitial();
      count = 0;
      return;
    }
    Lovin_QX::PreloadInterstitial();
    FallBack();
  } catch (const std::exception& e) {
    RemoveLoadingPanel();
    Log::Error("{}", e.what());
  }
}

// Leaves count, the flags and the loading panel untouched. At most one network shows an ad, and
// AdMob is queried only when neither the video network nor AppLovin is ready.
void AdsCaller_QX::ShowGameEndAd() {
  try {
    if (AdsIds_QX::CB_Promotion && Chartboost::HasInterstitial("GameLoopEnd")) {
      Chartboost::ShowInterstitial("GameLoopEnd");
      return;
    }
    if (AdsIds_QX::CB_Promotion) Chartboost::CacheInterstitial("GameLoopEnd");
    if (VideoAds::IsReady()) {
      VideoAds::Show();
    } else if (Lovin_QX::HasPreloadedInterstitial()) {
      Lovin_QX::ShowInterstitial();
    } else {
      Lovin_QX::PreloadInterstitial();
      if (AdMob_QX::IsInterstitialReady()) AdMob_QX::ShowInterstitial();
    }
  } catch (const std::exception& e) {
    Log::Error("{}", e.what());
  }
}

}  // namespace sr
