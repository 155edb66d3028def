// The screenshot tour walks the real game on SDL's offscreen driver at a small phone-shaped
// screen: every stop is pictured at the asked size, the pictures differ from one another, and
// the panels dim the level behind them. Skipped where there is no GL.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/screenshot_tour.h"
#include "engine/core/log.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace sr::testing {
namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  // Mean of the three channels over every pixel, 0..255.
  double Brightness() const {
    double sum = 0.0;
    for (unsigned char c : rgb) sum += c;
    return rgb.empty() ? 0.0 : sum / double(rgb.size());
  }
  // Share of pixels whose colour differs from `other`'s by more than a little.
  double ChangedShare(const Picture& other) const {
    if (other.rgb.size() != rgb.size() || rgb.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
      int d = 0;
      for (size_t c = 0; c < 3; ++c) d += std::abs(int(rgb[i + c]) - int(other.rgb[i + c]));
      if (d > 24) ++changed;
    }
    return double(changed) / double(rgb.size() / 3);
  }
};

size_t StopIndex(std::string_view name) {
  return size_t(std::find(kTourStops.begin(), kTourStops.end(), name) - kTourStops.begin());
}

Picture Load(const std::filesystem::path& file) {
  Picture p;
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data(
      stbi_load(file.c_str(), &p.width, &p.height, &channels, 3), stbi_image_free);
  if (data) p.rgb.assign(data.get(), data.get() + size_t(p.width) * size_t(p.height) * 3);
  return p;
}

class TourScreenshots : public ::testing::Test {
 protected:
  TourScreenshots() {
    options.folder = folder / "pictures";
    options.assetsFolder = std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets";
    Log::SetEcho(false);
  }
  ~TourScreenshots() override { Log::SetEcho(true); }

  test::TempDir scratch{"tourtest"};
  const std::filesystem::path folder = scratch.Path();
  ScreenshotTourOptions options;
};

TEST_F(TourScreenshots, EveryStopIsPicturedAndThePanelsDimTheLevel) {
  const TourScreen phone{640, 296};
  options.screens = {phone};
  options.frameSeconds = 0.1f;  // a third of the frames to draw; the walk is the same
  Log::Capture log;
  const int code = RunScreenshotTour(options);
  if (code == 2) SKYRAMP_NO_GL("no GL window on this machine");
  if (code != 0)
    for (const LogLine& line : log.Lines())
      if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(log.Contains("Screenshot tour: 9 of 9 pictures in " + options.folder.string()));

  std::array<Picture, kTourStops.size()> pictures;
  for (size_t stop = 0; stop < kTourStops.size(); ++stop) {
    SCOPED_TRACE(std::string(kTourStops[stop]));
    pictures[stop] = Load(options.folder / TourFileName(stop, phone));
    ASSERT_EQ(pictures[stop].width, phone.width);
    ASSERT_EQ(pictures[stop].height, phone.height);
  }
  // Each stop shows something of its own: a walk stuck on one page repeats its picture.
  for (size_t a = 0; a < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b)
      EXPECT_GT(pictures[a].ChangedShare(pictures[b]), 0.05)
          << kTourStops[a] << " and " << kTourStops[b];
  // The pause and result panels sit over a dimmed level.
  const double driving = pictures[StopIndex("mid_drive")].Brightness();
  for (const char* panel : {"pause", "complete", "fail"})
    EXPECT_LT(pictures[StopIndex(panel)].Brightness(), 0.8 * driving) << panel;
}

TEST_F(TourScreenshots, BadOptionsFailAtOnceWithALine) {
  struct Case {
    const char* what;
    bool fileInPlaceOfFolder;
    float frameSeconds;
    const char* line;
  };
  for (const Case c : {Case{"a file for the folder", true, 1.0f / 30.0f, "cannot use "},
                       Case{"frames too long", false, 0.5f, "outside 0.01..0.15 s"},
                       Case{"frames of nothing", false, 0.0f, "outside 0.01..0.15 s"}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (c.fileInPlaceOfFolder) std::ofstream(options.folder) << "not a folder";
    options.frameSeconds = c.frameSeconds;
    Log::Capture log;
    EXPECT_EQ(RunScreenshotTour(options), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(c.line), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(std::filesystem::is_regular_file(options.folder), c.fileInPlaceOfFolder)
        << "a file is left alone";
  }
}

}  // namespace
}  // namespace sr::testing
