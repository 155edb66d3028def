#pragma once
// Addresses of the cross-promotion, from the settings file assets/settings/crosspromo.json:
//   {"configFileUrl": "https://...", "storeUrl": "https://play.google.com",
//    "applicationId": "..."}
// A missing file or a missing or bad entry keeps the default, with an error line naming the
// file and the entry.

#include <filesystem>
#include <string>
#include <string_view>

namespace sr {

struct CrossPromoSettings {
  /// Path of the settings file under the assets folder.
  static constexpr std::string_view kFile = "settings/crosspromo.json";

  /// Web address of the promotion descriptor (http or https).
  std::string configFileUrl = "https://oxbow17.example/crosspromo/Oxbow17_SelfCrossPromo.json";
  /// Scheme and host of the store's web pages, no trailing slash; the app page path follows.
  std::string storeUrl = "https://play.google.com";
  /// The running app's own package identifier.
  std::string applicationId = "com.oxbow17.skyramp";

  /// Reads `file`; on any failure the defaults stay, each with an error line.
  static CrossPromoSettings Load(const std::filesystem::path& file);
  /// Parses a JSON document; `origin` names it in error lines.
  static CrossPromoSettings Parse(std::string_view json, std::string_view origin);
};

}  // namespace sr
