#pragma once
// The parsed cross-promotion descriptor: a version and the promoted apps in display order.

#include <vector>

#include "crosspromo/app_item.h"

namespace sr {

struct CrossPromoDescriptor {
  /// Number of elements of the app list as parsed (always Items.size()).
  int AppsCount = 0;
  /// "Version" as read; 0 when missing or not an integer.
  int Version = 0;
  /// The apps, in list order.
  std::vector<AppItem> Items;
};

}  // namespace sr
