/*
 * Reads a double through from_chars where the library has it for doubles, otherwise through strtod
 * behind checks that narrow what it accepts.
 */
#include "engine/core/parse_number.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace sr {

std::optional<double> ParseDoubleWithStrtod(std::string_view text) {
  // Empty text would also pass the end check below, as strtod consumes nothing.
  if (text.empty()) return std::nullopt;
  const char first = text.front();
  if (first == '+' || first == ' ' || (first >= '\t' && first <= '\r')) return std::nullopt;
  // from_chars reads no hexadecimal in its general format; strtod would.
  if (text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
  // strtod needs a terminating null, which a view may lack.
  const std::string copy(text);
  char* end = nullptr;
  // strtod never clears errno, so a stale ERANGE would refuse a good number.
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (errno == ERANGE || end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(std::string_view text) {
#if defined(__cpp_lib_to_chars)
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12kg" parses without error but stops after 2 of 4 characters, so the end is checked too.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
#else
  return ParseDoubleWithStrtod(text);
#endif
}

}  // namespace sr
