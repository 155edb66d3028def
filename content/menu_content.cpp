/*
 * Turns the menu's JSON text into a MenuContent that is complete whatever the input holds. Parse
 * starts from an object whose constructor has already filled in the built-in values, then lets
 * each reader overwrite only the entries that pass its checks. A bad entry therefore costs one
 * error line and leaves its neighbours alone, while an unreadable file or a broken document leaves
 * everything built in.
 */
#include "content/menu_content.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "platform/json_syntax.h"
#include "platform/settings_entry.h"

namespace sr {
namespace {

using Json = nlohmann::json;

// The entry `key` of `node` as a string into `out`; a missing or non-text entry keeps `out`.
void ReadText(const Json& node, const char* key, const std::string& where, std::string& out) {
  auto it = node.find(key);
  if (it == node.end()) {
    Log::Error("{}: entry \"{}\" is missing; using \"{}\"", where, key, out);
    return;
  }
  if (!it->is_string()) {
    Log::Error("{}: entry \"{}\" must be a string; using \"{}\"", where, key, out);
    return;
  }
  // An empty string counts as valid text and replaces the built-in value.
  out = it->get<std::string>();
}

// The array `key` of `doc` when it is one with exactly `count` elements, else null.
const Json* ReadList(const Json& doc, const char* key, size_t count, std::string_view origin) {
  auto it = doc.find(key);
  // The exact count lets the callers index the list by their own array size without a bounds
  // check. A list of 6 achievements where 7 are due is dropped whole, not read in part.
  if (it == doc.end() || !it->is_array() || it->size() != count) {
    Log::Error("{}: entry \"{}\" must be a list of {} elements; using the built-in ones", origin,
               key, count);
    return nullptr;
  }
  // Points into `doc`, so it is valid only while that document lives.
  return &*it;
}

void ReadModes(const Json& doc, std::string_view origin, MenuContent& c) {
  const Json* list = ReadList(doc, "modes", c.modes.size(), origin);
  if (!list) return;
  for (size_t i = 0; i < c.modes.size(); ++i) {
    const std::string where = fmt::format("{}: modes[{}]", origin, i);
    const Json& m = (*list)[i];
    // find() on a non-object yields end(), so without this check both texts would be reported as
    // missing instead of the real problem.
    if (!m.is_object()) {
      Log::Error("{} must be an object; using the built-in mode", where);
      continue;
    }
    ReadText(m, "title", where, c.modes[i].title);
    ReadText(m, "subtitle", where, c.modes[i].subtitle);
  }
}

void ReadAchievements(const Json& doc, std::string_view origin, MenuContent& c) {
  const Json* list = ReadList(doc, "achievements", c.achievements.size(), origin);
  if (!list) return;
  for (size_t i = 0; i < c.achievements.size(); ++i) {
    const std::string where = fmt::format("{}: achievements[{}]", origin, i);
    const Json& a = (*list)[i];
    MenuContent::Achievement& out = c.achievements[i];
    if (!a.is_object()) {
      Log::Error("{} must be an object; using the built-in entry", where);
      continue;
    }
    ReadText(a, "title", where, out.title);
    ReadText(a, "description", where, out.description);
    auto reward = a.find("reward");
    // The type test comes first because get() throws on a non-number; 50.0 is refused too, being
    // stored as a float. The upper bound keeps the narrowing to int below in range.
    if (reward == a.end() || !reward->is_number_integer() || reward->get<long long>() < 0 ||
        reward->get<long long>() > 1'000'000'000) {
      Log::Error("{}: entry \"reward\" must be a whole number of coins from 0; using {}", where,
                 out.reward);
    } else {
      out.reward = reward->get<int>();
    }
  }
}

void ReadDailyPrizes(const Json& doc, std::string_view origin, MenuContent& c) {
  const Json* list = ReadList(doc, "dailyPrizes", c.dailyPrizes.size(), origin);
  if (!list) return;
  for (size_t i = 0; i < c.dailyPrizes.size(); ++i) {
    // These elements are bare strings without a key, so ReadText can't serve here.
    if ((*list)[i].is_string())
      c.dailyPrizes[i] = (*list)[i].get<std::string>();
    else
      Log::Error("{}: dailyPrizes[{}] must be a string; using \"{}\"", origin, i, c.dailyPrizes[i]);
  }
}

}  // namespace

MenuContent::MenuContent() {
  // Numbers titles from 1, so index 0 becomes "Achievement 1"; descriptions stay empty and rewards
  // 0.
  for (size_t i = 0; i < achievements.size(); ++i)
    achievements[i].title = fmt::format("Achievement {}", i + 1);
  for (size_t i = 0; i < dailyPrizes.size(); ++i) dailyPrizes[i] = fmt::format("Day {}", i + 1);
}

MenuContent MenuContent::Load(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadFile(file, kMaxSettingsFileBytes);
  if (!text) {
    Log::Error("{}: cannot read the menu content; using the built-in texts", file.string());
    return {};
  }
  return Parse(*text, file.string());
}

MenuContent MenuContent::Parse(std::string_view json, std::string_view origin) {
  MenuContent c;
  // With exceptions off, a syntax error comes back as a discarded value, tested next.
  Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("{}: not a JSON object{}; using the built-in texts", origin, JsonSyntaxNote(json));
    return c;
  }
  ReadModes(doc, origin, c);
  ReadAchievements(doc, origin, c);
  ReadDailyPrizes(doc, origin, c);
  const std::string where(origin);
  ReadText(doc, "privacyNotice", where, c.privacyNotice);
  ReadText(doc, "loadingTips", where, c.loadingTips);
  return c;
}

}  // namespace sr
