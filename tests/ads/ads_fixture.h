#pragma once
// Shared set-up of the advertising tests: a headless engine with an in-memory store, a
// silent audio system, the in-process ad networks (every load fills after 1 s unless a test
// says otherwise) and a device that reports a network. Process-wide ad values start fresh.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ads/ad_mob_qx.h"
#include "ads/ads_ids_qx.h"
#include "ads/chart_boost_generic.h"
#include "ads/lovin_qx.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/net/reachability.h"
#include "engine/storage/kv_store.h"
#include "platform/ad_applovin.h"
#include "platform/ad_chartboost.h"
#include "platform/ad_services.h"
#include "platform/video_ads.h"

namespace sr::testing {

inline AdSettings TestAdSettings() {
  AdSettings s;
  for (AdNetworkSettings* n : {&s.chartboost, &s.adMob, &s.appLovin, &s.videoAds}) {
    n->fillRate = 1.0f;
    n->loadSeconds = 1.0f;
    n->videoSeconds = 5.0f;
  }
  s.adMobTestDevice = "358240051111110";
  return s;
}

inline void ResetAdStatics() {
  AdsIds_QX::ResetForTests();
  AdMob_QX::ResetForTests();
  Lovin_QX::ResetForTests();
  ChartBoostGeneric::ResetForTests();
}

/// One world: usable as a fixture member or made afresh per row of a table test.
struct AdsWorld {
  static constexpr float kFrame = 1.0f / 60.0f;

  AdsWorld() {
    ResetAdStatics();
    Reachability::SetOverride(true);
    engine.Provide<KvStore>(store.get());
    audio.Install(engine);
    ads.Install(engine);
    engine.Scenes().Register(0, "Start", [](Scene&) {});
    engine.Scenes().Register(1, "Menu", [](Scene&) {});
    engine.Scenes().Register(2, "GamePlay", [](Scene&) {});
  }
  ~AdsWorld() {
    // Handles held in process-wide values go while their service is still there.
    ResetAdStatics();
    Reachability::SetOverride(std::nullopt);
  }
  AdsWorld(const AdsWorld&) = delete;
  AdsWorld& operator=(const AdsWorld&) = delete;

  AdNetworkSim& Net(AdNetworkId id) { return ads.Network(id); }
  Scene& Active() { return engine.Scenes().Active(); }
  Object& Make(const std::string& name, bool active = true) {
    Object& o = Active().CreateObject(name);
    o.SetActive(active);
    return o;
  }
  void Frame(int frames = 1) { engine.RunFrames(frames, kFrame); }
  float Volume() const { return audio.ListenerVolume(); }
  int Stored(std::string_view key) const { return store->GetInt(key, 0); }
  void Store(std::string_view key, int value) { store->SetInt(key, value); }

  /// Ends every load in progress on every network.
  void CompleteLoads() {
    for (int i = 0; i < 4; ++i) Net(AdNetworkId(i)).CompleteLoadNow();
  }
  /// Every network holds a ready interstitial: AdMob's current one, the video network's
  /// default placement (and its rewarded one), AppLovin's preloaded one and Chartboost's at
  /// the given locations.
  void ReadyAll() {
    AdMob_QX::RequestInterstitial();
    VideoAds::Initialize("video-game-id", false);
    AppLovin::InitializeSdk();
    AppLovin::PreloadInterstitial();
    AppLovin::LoadRewardedInterstitial();
    for (const char* at : {"MainMenuEnd", "MainMenuStart", "Static", "GameLoopEnd"})
      Chartboost::CacheInterstitial(at);
    CompleteLoads();
  }
  /// Full-screen ads shown so far by one network.
  int Shows(AdNetworkId id) { return Net(id).ShowCount(); }
  /// The slot (location, placement) of the ad on screen of a network, or "".
  std::string OnScreen(AdNetworkId id) {
    const auto& s = Net(id).OnScreen();
    return s ? s->slot : std::string();
  }

  // The store outlives the scenes' teardown; the services go first and uninstall themselves.
  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
  Engine engine;
  AudioSystem audio{AudioSettings{.output = AudioOutput::Null}};
  AdServices ads{TestAdSettings()};
};

class AdsTest : public ::testing::Test {
 protected:
  AdsWorld w;
};

}  // namespace sr::testing
