#pragma once
// The level files as the running game sees them. Each file under an assets folder is read and
// checked once per process and the result kept: the menu's level page asks which levels can be
// played every time it opens (at the cost of reading 27 small files, not parsing them) and
// each gameplay scene build takes its levels from the same results. A file is checked again
// only when its bytes change, so a repaired file is picked up. A missing or damaged file's
// error lines (LevelFile::Parse's, then one saying the level is rejected) are logged when it
// is checked, so it is reported once per process, not on every page visit or scene load.

#include <filesystem>
#include <optional>

#include "content/level_file.h"

namespace sr {

class LevelLibrary {
 public:
  /// Level `index` (0..26) of `assetsDir`, or empty when its file is missing or damaged.
  static std::optional<LevelDef> Get(const std::filesystem::path& assetsDir, int index);
  /// Whether level `index` (0..26) of `assetsDir` cannot be played: its file is missing or
  /// damaged.
  static bool Damaged(const std::filesystem::path& assetsDir, int index);
};

}  // namespace sr
