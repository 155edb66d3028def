/*
 * Builds the ad services, remote settings and internet check from one AdSettings, installs them on
 * the engine and then starts the remote fetch.
 */
#include "platform/ad_platform.h"

#include <chrono>

namespace sr {
namespace {

// Truncates to whole milliseconds: 2.5 s gives 2500, 0.0004 s gives 0.
std::chrono::milliseconds Millis(float seconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f));
}

RemoteSettings::Options RemoteOptions(const AdSettings& s, const std::filesystem::path& assetsDir,
                                      const std::filesystem::path& dataDir) {
  RemoteSettings::Options o;
  o.address = s.remoteSettingsAddress;
  o.assetsDir = assetsDir;
  // Joining an empty dataDir would give a path relative to the working directory, so cacheFile
  // keeps its default then.
  if (!dataDir.empty()) o.cacheFile = dataDir / AdPlatform::kRemoteCacheFile;
  o.timeout = Millis(s.remoteSettingsTimeoutSeconds);
  return o;
}

InternetCheck::Options CheckOptions(const AdSettings& s) {
  InternetCheck::Options o;
  o.address = s.internetCheckAddress;
  o.timeout = Millis(s.internetCheckTimeoutSeconds);
  o.expectedStatus = s.internetCheckExpectedStatus;
  return o;
}

}  // namespace

AdPlatform::AdPlatform(Engine& engine, const std::filesystem::path& assetsDir,
                       const std::filesystem::path& dataDir)
    : AdPlatform(engine, AdSettings::Load(assetsDir / AdSettings::kFile), assetsDir, dataDir) {}

// The services are built from the settings_ member, not the parameter, so settings_ must be
// declared before them in the class.
AdPlatform::AdPlatform(Engine& engine, const AdSettings& settings,
                       const std::filesystem::path& assetsDir, const std::filesystem::path& dataDir)
    : settings_(settings),
      ads_(settings_),
      remote_(RemoteOptions(settings_, assetsDir, dataDir)),
      check_(CheckOptions(settings_)) {
  ads_.Install(engine);
  remote_.Install(engine);
  check_.Install(engine);
  remote_.Fetch();
}

}  // namespace sr
