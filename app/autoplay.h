#pragma once
// The autoplay command: `skyramp --headless --autoplay --level N [--vehicle V]` plays level N
// with the autopilot on vehicle V in the real gameplay scene, prints one JSON line as its last
// line of output and exits 0 only when the level was completed.

#include <iosfwd>

namespace CLI {
class App;
}

namespace sr {

class Engine;

struct AutoplayOptions {
  bool enabled = false;
  /// Level index 0..26.
  int level = 0;
  /// Vehicle index ("CurrentVehicle").
  int vehicle = 0;
};

/// Adds --autoplay, --level and --vehicle to the command line, writing into `options`.
void AddAutoplayOptions(CLI::App& cli, AutoplayOptions& options);

/// Plays the level as `options` say on `engine` (scenes registered, store provided), prints
/// the report line to `out`; returns 0 when the level was completed, 1 otherwise.
int RunAutoplayCommand(Engine& engine, const AutoplayOptions& options, std::ostream& out);

}  // namespace sr
