#pragma once
// The app's persistent data folder: where the key-value store and cached files live.

#include <filesystem>
#include <string_view>

namespace sr {

/// Finds and creates the folder in which the app keeps its persistent files.
class DataFolder {
 public:
  /// Name of the app's folder under the user's data home.
  static constexpr std::string_view kAppName = "skyramp";

  /// Picks the folder without touching the disk: overrideDir when not empty (made absolute),
  /// else <xdgDataHome>/skyramp when xdgDataHome is absolute, else <home>/.local/share/skyramp
  /// when home is absolute; an empty path when none applies. Relative XDG values are ignored.
  static std::filesystem::path Choose(const std::filesystem::path& overrideDir,
                                      std::string_view xdgDataHome, std::string_view home);

  /// Chooses from overrideDir (the game's --data-dir), $XDG_DATA_HOME and $HOME (or the user's
  /// home in the password database) and creates the folder. Returns its absolute path, or an
  /// empty path with an error line when no folder can be found or created.
  static std::filesystem::path Resolve(const std::filesystem::path& overrideDir = {});
};

}  // namespace sr
