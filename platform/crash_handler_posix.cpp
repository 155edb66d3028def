// POSIX crash handler. Everything that runs once a signal has arrived sticks to
// async-signal-safe calls (open, write, close, clock_gettime, sigaction, raise) on memory
// prepared at Install: the heap or a lock may be what just broke. The one exception is glibc's
// backtrace(), loaded at Install so that it allocates nothing later; it can only hang when the
// crash came while the dynamic loader held its lock, and that is the price of a backtrace.

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/log.h"
#include "platform/crash_handler.h"

namespace sr::crash {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackBytes = 64 * 1024;

struct State {
  bool installed = false;
  char folder[PATH_MAX] = {};
  char build[256] = {};
  char context[256] = {};
  struct sigaction previous[NSIG] = {};
  std::terminate_handler previousTerminate = nullptr;
  // Set by the first crash: a crash while reporting, or the abort that follows an uncaught
  // exception's report, is passed on without a second report.
  std::atomic<bool> reported{false};
  char recent[Log::kRecentBytes] = {};
  alignas(16) char altStack[kAltStackBytes] = {};
};

State& Shared() {
  static State state;
  return state;
}

void Copy(char* out, size_t size, std::string_view text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Formats into a fixed buffer and writes it out; nothing here allocates.
class Writer {
 public:
  explicit Writer(int fd) : fd_(fd) {}
  Writer& Text(const char* text) { return Bytes(text, std::strlen(text)); }
  Writer& Bytes(const char* data, size_t n) {
    while (n > 0) {
      const ssize_t done = ::write(fd_, data, n);
      if (done <= 0) {
        if (done < 0 && errno == EINTR) continue;
        return *this;
      }
      data += done;
      n -= size_t(done);
    }
    return *this;
  }
  Writer& Number(unsigned long long value, int width = 1, int base = 10) {
    char digits[32];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % unsigned(base)];
      value /= unsigned(base);
    } while (value > 0 && n < 32);
    while (n < width && n < 32) digits[n++] = '0';
    char out[32];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return Bytes(out, size_t(n));
  }

 private:
  int fd_;
};

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV, a bad memory access";
    case SIGBUS:
      return "SIGBUS, a bad memory access";
    case SIGFPE:
      return "SIGFPE, an arithmetic fault";
    case SIGILL:
      return "SIGILL, an illegal instruction";
    case SIGABRT:
      return "SIGABRT, an abort";
    default:
      return "a fatal signal";
  }
}

// "2024-05-01 12:00:00 UTC" from seconds since 1970 by arithmetic alone (gmtime may lock).
void WriteUtc(Writer& w, long long seconds) {
  const long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const long long inDay = seconds - days * 86400;
  // Days to civil date (proleptic Gregorian), after H. Hinnant's algorithm.
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  w.Number(unsigned(year), 4).Text("-").Number(unsigned(month), 2).Text("-");
  w.Number(unsigned(day), 2).Text(" ").Number(unsigned(inDay / 3600), 2).Text(":");
  w.Number(unsigned(inDay / 60 % 60), 2).Text(":").Number(unsigned(inDay % 60), 2).Text(" UTC");
}

// Writes the report; `what` says what happened and has been written by `describe`.
template <class Describe>
void WriteReport(Describe describe) {
  State& s = Shared();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char path[PATH_MAX + 64];
  size_t n = std::strlen(s.folder);
  std::memcpy(path, s.folder, n);
  const char* name = "/crash-";
  std::memcpy(path + n, name, std::strlen(name));
  n += std::strlen(name);
  {
    char digits[24];
    int d = 0;
    unsigned long long v = static_cast<unsigned long long>(now.tv_sec);
    do digits[d++] = char('0' + v % 10), v /= 10;
    while (v > 0);
    while (d > 0) path[n++] = digits[--d];
  }
  std::memcpy(path + n, ".txt", 5);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  Writer w(fd);
  w.Text("Skyramp crash report\nwhat: ");
  describe(w);
  w.Text("\ntime: ");
  WriteUtc(w, now.tv_sec);
  w.Text("\nbuild: ").Text(s.build).Text("\nwhere: ").Text(s.context[0] ? s.context : "unknown");
  w.Text("\nbacktrace:\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, fd);
  w.Text("recent log lines:\n");
  w.Bytes(s.recent, Log::CopyRecent(s.recent, sizeof s.recent));
  ::close(fd);
}

void PassOn(int signal, const siginfo_t* info) {
  State& s = Shared();
  sigaction(signal, &s.previous[signal], nullptr);
  // A signal that was sent (kill, raise, abort) is sent again, to arrive once this handler
  // returns; a fault happens again when its instruction runs again.
  if (info->si_code <= 0 || signal == SIGABRT) raise(signal);
}

void OnSignal(int signal, siginfo_t* info, void*) {
  State& s = Shared();
  if (!s.reported.exchange(true)) {
    WriteReport([&](Writer& w) {
      w.Text("signal ").Number(unsigned(signal)).Text(" (").Text(SignalName(signal)).Text(")");
      if (signal != SIGABRT && info->si_code > 0)
        w.Text(" at address 0x").Number(reinterpret_cast<uintptr_t>(info->si_addr), 1, 16);
    });
  }
  PassOn(signal, info);
}

[[noreturn]] void OnTerminate() {
  State& s = Shared();
  // Out of signal context: describing the exception may allocate.
  std::string type = "an unknown type";
  std::string message;
  if (std::type_info* t = abi::__cxa_current_exception_type()) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(t->name(), nullptr, nullptr, &status), &std::free);
    type = status == 0 && readable ? readable.get() : t->name();
  }
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
    }
  }
  if (!s.reported.exchange(true)) {
    WriteReport([&](Writer& w) {
      w.Text("uncaught exception ").Text(type.c_str());
      if (!message.empty()) w.Text(": ").Text(message.c_str());
    });
  }
  if (s.previousTerminate) s.previousTerminate();
  std::abort();
}

}  // namespace

bool Install(const HandlerSetup& setup) {
  State& s = Shared();
  Copy(s.folder, sizeof s.folder, setup.folder.string());
  Copy(s.build, sizeof s.build, setup.build);
  if (s.installed) return true;
  // The first backtrace loads the unwinder; it must not happen inside a handler.
  void* warmUp[2];
  backtrace(warmUp, 2);
  // Its own stack, so that a stack overflow can still be reported.
  stack_t stack{};
  stack.ss_sp = s.altStack;
  stack.ss_size = sizeof s.altStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = &OnSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, &s.previous[signal]);
  s.previousTerminate = std::set_terminate(&OnTerminate);
  s.reported = false;
  s.installed = true;
  return true;
}

void Uninstall() {
  State& s = Shared();
  if (!s.installed) return;
  for (int signal : kSignals) sigaction(signal, &s.previous[signal], nullptr);
  std::set_terminate(s.previousTerminate);
  s.installed = false;
}

void SetContext(std::string_view context) {
  Copy(Shared().context, sizeof Shared().context, context);
}

}  // namespace sr::crash
