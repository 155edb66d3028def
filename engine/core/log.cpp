#include "engine/core/log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace sr {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool echo = true;
  std::vector<Log::Capture*> captures;
};

// The last lines, for crash reports: a ring written under the state's mutex and read without
// it. `written` counts every byte ever appended; byte n lives at n % size.
struct RecentLines {
  std::array<char, Log::kRecentBytes> ring{};
  std::atomic<size_t> written{0};

  void Append(std::string_view prefix, std::string_view text) {
    size_t at = written.load(std::memory_order_relaxed);
    for (std::string_view part : {prefix, text, std::string_view("\n")})
      for (char c : part) ring[at++ % ring.size()] = c;
    written.store(at, std::memory_order_release);
  }
};

// Constant-initialised, so it exists before any static constructor logs and is never
// destroyed while a late crash might still read it.
constinit RecentLines gRecent;

// A function-local static is built on first use, thread-safely, so logging works even during
// static initialization.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const char* prefix = level == LogLevel::Error ? "error: " : "";
  if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", prefix, int(text.size()), text.data());
    std::fflush(s.file);
  }
  for (Capture* c : s.captures) c->Add(level, text);
  gRecent.Append(prefix, text);
}

size_t Log::CopyRecent(char* out, size_t capacity) {
  const size_t end = gRecent.written.load(std::memory_order_acquire);
  const size_t size = gRecent.ring.size();
  size_t begin = end > size ? end - size : 0;
  if (end - begin > capacity) begin = end - capacity;
  // A ring that has wrapped, or a copy cut to fit, starts inside a line: skip to the next.
  if (begin > 0) {
    while (begin < end && gRecent.ring[begin % size] != '\n') ++begin;
    if (begin < end) ++begin;
  }
  size_t n = 0;
  for (size_t i = begin; i < end; ++i) out[n++] = gRecent.ring[i % size];
  return n;
}

bool Log::OpenFile(const std::filesystem::path& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::SetEcho(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

Log::Capture::Capture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

Log::Capture::~Capture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase(s.captures, this);
}

// Takes no lock: Write calls it while holding the mutex, which is not recursive.
void Log::Capture::Add(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> Log::Capture::Lines() const {
  std::lock_guard lock(State().mutex);
  return lines_;
}

bool Log::Capture::Contains(std::string_view text) const {
  return Count(text) > 0;
}

bool Log::Capture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(State().mutex);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text == text; });
}

// Compares the whole text, without the prefix: after one error "x", "x" counts 1 and "error: x"
// counts 0.
int Log::Capture::Count(std::string_view text) const {
  std::lock_guard lock(State().mutex);
  return int(std::count_if(lines_.begin(), lines_.end(),
                           [&](const LogLine& l) { return l.text == text; }));
}

void Log::Capture::Clear() {
  std::lock_guard lock(State().mutex);
  lines_.clear();
}

}  // namespace sr
