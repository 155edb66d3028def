#pragma once
// Everything the advertising subsystem needs from outside the game, made from settings data
// (assets/settings/ads.json) and installed into one engine: the in-process ad networks, the
// remote settings service (its fetch started at once: this start's one fetch) and the
// internet check. Make it after the engine and before the first scene loads (AdsIds_QX reads
// the remote settings when created); it uninstalls everything when destroyed.

#include <filesystem>

#include "platform/ad_services.h"
#include "platform/ad_settings.h"
#include "platform/internet_check.h"
#include "platform/remote_settings.h"

namespace sr {

class Engine;

class AdPlatform {
 public:
  /// Name of the remote settings cache in the data folder.
  static constexpr const char* kRemoteCacheFile = "remote_settings_cache.json";

  /// Reads assetsDir/settings/ads.json (defaults with error lines when it is bad). The remote
  /// settings cache lives in dataDir; none when dataDir is empty.
  AdPlatform(Engine& engine, const std::filesystem::path& assetsDir,
             const std::filesystem::path& dataDir);
  AdPlatform(Engine& engine, const AdSettings& settings, const std::filesystem::path& assetsDir,
             const std::filesystem::path& dataDir);

  const AdSettings& Settings() const { return settings_; }
  AdServices& Ads() { return ads_; }
  RemoteSettings& Remote() { return remote_; }
  InternetCheck& Check() { return check_; }

 private:
  AdSettings settings_;
  AdServices ads_;
  RemoteSettings remote_;
  InternetCheck check_;
};

}  // namespace sr
