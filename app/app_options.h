#pragma once
// What the command line asks of the game.

#include <functional>
#include <string>
#include <vector>

#include "app/autoplay.h"

namespace sr {

class Engine;

struct AppOptions {
  bool headless = false;
  /// Overrides the data folder (saved state, caches, log).
  std::string dataDir;
  /// Build index of the first scene.
  int scene = 0;
  /// Quit after this many frames; negative runs until the player quits.
  long long frames = -1;
  /// Scenario file to run against the real scenes.
  std::string scenario;
  /// Write the last frame to this PNG before quitting.
  std::string screenshot;
  /// No outside network: web requests reach loopback hosts only, reachability says offline.
  bool offline = false;
  /// Folder for the screenshot tour's pictures; the tour replaces the normal run.
  std::string screenshotTour;
  /// Screen sizes of the tour as "WxH"; empty keeps the tour's own (16:9 and 19.5:9).
  std::vector<std::string> tourScreens;
  /// --autoplay --level N --vehicle V.
  AutoplayOptions autoplay;
  /// Called once the engine, its services and the first scene are up, before the first frame
  /// (the browser page's glue keeps the engine for its queries).
  std::function<void(Engine&)> started;
  /// The developer tools in the scenes (DeveloperOptions).
  bool developer = false;
};

}  // namespace sr
