#pragma once
// Drives the real scenes from a JSON document of steps (the end-to-end tests use it):
//   {"steps": [{"set": {"Coins": 100}}, {"load": 1}, {"frames": 10}, {"seconds": 3.5},
//              {"key_down": "P"}, {"key_up": "P"}, {"press": "Canvas/MainPanel/Play"},
//              {"tap": [640, 360]}, {"expect_stored": {"Coins": 100}},
//              {"expect_active": {"Canvas/MainPanel": true}},
//              {"expect_text": {"Canvas/HUD/Coins": "100"}}, {"expect_log": "line"},
//              {"expect_scene": "Menu"}, {"time_scale": 1}, {"dump": true}]}
// Each step is printed as it runs. Result: 0 all passed, 1 a step failed (named, with what
// was expected and found), 2 the file is malformed or has an unknown step.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace sr {

class Engine;

class ScenarioRunner {
 public:
  ScenarioRunner(Engine& engine, std::ostream& out);
  /// Largest scenario file read, in bytes.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

  /// Runs the document in `file`; returns the exit code described above.
  int RunFile(const std::filesystem::path& file);
  /// Runs a document given as text; `origin` names it in messages.
  int RunText(const std::string& text, const std::string& origin);

  /// Frame length the runner advances by (the app's fixed frame step).
  float frameDelta = 1.0f / 60.0f;
  /// Most frames one "frames" or "seconds" step may ask for (a "seconds" step counts its
  /// length in frames of frameDelta); a step over it is invalid. Keeps a mistyped or hostile
  /// document from running for hours.
  long long maxFramesPerStep = 10'000'000;

 private:
  Engine& engine_;
  std::ostream& out_;
};

/// Prints the scene tree: paths, active flags, texts.
void DumpSceneTree(Engine& engine, std::ostream& out);

}  // namespace sr
