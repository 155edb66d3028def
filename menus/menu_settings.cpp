#include "menus/menu_settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "platform/url_escape.h"

namespace sr {
namespace {

bool HasScheme(std::string_view address, std::initializer_list<std::string_view> schemes) {
  for (std::string_view scheme : schemes)
    if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme) return true;
  return false;
}

// Reads one string entry into `out` when it is present, a string and passes `valid`.
template <class Valid>
void ReadEntry(const nlohmann::json& doc, const char* key, std::string_view origin,
               std::string& out, Valid valid, const char* expected) {
  auto it = doc.find(key);
  if (it == doc.end()) {
    Log::Error("{}: entry \"{}\" is missing; using \"{}\"", origin, key, out);
    return;
  }
  if (!it->is_string() || !valid(it->get_ref<const std::string&>())) {
    Log::Error("{}: entry \"{}\" must be {}; using \"{}\"", origin, key, expected, out);
    return;
  }
  out = it->get<std::string>();
}

}  // namespace

MenuSettings MenuSettings::Load(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadFile(file);
  if (!text) {
    Log::Error("{}: cannot read the menu settings; using the built-in addresses", file.string());
    return {};
  }
  return Parse(*text, file.string());
}

MenuSettings MenuSettings::Parse(std::string_view json, std::string_view origin) {
  MenuSettings s;
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("{}: not a JSON object; using the built-in addresses", origin);
    return s;
  }
  auto nonEmpty = [](const std::string& v) { return !v.empty(); };
  // Only web and store addresses: nothing from the file may open a local file or a script.
  auto web = [](const std::string& v) { return HasScheme(v, {"https://", "http://"}); };
  auto store = [](const std::string& v) {
    return HasScheme(v, {"market://", "https://", "http://"});
  };
  ReadEntry(doc, "applicationId", origin, s.applicationId, nonEmpty, "a non-empty string");
  ReadEntry(doc, "storeAppAddress", origin, s.storeAppAddress, store,
            "a market:// or http(s):// address");
  ReadEntry(doc, "developerPage", origin, s.developerPage, web, "an http(s):// address");
  ReadEntry(doc, "developerName", origin, s.developerName, nonEmpty, "a non-empty string");
  ReadEntry(doc, "privacyPolicy", origin, s.privacyPolicy, web, "an http(s):// address");
  return s;
}

std::string MenuSettings::RateAddress() const {
  return storeAppAddress + EscapeQueryValue(applicationId);
}

std::string MenuSettings::DeveloperAddress() const {
  return developerPage + "?id=" + EscapeQueryValue(developerName);
}

}  // namespace sr
