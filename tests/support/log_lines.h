#pragma once
// Matching captured log lines.

#include <initializer_list>
#include <string_view>

#include "engine/core/log.h"

namespace sr::test {

/// True when an error line holds every one of these fragments.
inline bool HasError(const Log::Capture& capture, std::initializer_list<std::string_view> parts) {
  for (const LogLine& line : capture.Lines()) {
    if (line.level != LogLevel::Error) continue;
    bool all = true;
    for (std::string_view part : parts) all = all && line.text.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

/// Number of error lines captured.
inline int ErrorCount(const Log::Capture& capture) {
  int n = 0;
  for (const LogLine& line : capture.Lines()) n += line.level == LogLevel::Error;
  return n;
}

}  // namespace sr::test
