/*
 * Turns a JSON settings document into the addresses the cross-promotion uses. The result starts
 * out with the built-in defaults and entries are read over them one by one, so a caller gets a
 * complete struct even from a bad document. Reading the file and parsing its text are separate
 * steps, joined by the path that names the source in error lines.
 */
#include "crosspromo/cross_promo_settings.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "platform/json_syntax.h"
#include "platform/settings_entry.h"

namespace sr {
namespace {

bool IsWebAddress(std::string_view v) {
  for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")})
    if (v.size() > scheme.size() && v.substr(0, scheme.size()) == scheme) return true;
  return false;
}

}  // namespace

CrossPromoSettings CrossPromoSettings::Load(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadFile(file, kMaxSettingsFileBytes);
  if (!text) {
    Log::Error("{}: cannot read the cross-promotion settings; using the built-in addresses",
               file.string());
    return {};
  }
  return Parse(*text, file.string());
}

CrossPromoSettings CrossPromoSettings::Parse(std::string_view json, std::string_view origin) {
  CrossPromoSettings s;
  // With exceptions turned off, malformed text gives a discarded value, which the next check
  // catches.
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("{}: not a JSON object{}; using the built-in addresses", origin,
               JsonSyntaxNote(json));
    return s;
  }
  auto web = [](const std::string& v) { return IsWebAddress(v); };
  auto nonEmpty = [](const std::string& v) { return !v.empty(); };
  ReadStringEntry(doc, "configFileUrl", origin, s.configFileUrl, web, "an http(s):// address");
  ReadStringEntry(doc, "storeUrl", origin, s.storeUrl, web, "an http(s):// address");
  ReadStringEntry(doc, "applicationId", origin, s.applicationId, nonEmpty, "a non-empty string");
  // The app page path starts with its own slash.
  while (s.storeUrl.size() > 1 && s.storeUrl.back() == '/') s.storeUrl.pop_back();
  return s;
}

}  // namespace sr
