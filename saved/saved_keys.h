#pragma once
// The vocabulary of the saved game state: every key the game stores, spelled once.
// Composite keys are prefix + decimal index (no padding, no sign) + optional suffix.

#include <string>
#include <string_view>

namespace sr::keys {

inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kMode = "Mode";
inline constexpr std::string_view kCoinsMode = "CoinsMode";
inline constexpr std::string_view kLevelNo = "LevelNo";
inline constexpr std::string_view kCurrentVehicle = "CurrentVehicle";
inline constexpr std::string_view kGameTime = "GameTime";
inline constexpr std::string_view kGameEarnings = "GameEarnings";
inline constexpr std::string_view kRateUsCounter = "RATEUSCONTER";
inline constexpr std::string_view kRateUs = "Rate US";
inline constexpr std::string_view kSound = "Sound";
inline constexpr std::string_view kMusic = "MUSIC";
inline constexpr std::string_view kQualityLevel = "QualityLevel";
inline constexpr std::string_view kPrivacyPolicy = "PRIVACYPOLICEY";
inline constexpr std::string_view kSceneNo = "Sceneno";
inline constexpr std::string_view kVideo2Count = "Video2Count";
inline constexpr std::string_view kVideo3Count = "Video3Count";
inline constexpr std::string_view kAdsShow = "AdsShow";
/// The one string key: a diagnostic mark set when an approved reward event arrives.
inline constexpr std::string_view kRewardMark = "a";
/// Written by the day-7 prize; nothing reads it.
inline constexpr std::string_view kLevelsUnlocked = "LevelsUnlocked";

// Keys of our own, outside the table above.
/// Player's steering assist on (1, the default) or off (0).
inline constexpr std::string_view kSteeringAssist = "SteeringAssist";

/// Largest coin balance: a sum past it stores this instead (nine digits fit every coin label).
/// A balance stored above it by an older build is kept, never lowered by a gain.
inline constexpr int kMaxCoins = 999'999'999;
/// Largest value of the running counters ("GameTime", "GameEarnings", "RATEUSCONTER"): sums
/// stop here instead of wrapping round to negative numbers.
inline constexpr int kMaxCounter = 2'147'483'647;

/// Default the only reader of "QualityLevel" passes.
inline constexpr int kQualityLevelDefault = 1;
/// Achievement indices in use.
inline constexpr int kAchievementCount = 7;

/// "Vehicle" + index: 1 when that vehicle is owned.
std::string Vehicle(int index);
/// "Mode" + mode + "LevelsUnlocked": highest playable level index of that mode.
std::string ModeLevelsUnlocked(int mode);
/// "Achievement" + n + "Available".
std::string AchievementAvailable(int n);
/// "Achievement" + n + "Claimed".
std::string AchievementClaimed(int n);

}  // namespace sr::keys
