#pragma once
// Reading one entry of a settings document with a clear line when it is missing or bad; the
// caller's current value stays as the fallback.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace sr {

/// Largest settings document read from a file, in bytes: the shipped ones are a few hundred.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{256} << 10;

/// True when `address` starts with one of `schemes` and has more after it.
inline bool HasScheme(std::string_view address, std::initializer_list<std::string_view> schemes) {
  for (std::string_view scheme : schemes)
    if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme) return true;
  return false;
}

/// Reads string entry `key` into `out` when it is present, a string and passes `valid`;
/// otherwise logs "<origin>: entry ..." naming what was expected and keeps `out`.
template <class Valid>
void ReadStringEntry(const nlohmann::json& doc, const char* key, std::string_view origin,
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

}  // namespace sr
