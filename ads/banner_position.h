#pragma once
// Where the AdMob banner goes, as the game stores it (AdMob_QX maps it to AdMob's positions).

namespace sr {

enum class BannerPosition {
  Bottom = 0,
  Top = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

}  // namespace sr
