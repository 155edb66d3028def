#pragma once
// The player vehicles as plain data, read from assets/vehicles/vehicles.json: name, kind,
// price, colours, model shape, handling and wheel layout. MakeVehicleTuning turns an entry
// into the vehicle physics kit's tuning, and the three performance bars of the vehicle page
// are derived from what the kit does with that tuning (DerivePerformance), so they always
// describe what the car does.
//
// Frame of every vehicle: metres, x right, y up, z forward; the origin is on the ground under
// the middle of the body. Wheel and centre-of-mass positions are in this frame at ride height.
//
// Index of this file: VehicleKind, DriveLayout, VehicleColors, VehicleFeature, VehicleShape,
// VehicleHandling, WheelLayout, VehiclePerformance, VehicleSpec, MakeVehicleTuning,
// DerivePerformance, VehicleCatalog.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "platform/vehicle_settings.h"

namespace sr {

/// What the vehicle is; decides the model and which effect parts it carries.
enum class VehicleKind {
  Car,        // four wheels
  Police,     // four wheels and a roof light bar (PoliceLights1)
  Motorbike,  // two wheels and a rider (Biker)
  Bicycle,    // two wheels, a rider (Biker) and a crank with pedals (Padel)
};

/// Which wheels the engine drives.
enum class DriveLayout { Front, Rear, All };

/// The JSON spelling of a kind ("car", "police", "motorbike", "bicycle").
std::string_view KindName(VehicleKind kind);
/// True for motorbikes and bicycles (two wheels, a rider).
bool IsBike(VehicleKind kind);

/// Body palette, colours 0..1 (JSON: "#RRGGBB" strings).
struct VehicleColors {
  Vec4 body{0.85f, 0.25f, 0.2f, 1.0f};
  /// Stripes, spoiler, rider's helmet.
  Vec4 accent{0.95f, 0.95f, 0.95f, 1.0f};
  /// Bumpers, grille, frame, cage.
  Vec4 trim{0.12f, 0.12f, 0.14f, 1.0f};
  Vec4 glass{0.16f, 0.22f, 0.3f, 1.0f};
  Vec4 rim{0.78f, 0.8f, 0.84f, 1.0f};
  Vec4 tyre{0.08f, 0.08f, 0.09f, 1.0f};
  /// Rider's jacket (bikes).
  Vec4 rider{0.2f, 0.3f, 0.55f, 1.0f};
};

/// Body extras the model builder adds (JSON "features": a list of these names).
enum class VehicleFeature {
  Spoiler,       // "spoiler": a lip on the boot
  Wing,          // "wing": a tall rear wing on posts
  Stripes,       // "stripes": twin accent stripes over hood, roof and boot
  HoodScoop,     // "hoodScoop"
  RoofLights,    // "roofLights": a rally light pod on the roof
  BullBar,       // "bullBar": a tube guard in front
  FenderFlares,  // "fenderFlares": wide arches over the wheels
  Exhausts,      // "exhausts": twin chrome tail pipes
  MudFlaps,      // "mudFlaps"
  Bed,           // "bed": an open load bed behind the cabin (pickups)
  RollCage,      // "rollCage": an open tub with a tube cage instead of a glass cabin
  SideIntakes,   // "sideIntakes": dark scoops ahead of the rear wheels
  Fairing,       // "fairing": a front fairing and screen (motorbikes)
  Count,
};

/// The JSON spelling of a feature.
std::string_view FeatureName(VehicleFeature feature);

/// The body's shape, metres. Bikes use length, seatHeight and the wheel layout only.
struct VehicleShape {
  /// Body length, width and hull height (from its underside to the shoulder line).
  float length = 3.8f;
  float width = 1.7f;
  float bodyHeight = 0.55f;
  /// Underside of the hull above the ground.
  float clearance = 0.22f;
  /// Length of the sloped nose at the front of the hull.
  float noseLength = 0.35f;
  /// Cabin (glasshouse) length, height above the shoulder line, width as a fraction of the
  /// body width, and centre along z.
  float cabinLength = 1.9f;
  float cabinHeight = 0.55f;
  float cabinWidth = 0.86f;
  float cabinOffset = -0.2f;
  /// Fractions of the cabin length taken by the sloped windscreen and rear window.
  float frontRake = 0.3f;
  float rearRake = 0.2f;
  /// Bikes: saddle top above the ground.
  float seatHeight = 0.9f;
  std::array<bool, size_t(VehicleFeature::Count)> features{};

  bool Has(VehicleFeature f) const { return features[size_t(f)]; }
};

/// How the vehicle drives. MakeVehicleTuning turns these into the vehicle physics kit's tuning.
struct VehicleHandling {
  /// Body mass, kg (wheels excluded).
  float mass = 1200.0f;
  /// Centre of mass above the ground, m.
  float centerOfMassHeight = 0.5f;
  /// Centre of mass along z from the origin, m (+ towards the front).
  float centerOfMassOffset = 0.0f;
  /// Drive torque summed over the driven wheels in first gear at full throttle, N m.
  float maxMotorTorque = 1500.0f;
  /// Peak engine power, kW (the kit's enginePower; a nitro boost adds 50).
  float enginePower = 90.0f;
  /// Forward speed limit, km/h: the drive fades out over its last 4 km/h.
  float topSpeed = 160.0f;
  /// Speed limit in reverse, km/h.
  float reverseSpeed = 30.0f;
  /// Brake torque summed over all wheels at full brake, N m (a quarter on each wheel).
  float brakeTorque = 2800.0f;
  /// Peak tyre friction coefficient along and across the wheel (force = grip x load).
  float grip = 1.0f;
  float sideGrip = 1.0f;
  /// Largest steering angle of the front wheels at standstill, degrees.
  float maxSteerAngle = 32.0f;
  /// Air drag and downforce, N per (m/s)².
  float airDrag = 0.35f;
  float downforce = 0.5f;
  DriveLayout drive = DriveLayout::Front;
};

/// Where the wheels are and how they are sprung.
struct WheelLayout {
  /// Wheel radius and tyre width, m; wheel mass, kg (spin inertia 0.5 x mass x radius²).
  float radius = 0.32f;
  float width = 0.22f;
  float mass = 18.0f;
  /// Distance between the left and right wheel centres, m (cars; bikes ride on kBikePairTrack).
  float track = 1.45f;
  /// z of the front and rear axles, m.
  float frontAxle = 1.25f;
  float rearAxle = -1.2f;
  /// Suspension travel, m; spring, N/m; damper, N s/m (per wheel).
  float suspensionDistance = 0.2f;
  float spring = 32000.0f;
  float damper = 3500.0f;

  /// Number of wheels (4, or 2 for bikes).
  int count = 4;
  /// Centre of wheel `i` of the model at ride height (0 FL, 1 FR, 2 RL, 3 RR; bikes 0 front,
  /// 1 rear).
  Vec3 Center(int i) const;
  float Wheelbase() const { return frontAxle - rearAxle; }
};

/// What the vehicle does on flat ground at full throttle and full brake, as the vehicle
/// physics kit drives its MakeVehicleTuning; the performance bars are made of it.
struct VehiclePerformance {
  /// Highest speed it reaches, km/h (its limit, or where drag matches the drive).
  float topSpeed = 0.0f;
  /// min(100 km/h, 0.9 x topSpeed), km/h.
  float launchTarget = 0.0f;
  /// Time from standstill to launchTarget, s, and the mean acceleration over it, m/s².
  float launchTime = 0.0f;
  float launchAcceleration = 0.0f;
  /// Mean deceleration at full brake from launchTarget down to 2 m/s, m/s².
  float brakeDeceleration = 0.0f;
  /// Sideways acceleration it holds in a turn before it slides or tips, in g.
  float corneringGrip = 0.0f;
  /// The vehicle page's bars, 0..1.
  float race = 0.0f;
  float brake = 0.0f;
  float handling = 0.0f;
};

/// One player vehicle.
struct VehicleSpec {
  std::string name = "Vehicle";
  VehicleKind kind = VehicleKind::Car;
  /// Coins; vehicle 0 is free.
  int price = 0;
  VehicleColors colors;
  VehicleShape shape;
  VehicleHandling handling;
  WheelLayout wheels;
  /// DerivePerformance of this entry, set when loaded.
  VehiclePerformance performance;

  /// The first built-in vehicle of this kind (VehicleCatalog::BuiltIn): what a bad entry of
  /// a vehicle of this kind falls back to.
  static VehicleSpec Default(VehicleKind kind);
};

/// Distance between the paired wheels of a bike on the kit's physics, m.
inline constexpr float kBikePairTrack = 0.7f;

/// The kit's tuning for this vehicle. Bikes ride the same four-wheel physics on paired wheels
/// kBikePairTrack apart (each pair sharing the bike's wheel), with the centre of mass lowered so
/// they stay on them; the suspension tops sit so the body stands at its drawn ride height.
/// Gears: first gear gives maxMotorTorque at the engine's peak torque, top gear reaches the
/// rev limit just past topSpeed, in steps no wider than 0.7.
VehicleTuning MakeVehicleTuning(const VehicleSpec& spec);
/// The kit's car settings: forward speed limit and engine power.
CarSettings MakeCarSettings(const VehicleSpec& spec);

/// What the vehicle does, from its MakeVehicleTuning: a straight-line run of the kit's drive
/// at the kit's 0.02 s step (its own gearbox, traction control, anti-lock brakes, speed
/// limit fade, air drag, downforce, body drag and wheel bearing drag, with the load shifted
/// between the axles by the acceleration; a wheel the anti-lock holds at its tyre's peak
/// tips past it and brakes with the sliding grip), then
///   race     = 0.5 x clamp01((topSpeed - 30) / 300) + 0.5 x clamp01(launchAcceleration / 11);
///   brake    = clamp01(brakeDeceleration / 12);
///   corneringGrip = min(sideGrip, half the track / centre-of-mass height);
///   handling = 0.6 x clamp01((corneringGrip - 0.5) / 0.9)
///            + 0.25 x clamp01((maxSteerAngle - 15) / 30) + 0.15 x clamp01((3000 - mass) / 2900).
VehiclePerformance DerivePerformance(const VehicleSpec& spec);

class VehicleCatalog {
 public:
  /// Path of the catalogue under the assets folder.
  static constexpr std::string_view kFile = "vehicles/vehicles.json";
  /// Largest catalogue file read, in bytes (the shipped one is a few kilobytes).
  static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 10;
  /// The game has ten vehicles (ownership keys "Vehicle0" to "Vehicle9").
  static constexpr int kVehicleCount = 10;

  /// Reads the catalogue: always kVehicleCount vehicles. A missing or unreadable file gives
  /// BuiltIn() with an error line; a bad entry keeps the value of VehicleSpec::Default of its
  /// vehicle's kind (a bad price: the price of the built-in vehicle in its place), with an
  /// error line naming the file, the vehicle index and name, the entry and the problem.
  static std::vector<VehicleSpec> Load(const std::filesystem::path& file);
  /// Parses a JSON document; `origin` names it in error lines.
  static std::vector<VehicleSpec> Parse(std::string_view json, std::string_view origin);
  /// The shipped catalogue as the game was built with it (kFile compiled in), so the game has
  /// its own vehicles and defaults whatever happens to the file on disk.
  static std::vector<VehicleSpec> BuiltIn();
};

}  // namespace sr
