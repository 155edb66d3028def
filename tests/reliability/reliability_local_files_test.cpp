// Local files that are not what they claim: a scenario, level or vehicle file that is a device,
// a FIFO or too big is refused at once, naming the file; the game carries on with what it has.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "content/level_file.h"
#include "content/vehicle_catalog.h"
#include "tests/reliability/game_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

// Each round runs a whole game process on one bad path. A plain open would not fail on these:
// /dev/zero never ends and a FIFO with no writer blocks its reader, so the reason for refusing is
// checked as well as the exit.
TEST(LocalFiles, AScenarioThatIsADeviceAFifoOrHugeIsRefusedNamingTheFile) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0644), 0);
  std::ofstream(dir / "huge.json").close();
  // 8 << 20 is 8388608 bytes, eight times the 1048576 in the expected message; resizing gives the
  // file that length without writing any data.
  std::filesystem::resize_file(dir / "huge.json", 8 << 20);
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "it is a character device, not a regular file"},
      {(dir / "fifo.json").string(), "it is a FIFO, not a regular file"},
      {(dir / "huge.json").string(), "it is 8388608 bytes, more than the 1048576 read from it"},
  };
  for (const auto& [file, why] : cases) {
    SCOPED_TRACE(file);
    test::GameProcess game(
        {"--headless", "--offline", "--data-dir", (dir / "data").string(), "--scenario", file},
        dir / "game");
    // A scenario named on the command line that cannot be read ends the run with code 2, unlike
    // the bad assets in the next test, which leave it at 0.
    EXPECT_EQ(game.ExitCode(), 2);
    EXPECT_NE(game.Out().find("scenario: cannot read " + file), std::string::npos) << game.Out();
    EXPECT_NE(game.Err().find("refused to read " + file + ": " + why), std::string::npos)
        << game.Err();
  }
}

TEST(LocalFiles, ALevelThatIsAFifoAndACatalogueLinkedToADeviceLeaveTheGamePlaying) {
  test::TempDir dir;
  const std::filesystem::path assets = dir / "assets";
  // The test swaps files inside the assets folder, so it works on a copy and leaves the source
  // tree as it was.
  std::filesystem::copy(std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets", assets,
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path level = assets / LevelFile::FileName(3);
  const std::filesystem::path catalogue = assets / VehicleCatalog::kFile;
  std::filesystem::remove(level);
  ASSERT_EQ(mkfifo(level.c_str(), 0644), 0);
  std::filesystem::remove(catalogue);
  std::filesystem::create_symlink("/dev/zero", catalogue);

  // SKYRAMP_ASSETS points the child at the altered copy, and the 120-frame limit lets it end by
  // itself, so exit code 0 means it played through.
  test::GameProcess game({"--headless", "--offline", "--data-dir", (dir / "data").string(),
                          "--scene", "2", "--frames", "120"},
                         dir / "game", {"SKYRAMP_ASSETS=" + assets.string()});
  EXPECT_EQ(game.ExitCode(), 0) << game.Err();
  const std::string err = game.Err();
  EXPECT_NE(err.find("refused to read " + level.string() + ": it is a FIFO"), std::string::npos)
      << err;
  EXPECT_NE(err.find("level_03.json: cannot read " + level.string()), std::string::npos) << err;
  EXPECT_NE(err.find("refused to read " + catalogue.string() + ": it is a character device"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("using the 10 built-in vehicles"), std::string::npos) << err;
}

}  // namespace
}  // namespace sr
