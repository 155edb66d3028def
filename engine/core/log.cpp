/*
 * Writes each log line to stderr, an optional file and the registered captures. One process-wide
 * state holds these targets, and its mutex also guards the lines inside the captures. A Capture
 * joins the list when built and leaves it when destroyed.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace sr {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool echo = true;
  std::vector<Log::Capture*> captures;
};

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
    // Flushed per line, so lines already written are not lost in a buffer if the program crashes.
    std::fflush(s.file);
  }
  for (Capture* c : s.captures) c->Add(level, text);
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

// Leaves locking to Count; holding the mutex here as well would deadlock.
bool Log::Capture::Contains(std::string_view text) const { return Count(text) > 0; }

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
