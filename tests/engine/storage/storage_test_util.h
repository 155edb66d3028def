#pragma once
// Small helpers shared by the storage tests: a scratch folder and log-line matching.

#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace sr::test {

/// A fresh folder under the system temporary folder, removed with its content at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skyramp-storage-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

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
