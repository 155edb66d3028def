#pragma once
// Crash reports waiting in the data folder since an earlier run (written by the crash
// handler, platform/crash_handler.h): listed newest first, read back with the C++ names of
// their backtraces made readable, and deleted once the player is done with them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class CrashReports {
 public:
  /// Report files are "crash-<unix seconds>.txt".
  static constexpr std::string_view kPrefix = "crash-";
  static constexpr std::string_view kSuffix = ".txt";
  /// Reports kept; older ones go when the game starts.
  static constexpr int kKept = 5;
  /// Largest report read back, in bytes.
  static constexpr std::size_t kMaxReportBytes = std::size_t{256} << 10;

  explicit CrashReports(std::filesystem::path folder) : folder_(std::move(folder)) {}

  /// Report files in the folder, newest first.
  std::vector<std::filesystem::path> Pending() const;
  /// The newest report's text with its backtrace's names demangled; nullopt when there is
  /// none (or it cannot be read: an error line).
  std::optional<std::string> ReadNewest() const;
  /// Deletes every report; true when none is left.
  bool DeleteAll() const;
  /// Deletes all but the newest kKept.
  void Prune() const;

  /// `report` with each mangled C++ name of its backtrace lines ("binary(_ZN2sr3FooEv+0x1c)")
  /// replaced by its readable form.
  static std::string Demangled(std::string_view report);

 private:
  std::filesystem::path folder_;
};

}  // namespace sr
