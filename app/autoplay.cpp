/*
 * Binds the autoplay options to the command line, then turns the parsed values into one autopilot
 * run. The result leaves in two forms, a JSON line on the given stream and an exit code; a failed
 * run also logs its reason.
 */
#include "app/autoplay.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <ostream>

#include "app/level_autoplay.h"
#include "content/level_file.h"
#include "engine/core/log.h"

namespace sr {

void AddAutoplayOptions(CLI::App& cli, AutoplayOptions& options) {
  cli.add_flag("--autoplay", options.enabled,
               "Play --level with the autopilot and print the result as one JSON line");
  cli.add_option("--level", options.level, "Level to autoplay (0-24 career, 25 mode 1, 26 coins)")
      ->check(CLI::Range(0, LevelFile::kLevelCount - 1));
  cli.add_option("--vehicle", options.vehicle, "Vehicle to autoplay with")->check(CLI::Range(0, 9));
}

int RunAutoplayCommand(Engine& engine, const AutoplayOptions& options, std::ostream& out) {
  AutoplayRequest request;
  request.level = options.level;
  request.vehicle = options.vehicle;
  // A per-second trace of the run on the error stream, for level authors.
  if (const char* trace = std::getenv("SKYRAMP_AUTOPLAY_TRACE"); trace && *trace) {
    request.trace = &std::cerr;
    // The variable's value is the trace interval in seconds: "0.5" gives two lines a second, while
    // "yes" reads as 0 and becomes 1.
    request.traceEvery = float(std::atof(trace));
    if (request.traceEvery <= 0.0f) request.traceEvery = 1.0f;
  }
  const AutoplayReport report = RunAutoplay(engine, request);
  if (!report.complete)
    Log::Error("Autoplay: level {} with vehicle {}: {}", report.level, report.vehicle,
               report.reason.empty() ? "not completed" : report.reason);
  // Written after the run and its error line, and flushed at once.
  out << report.Json() << std::endl;
  return report.complete ? 0 : 1;
}

}  // namespace sr
