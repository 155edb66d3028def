#pragma once
// One promoted app of the cross-promotion descriptor.

#include <string>

namespace sr {

struct AppItem {
  /// Name of the app; kept, not shown.
  std::string AppTitle;
  /// Web address of the app's icon image.
  std::string IconUrl;
  /// Store application identifier (package name); untrusted text from the download.
  std::string Id;
};

}  // namespace sr
