#pragma once
// A copy of the shipped assets in a fresh temporary folder, with chosen level files damaged:
// the first "piece": "road" of the file becomes "raod", so the file is rejected at
// "track[N].piece". Removed with its content at the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "content/level_file.h"
#include "engine/storage/files.h"
#include "tests/support/temp_dir.h"

namespace sr::testing {

class DamagedAssets {
 public:
  explicit DamagedAssets(std::initializer_list<int> damaged = {}) {
    if (folder_.Path().empty()) {
      ADD_FAILURE() << "no temporary folder";
      return;
    }
    std::filesystem::copy(kShipped, Path(), std::filesystem::copy_options::recursive);
    for (int level : damaged) Damage(level);
  }

  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::filesystem::path File(int level) const { return Path() / LevelFile::FileName(level); }

  /// Breaks one entry of level `level`'s file.
  void Damage(int level) {
    std::string text = ReadFile(File(level)).value_or("");
    const std::string road = "\"piece\": \"road\"";
    const size_t at = text.find(road);
    ASSERT_NE(at, std::string::npos) << LevelFile::FileName(level) << " has no road";
    text.replace(at, road.size(), "\"piece\": \"raod\"");
    ASSERT_TRUE(WriteFileAtomic(File(level), text));
  }
  /// Puts the shipped file of level `level` back.
  void Repair(int level) {
    ASSERT_TRUE(
        WriteFileAtomic(File(level), ReadFile(kShipped / LevelFile::FileName(level)).value_or("")));
  }

  inline static const std::filesystem::path kShipped =
      std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets";

 private:
  sr::test::TempDir folder_;
};

}  // namespace sr::testing
