#pragma once
// Catching a crash as it happens and writing its report: the part of crash reporting that
// depends on the operating system. This is the interface; crash_handler_posix.cpp implements
// it with POSIX signals, and a platform without them (the browser) brings its own file.
//
// A report is a text file "crash-<unix seconds>.txt" in the given folder: what happened (the
// signal, or the exception nobody caught), the time, the build, where the player was, a
// backtrace with symbol names where the platform gives them, and the last lines of the log.
// CrashReports reads them back.

#include <filesystem>
#include <string>
#include <string_view>

namespace sr::crash {

struct HandlerSetup {
  /// Folder the reports go into (the data folder); it must exist.
  std::filesystem::path folder;
  /// Build identity written into every report: name, version, commit, build type.
  std::string build;
};

/// Installs the handler for the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and
/// for exceptions nobody caught. Whatever handled them before stays chained: once its report
/// is written, the crash goes on to the earlier handler (or the default action), so the
/// process ends, dumps core or is reported by a sanitizer as it would have without it. Later
/// calls only change the setup. False when the platform offers no way to catch crashes.
bool Install(const HandlerSetup& setup);
/// Puts back the handlers found by Install (tests).
void Uninstall();
/// The moment of the game a report gives ("scene Menu (1); Mode 0, LevelNo 3"), cut to a
/// fixed size. From the main thread.
void SetContext(std::string_view context);

}  // namespace sr::crash
