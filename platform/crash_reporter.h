#pragma once
// The crash-reporting service, started by its own component in the start-up scene; the game
// makes no calls to it. On start it installs the crash handler for the rest of the run
// (reports go into the data folder, platform/crash_handler.h), keeps the handler told which
// scene is running and what the player chose, and logs a report an earlier run left behind.
// Nothing is ever sent anywhere from here: the settings page offers the player to look at a
// report and, when an address is configured, to send it.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Scene;

class CrashReporter : public Behaviour {
 public:
  /// Stored values that say where the player was, named in every report with their values
  /// as the running scene loads (scene data: "Mode", "LevelNo", ...).
  std::vector<std::string> contextKeys;

  /// Name, version, commit and build type of this build.
  static std::string BuildIdentity();

  void Start() override;
  void Update() override;

 private:
  void DescribeScene(const Scene& scene);

  const Scene* scene_ = nullptr;
  int sceneIndex_ = -1;
};

}  // namespace sr
