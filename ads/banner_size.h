#pragma once
// Which AdMob banner format is asked for, as the game stores it (AdMob_QX maps it to the
// AdMob format of the same name).

namespace sr {

enum class BannerSize {
  Banner = 0,
  SmartBanner = 1,
  MediumRectangle = 2,
  IABBanner = 3,
  Leaderboard = 4
};

}  // namespace sr
