/*
 * Joins fixed text and the plain decimal index, so ModeLevelsUnlocked(2) gives
 * "Mode2LevelsUnlocked"; a changed spelling would miss values already saved.
 */
#include "saved/saved_keys.h"

namespace sr::keys {

std::string Vehicle(int index) { return "Vehicle" + std::to_string(index); }
std::string ModeLevelsUnlocked(int mode) { return "Mode" + std::to_string(mode) + "LevelsUnlocked"; }
std::string AchievementAvailable(int n) { return "Achievement" + std::to_string(n) + "Available"; }
std::string AchievementClaimed(int n) { return "Achievement" + std::to_string(n) + "Claimed"; }

}  // namespace sr::keys
