// Fuzz target: the vehicle catalogue. Whatever the bytes, it must give the game's ten
// vehicles, each drivable: the right wheel count for its kind, a price of 0 and up, and
// performance bars inside 0..1 derived from finite figures.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "content/vehicle_catalog.h"
#include "engine/core/log.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool Within(float v, float lo, float hi) {
  return v >= lo && v <= hi;  // false for NaN
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sr::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<sr::VehicleSpec> vehicles = sr::VehicleCatalog::Parse(text, "vehicles.json");
  FUZZ_CHECK(vehicles.size() == size_t(sr::VehicleCatalog::kVehicleCount));
  FUZZ_CHECK(vehicles[0].price == 0);
  for (const sr::VehicleSpec& v : vehicles) {
    const sr::VehiclePerformance& p = v.performance;
    FUZZ_CHECK(Within(p.race, 0.0f, 1.0f) && Within(p.brake, 0.0f, 1.0f) &&
               Within(p.handling, 0.0f, 1.0f));
    FUZZ_CHECK(std::isfinite(p.launchTime) && std::isfinite(p.corneringGrip));
    FUZZ_CHECK(v.price >= 0);
    FUZZ_CHECK(v.wheels.count == (sr::IsBike(v.kind) ? 2 : 4));
    FUZZ_CHECK(v.handling.mass > 0.0f && v.wheels.radius > 0.0f);
  }
  return 0;
}
