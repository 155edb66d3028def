#pragma once
// Where the running game keeps its files: the data folder (saved state, caches, log) and the
// assets folder (levels, vehicles, settings). The app provides it as a service.

#include <filesystem>

namespace sr {

struct AppPaths {
  std::filesystem::path dataFolder;
  std::filesystem::path assetsFolder;

  /// A file under the assets folder, e.g. Asset("settings/menu.json").
  std::filesystem::path Asset(const std::filesystem::path& relative) const {
    return assetsFolder / relative;
  }
};

}  // namespace sr
