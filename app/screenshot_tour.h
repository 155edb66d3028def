#pragma once
// The screenshot tour: `skyramp --screenshot-tour DIR` walks the real game through SDL's
// offscreen driver, offline and in a fresh data folder of its own (a first start), the way a
// player would: the start-up scene, the main menu, the vehicle page, the level page, career
// level 0 at "Go", mid-drive, then the pause, complete and fail panels. One PNG per stop and
// screen size, named "<nn>_<stop>_<width>x<height>.png" (e.g. "05_go_2340x1080.png").

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace sr {

struct TourScreen {
  /// Window size in pixels.
  int width = 1280;
  int height = 720;
};

struct ScreenshotTourOptions {
  /// Where the pictures go; created when missing.
  std::filesystem::path folder;
  /// The game's assets (levels, vehicles, settings).
  std::filesystem::path assetsFolder;
  /// One walk per screen, each in a window of its own: a 16:9 screen and a 19.5:9 phone.
  std::vector<TourScreen> screens = {{1280, 720}, {2340, 1080}};
  /// Length of one frame, seconds (0.01..0.15). Physics keeps its fixed step either way; 1/30
  /// draws half the frames of the game's 1/60, which llvmpipe at 2340x1080 is glad of.
  float frameSeconds = 1.0f / 30.0f;
};

/// The stops in file-number order (number = index + 1).
inline constexpr std::array<std::string_view, 9> kTourStops = {
    "startup",   "main_menu", "vehicle_page", "level_page", "go",
    "mid_drive", "complete",  "fail",         "pause"};

/// File name of `stop` (an index into kTourStops) at `screen`.
std::filesystem::path TourFileName(size_t stop, const TourScreen& screen);

/// Runs the tour; 0 when every picture was written, 1 when any was not (each missing one is
/// named in an error line, with the step that failed), 2 when no GL window could be opened.
int RunScreenshotTour(const ScreenshotTourOptions& options);

}  // namespace sr
