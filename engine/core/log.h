#pragma once
// Process-wide log: plain lines at two levels, information and error, to stderr and to an
// optional log file. Tests capture lines with Log::Capture and assert on them.
// Thread-safe: web requests and other workers may log from their own threads.

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <class... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view text);

  /// Appends every later line to this file (created if absent). Empty path closes it.
  static bool OpenFile(const std::filesystem::path& path);
  /// Echo to stderr (on by default). Tests and benchmarks may silence it.
  static void SetEcho(bool echo);

  /// Bytes of recent lines the log keeps for crash reports.
  static constexpr size_t kRecentBytes = 8192;
  /// Copies the most recent lines (up to kRecentBytes, whole lines, oldest first, each ending
  /// in a newline) into `out` and returns how many bytes it wrote. Takes no lock and allocates
  /// nothing, so a crash handler may call it from a signal handler; a line being written at
  /// that very moment may come out torn.
  static size_t CopyRecent(char* out, size_t capacity);

  /// Collects every line written while it lives (nested captures all receive lines).
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<LogLine> Lines() const;
    /// True when a line with exactly this text was written (any level).
    bool Contains(std::string_view text) const;
    /// True when a line with exactly this text was written at this level.
    bool Contains(LogLevel level, std::string_view text) const;
    /// Number of lines with exactly this text.
    int Count(std::string_view text) const;
    void Clear();

   private:
    friend class Log;
    void Add(LogLevel level, std::string_view text);
    mutable std::vector<LogLine> lines_;
  };
};

}  // namespace sr
