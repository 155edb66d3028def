/*
 * Builds the menu's addresses from a JSON file, starting from the defaults in the struct and
 * replacing each one only when the file's entry passes its check. Load reads the file and passes
 * its text to Parse, which does the checking. RateAddress and DeveloperAddress put the final
 * addresses together on demand.
 */
#include "menus/menu_settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "platform/json_syntax.h"
#include "platform/settings_entry.h"
#include "platform/url_escape.h"

namespace sr {
namespace {}  // namespace

MenuSettings MenuSettings::Load(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadFile(file, kMaxSettingsFileBytes);
  if (!text) {
    Log::Error("{}: cannot read the menu settings; using the built-in addresses", file.string());
    return {};
  }
  return Parse(*text, file.string());
}

MenuSettings MenuSettings::Parse(std::string_view json, std::string_view origin) {
  MenuSettings s;
  // With exceptions turned off, bad JSON gives a discarded value, which the next line tests; no
  // parse error is thrown.
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("{}: not a JSON object{}; using the built-in addresses", origin,
               JsonSyntaxNote(json));
    return s;
  }
  auto nonEmpty = [](const std::string& v) { return !v.empty(); };
  // Only web and store addresses: nothing from the file may open a local file or a script.
  auto web = [](const std::string& v) { return HasScheme(v, {"https://", "http://"}); };
  auto store = [](const std::string& v) {
    return HasScheme(v, {"market://", "https://", "http://"});
  };
  ReadStringEntry(doc, "applicationId", origin, s.applicationId, nonEmpty, "a non-empty string");
  ReadStringEntry(doc, "storeAppAddress", origin, s.storeAppAddress, store,
                  "a market:// or http(s):// address");
  ReadStringEntry(doc, "developerPage", origin, s.developerPage, web, "an http(s):// address");
  ReadStringEntry(doc, "developerName", origin, s.developerName, nonEmpty, "a non-empty string");
  ReadStringEntry(doc, "privacyPolicy", origin, s.privacyPolicy, web, "an http(s):// address");
  // Unlike the other entries this one may be empty, which is a valid setting: CrashReportPage
  // hides its send buttons while its address is empty.
  auto report = [&web](const std::string& v) {
    return v.empty() || web(v) || HasScheme(v, {"mailto:"});
  };
  ReadStringEntry(doc, "crashReportAddress", origin, s.crashReportAddress, report,
                  "empty, or a mailto: or http(s):// address");
  return s;
}

std::string MenuSettings::RateAddress() const {
  return storeAppAddress + EscapeQueryValue(applicationId);
}

std::string MenuSettings::DeveloperAddress() const {
  // The query is added here, so developerPage must come without one, while storeAppAddress already
  // ends in its own.
  return developerPage + "?id=" + EscapeQueryValue(developerName);
}

}  // namespace sr
