/*
 * Converts between Key values and their spelled names. Both directions use one name table indexed
 * by the enum's integer value, so a name from KeyName() leads back to the same key through
 * KeyFromName(). The reverse lookup also takes a few aliases and ignores case.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace sr {
namespace {

// The order must match Key in key.h: "0" sits at index 26 because Num0 follows 26 letters. Too
// many entries fail to compile, but a missing one leaves an empty name at the end.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A",         "B",          "C",           "D",            "E",     "F",   "G",   "H",
    "I",         "J",          "K",           "L",            "M",     "N",   "O",   "P",
    "Q",         "R",          "S",           "T",            "U",     "V",   "W",   "X",
    "Y",         "Z",          "0",           "1",            "2",     "3",   "4",   "5",
    "6",         "7",          "8",           "9",            "Left",  "Right", "Up", "Down",
    "Space",     "Return",     "Escape",      "Backspace",    "Tab",   "LeftShift", "RightShift",
    "LeftControl", "RightControl", "F1",      "F2",           "F3",    "F4",  "F5",  "F6",
    "F7",        "F8",         "F9",          "F10",          "F11",   "F12",
    "Minus",     "Equals",     "LeftBracket", "RightBracket"};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast matters because std::tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string_view KeyName(Key key) {
  int i = int(key);
  // Key::Count and out-of-range casts give "?", which KeyFromName() does not accept.
  return i >= 0 && i < kKeyCount ? kNames[size_t(i)] : std::string_view("?");
}

std::optional<Key> KeyFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, Key> kAliases[] = {
      {"LeftArrow", Key::Left}, {"RightArrow", Key::Right}, {"UpArrow", Key::Up},
      {"DownArrow", Key::Down}, {"Enter", Key::Return},     {"Esc", Key::Escape},
      {"-", Key::Minus},        {"=", Key::Equals},         {"[", Key::LeftBracket},
      {"]", Key::RightBracket}};
  for (auto [alias, key] : kAliases)
    if (EqualsNoCase(alias, name)) return key;
  for (int i = 0; i < kKeyCount; ++i)
    if (EqualsNoCase(kNames[size_t(i)], name)) return Key(i);
  return std::nullopt;
}

}  // namespace sr
