// The screenshot tour walks the real game on SDL's offscreen driver at a small phone-shaped
// screen: every stop is pictured at the asked size, the pictures differ from one another, and
// the panels dim the level behind them. Skipped where there is no GL.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/screenshot_tour.h"
#include "engine/core/log.h"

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
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skyramp-tourtest-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder = pattern;
    options.folder = folder / "pictures";
    options.assetsFolder = std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets";
    Log::SetEcho(false);
  }
  ~TourScreenshots() override {
    Log::SetEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::filesystem::path folder;
  ScreenshotTourOptions options;
};

TEST_F(TourScreenshots, EveryStopIsPicturedAndThePanelsDimTheLevel) {
  const TourScreen phone{640, 296};
  options.screens = {phone};
  options.frameSeconds = 0.1f;  // a third of the frames to draw; the walk is the same
  Log::Capture log;
  const int code = RunScreenshotTour(options);
  if (code == 2) GTEST_SKIP() << "no GL window on this machine";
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
  const double driving = pictures[5].Brightness();
  for (size_t panel : {size_t(6), size_t(7), size_t(8)})
    EXPECT_LT(pictures[panel].Brightness(), 0.8 * driving) << kTourStops[panel];
}

TEST_F(TourScreenshots, AFileInPlaceOfTheFolderFailsWithALine) {
  std::filesystem::create_directories(folder);
  std::ofstream(options.folder) << "not a folder";
  Log::Capture log;
  EXPECT_EQ(RunScreenshotTour(options), 1);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().front().level, LogLevel::Error);
  EXPECT_NE(log.Lines().front().text.find("Screenshot tour: cannot use " + options.folder.string()),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(options.folder)) << "left alone";
}

}  // namespace
}  // namespace sr::testing
