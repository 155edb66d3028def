#pragma once
// Addresses the main menu opens, from the settings file assets/settings/menu.json:
//   {"applicationId": "...", "storeAppAddress": "market://details?id=",
//    "developerPage": "https://play.google.com/store/apps/developer",
//    "developerName": "...", "privacyPolicy": "https://...", "crashReportAddress": ""}
// A missing file or a missing or bad entry keeps the default, with an error line naming the
// file and the entry.

#include <filesystem>
#include <string>
#include <string_view>

namespace sr {

struct MenuSettings {
  /// Path of the settings file under the assets folder.
  static constexpr std::string_view kFile = "settings/menu.json";

  /// The application's own package identifier.
  std::string applicationId = "com.oxbow17.skyramp";
  /// Store page of an app: the identifier is appended.
  std::string storeAppAddress = "market://details?id=";
  /// The studio's developer page in the store; the "id" query carries `developerName`.
  std::string developerPage = "https://play.google.com/store/apps/developer";
  std::string developerName = "Oxbow17";
  /// The privacy-policy web page.
  std::string privacyPolicy = "https://oxbow17.example/privacy-policy";
  /// Where the player may send a crash report: a mailto: or web address to which the report,
  /// escaped, is appended ("mailto:crashes@example.com?subject=Skyramp%20crash&body="). Empty,
  /// as shipped: the settings page offers no sending, and nothing leaves the device.
  std::string crashReportAddress;

  /// Reads `file`; on any failure the defaults stay, each with an error line.
  static MenuSettings Load(const std::filesystem::path& file);
  /// Parses a JSON document; `origin` names it in error lines.
  static MenuSettings Parse(std::string_view json, std::string_view origin);

  /// The store page of this app: storeAppAddress + the escaped identifier.
  std::string RateAddress() const;
  /// The studio's page: developerPage + "?id=" + the escaped developer name.
  std::string DeveloperAddress() const;
};

}  // namespace sr
