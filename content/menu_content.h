#pragma once
// Words and rewards of the menu scene, from the content file assets/menu/menu_content.json:
//   {"modes": [{"title", "subtitle"} x3], "achievements": [{"title", "description",
//    "reward"} x7], "dailyPrizes": [7 labels], "privacyNotice": "...", "loadingTips": "..."}
// A missing file, or a missing or bad entry, keeps the built-in value with an error line
// naming the file and the entry.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace sr {

struct MenuContent {
  /// Path of the content file under the assets folder.
  static constexpr std::string_view kFile = "menu/menu_content.json";
  static constexpr int kModes = 3;
  static constexpr int kAchievements = 7;
  static constexpr int kDailyPrizes = 7;

  struct Mode {
    std::string title;
    std::string subtitle;
  };
  struct Achievement {
    std::string title;
    std::string description;
    /// Coins paid on claiming, 0 and up.
    int reward = 0;
  };

  /// Game modes 0 (career), 1 and 2 (the coins mode).
  std::array<Mode, kModes> modes{{{"CAREER", ""}, {"MODE 2", ""}, {"COINS MODE", ""}}};
  /// Achievements 0..6 in the order of their saved flags.
  std::array<Achievement, kAchievements> achievements{};
  /// Labels of the daily-reward days 1..7.
  std::array<std::string, kDailyPrizes> dailyPrizes{};
  /// Body of the privacy notice.
  std::string privacyNotice = "Please read our privacy policy and accept it to play.";
  /// Line under the loading title.
  std::string loadingTips;

  MenuContent();
  /// Reads `file`; on any failure the built-in values stay, each with an error line.
  static MenuContent Load(const std::filesystem::path& file);
  /// Parses a JSON document; `origin` names it in error lines.
  static MenuContent Parse(std::string_view json, std::string_view origin);
};

}  // namespace sr
