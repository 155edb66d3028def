#pragma once
// Settings data of the advertising services, from assets/settings/ads.json:
//   {"identifiers": {"chartboostId", "chartboostSignature", "adMobAppId", "adMobBanner",
//                    "adMobInterstitial", "adMobTestDevice", "applovinSdkKey", "videoAdsId"},
//    "banner": {"position": 0..6, "size": 0..4},
//    "networks": {"chartboost"|"admob"|"applovin"|"videoAds":
//                 {"fillRate", "loadSeconds", "videoSeconds", "failMessage",
//                  "rewardAmount", "rewardCurrency"}},
//    "internetCheck": {"address", "timeoutSeconds", "expectedStatus"},
//    "remoteSettings": {"address", "timeoutSeconds"},
//    "seed": 17}
// A missing file, section or entry, or one of the wrong kind, keeps the default with an error
// line naming the file and the entry.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sr {

/// How one in-process ad network behaves.
struct AdNetworkSettings {
  /// Chance, 0..1, that a load request is filled with an ad.
  float fillRate = 1.0f;
  /// Unscaled seconds from a load request to its loaded or failed event, >= 0.
  float loadSeconds = 1.0f;
  /// Length of a test video in unscaled seconds, >= 0; closing a rewarded video earlier
  /// reports it skipped.
  float videoSeconds = 5.0f;
  /// Message of a failed load.
  std::string failMessage = "No fill";
  /// What an approved reward reports (AppLovin's reward event).
  int rewardAmount = 10;
  std::string rewardCurrency = "coins";
};

struct AdSettings {
  /// Path of the settings file under the assets folder.
  static constexpr std::string_view kFile = "settings/ads.json";

  // Network identifiers: opaque strings issued by the networks.
  std::string chartboostId;
  std::string chartboostSignature;
  std::string adMobAppId;
  std::string adMobBanner;
  std::string adMobInterstitial;
  /// AdMob test device declared on every request (15 decimal digits).
  std::string adMobTestDevice;
  std::string applovinSdkKey;
  std::string videoAdsId;

  /// AdMob banner placement and format, as the game's own BannerPosition / BannerSize values.
  int bannerPosition = 0;
  int bannerSize = 0;

  AdNetworkSettings chartboost;
  AdNetworkSettings adMob;
  AdNetworkSettings appLovin;
  AdNetworkSettings videoAds;

  /// Address the internet check requests (http or https).
  std::string internetCheckAddress = "https://connectivitycheck.gstatic.com/generate_204";
  /// Time-out of one internet check, seconds > 0.
  float internetCheckTimeoutSeconds = 5.0f;
  /// HTTP status that means online; 0 accepts any 2xx.
  int internetCheckExpectedStatus = 0;

  /// Remote settings document: an http(s) address or a file name under the assets folder.
  std::string remoteSettingsAddress = "settings/remote_settings.json";
  /// Time-out of the remote settings download, seconds > 0.
  float remoteSettingsTimeoutSeconds = 5.0f;

  /// Seed of the networks' fill decisions, so a run is repeatable.
  uint32_t seed = 17;

  /// Reads `file`; on any failure the defaults stay, each with an error line.
  static AdSettings Load(const std::filesystem::path& file);
  /// Parses a JSON document; `origin` names it in error lines.
  static AdSettings Parse(std::string_view json, std::string_view origin);
};

}  // namespace sr
