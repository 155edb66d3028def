#pragma once
// Asset files compiled into the game (content/CMakeLists.txt), so it has them even when its
// assets folder is damaged or missing.

#include <string_view>

namespace sr {

/// assets/vehicles/vehicles.json as it was when the game was built.
std::string_view BuiltInVehicleCatalog();

}  // namespace sr
