#include "content/vehicle_catalog.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "content/built_in_assets.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "platform/json_syntax.h"
#include "platform/vehicle_gearbox.h"

namespace sr {
namespace {

using Json = nlohmann::json;

constexpr float kGravity = 9.81f;
constexpr float kKmh = 1.0f / 3.6f;  // km/h to m/s

constexpr std::array<std::string_view, 4> kKindNames = {"car", "police", "motorbike", "bicycle"};
constexpr std::array<std::string_view, 3> kDriveNames = {"front", "rear", "all"};
constexpr std::array<std::string_view, size_t(VehicleFeature::Count)> kFeatureNames = {
    "spoiler",  "wing",     "stripes", "hoodScoop", "roofLights",  "bullBar", "fenderFlares",
    "exhausts", "mudFlaps", "bed",     "rollCage",  "sideIntakes", "fairing"};

// ---- Tuning and performance ---------------------------------------------------------------

// What VehiclePhysics sets on its body when it is created (not part of its tuning).
constexpr float kKitBodyDrag = 0.01f;  // 1/s
constexpr float kStep = 0.02f;         // the physics step, s
// Bikes on the kit's four-wheel physics ride with the centre of mass this much lower than
// the bike's own, so they stay on their paired wheels in turns.
constexpr float kBikeComScale = 0.45f;
// A gear step no wider than this keeps the engine above its torque knee after an upshift.
constexpr float kWidestGearStep = 0.7f;

float RpmPerRadS() {
  return 60.0f / (2.0f * kPi);
}

// First gear gives maxMotorTorque at the engine's peak torque; top gear reaches the rev limit
// just past the top speed; between them a geometric ladder.
void SetGears(const VehicleSpec& s, GearboxTuning& g) {
  const VehicleHandling& h = s.handling;
  const float peakRpm = g.torqueKneeRpm;
  const float engineTorque = VehicleGearbox::EngineTorque(g, peakRpm - 1.0f, h.enginePower);
  const float first =
      h.maxMotorTorque / std::max(engineTorque * g.finalDrive * g.efficiency, 1e-3f);
  const float wheelRpmAtTop = h.topSpeed * kKmh / s.wheels.radius * RpmPerRadS();
  const float top = 0.97f * g.maxRpm / std::max(wheelRpmAtTop * g.finalDrive, 1e-3f);
  if (top >= first * 0.95f) {
    // A slow or low-powered vehicle: one gear covers it (the rev limit is past the top speed).
    g.gears = {first};
  } else {
    const int steps = int(std::ceil(std::log(top / first) / std::log(kWidestGearStep)));
    const int count = std::clamp(steps + 1, 2, 6);
    const float ratio = std::pow(top / first, 1.0f / float(count - 1));
    g.gears.clear();
    for (int i = 0; i < count; ++i) g.gears.push_back(first * std::pow(ratio, float(i)));
  }
  g.reverseGear = first;
}

// One straight-line run of the kit's drive: state and step.
class StraightRun {
 public:
  StraightRun(const VehicleTuning& t, const CarSettings& c) : t_(t), c_(c) {
    for (int i = 0; i < 4; ++i) {
      front_[i] = i < 2;
      driven_[i] = t.drive == DriveWheels::All || (front_[i] == (t.drive == DriveWheels::Front));
      drivenCount_ += driven_[i];
    }
    me_ = t.mass + 4.0f * 0.5f * t.wheel.mass;
    const float frontZ = t.wheelPositions[0].z, rearZ = t.wheelPositions[2].z;
    wheelbase_ = std::max(frontZ - rearZ, 0.1f);
    frontShare_ = Clamp01((t.centerOfMass.z - rearZ) / wheelbase_);
    arm_ = t.centerOfMass.y - t.wheel.forceAppPointDistance;
  }

  float speed = 0.0f;  // m/s
  float time = 0.0f;   // s

  /// One step at full throttle or full brake.
  void Step(bool braking) {
    const float r = t_.wheel.radius;
    const float peak = t_.wheel.forwardFriction.Peak();
    const float slide =
        t_.wheel.forwardFriction.asymptoteValue * t_.wheel.forwardFriction.stiffness;
    float drive = braking ? 0.0f : 1.0f;
    drive *= std::clamp((c_.forwardSpeedLimit - speed / kKmh) / 4.0f, 0.0f, 1.0f);
    const float torque =
        braking ? 0.0f : gearbox_.Step(t_.gearbox, speed / r, drive, false, c_.enginePower, kStep);
    const float perWheel = drivenCount_ > 0 ? torque / float(drivenCount_) : 0.0f;
    const float inertia = std::max(0.5f * t_.wheel.mass * r * r, 1e-3f);
    const float spin = speed / r;
    float force = 0.0f;
    for (int i = 0; i < 4; ++i) {
      const float grip = peak * Load(i) * r;  // the most torque the tyre takes, N m
      float motor = 0.0f;
      if (braking) {
        // The pedal brake (no more than the tyre's peak: the kit's anti-lock) plus the engine
        // holding the driven wheels back. A wheel held at its tyre's peak tips past it and
        // slides: it brakes with the tyre's sliding grip.
        const float held = std::min(t_.brakeTorque, grip) + (driven_[i] ? t_.engineBraking : 0.0f);
        force -= held >= grip ? slide * Load(i) : held / r;
      } else if (driven_[i]) {
        motor = std::clamp(perWheel, -grip, grip);  // traction control
        force += motor / r;
      }
      // The wheel's bearing drag acts on its spin after the step's drive impulse.
      force -= t_.wheel.dampingRate * (spin + motor * kStep / inertia) / r;
    }
    const float drag = t_.airDrag * speed * speed + kKitBodyDrag * t_.mass * speed;
    accel_ = (force - drag) / me_;
    speed = std::max(speed + accel_ * kStep, 0.0f);
    time += kStep;
  }

 private:
  // Load on wheel i, N: static share, the shift from the last step's acceleration, downforce.
  float Load(int i) const {
    const float weight = t_.mass * kGravity + t_.downforce * speed * speed;
    const float shift = t_.mass * accel_ * arm_ / wheelbase_;
    const float axle =
        front_[i] ? weight * frontShare_ - shift : weight * (1.0f - frontShare_) + shift;
    return std::max(0.5f * axle, 0.0f);
  }

  const VehicleTuning& t_;
  const CarSettings& c_;
  VehicleGearbox gearbox_;
  bool front_[4]{};
  bool driven_[4]{};
  int drivenCount_ = 0;
  float me_ = 1.0f, wheelbase_ = 1.0f, frontShare_ = 0.5f, arm_ = 0.5f;
  float accel_ = 0.0f;
};

}  // namespace

std::string_view KindName(VehicleKind kind) {
  return kKindNames[size_t(kind)];
}

bool IsBike(VehicleKind kind) {
  return kind == VehicleKind::Motorbike || kind == VehicleKind::Bicycle;
}

std::string_view FeatureName(VehicleFeature feature) {
  return kFeatureNames[size_t(feature)];
}

Vec3 WheelLayout::Center(int i) const {
  if (count == 2) return {0.0f, radius, i == 0 ? frontAxle : rearAxle};
  const float x = (i % 2 == 0 ? -0.5f : 0.5f) * track;
  return {x, radius, i < 2 ? frontAxle : rearAxle};
}

VehicleTuning MakeVehicleTuning(const VehicleSpec& s) {
  const VehicleHandling& h = s.handling;
  const WheelLayout& w = s.wheels;
  const bool bike = IsBike(s.kind);
  VehicleTuning t;
  t.mass = h.mass;
  t.centerOfMass = {0.0f, bike ? kBikeComScale * h.centerOfMassHeight : h.centerOfMassHeight,
                    h.centerOfMassOffset};
  // A bike's wheel is shared by the pair that stands in for it.
  const float share = bike ? 0.5f : 1.0f;
  WheelSettings& ws = t.wheel;
  ws.radius = w.radius;
  ws.mass = share * w.mass;
  ws.suspensionDistance = w.suspensionDistance;
  ws.spring.spring = share * w.spring;
  ws.spring.damper = share * w.damper;
  ws.spring.reboundDamper = 1.25f * ws.spring.damper;
  ws.maxSuspensionForce = std::max(ws.maxSuspensionForce, 4.0f * h.mass * kGravity);
  // Bearing drag in proportion to the wheel: the kit's default suits its 20 kg wheel.
  ws.dampingRate = WheelSettings{}.dampingRate * ws.mass / 20.0f;
  ws.forwardFriction = {0.15f, h.grip, 0.6f, 0.75f * h.grip, 1.0f};
  ws.sidewaysFriction = {0.2f, h.sideGrip, 0.5f, 0.75f * h.sideGrip, 1.0f};
  // Suspension tops: the wheel centre at ride height plus the travel left under the static
  // load, so the body stands at the height it was drawn for.
  const float wheelbase = std::max(w.Wheelbase(), 0.1f);
  const float frontShare = Clamp01((h.centerOfMassOffset - w.rearAxle) / wheelbase);
  for (int i = 0; i < 4; ++i) {
    const bool front = i < 2;
    const float load = 0.5f * h.mass * kGravity * (front ? frontShare : 1.0f - frontShare);
    const float sag =
        std::min(load / std::max(ws.spring.spring, 1.0f), 0.9f * w.suspensionDistance);
    const float x = (i % 2 == 0 ? -0.5f : 0.5f) * (bike ? kBikePairTrack : w.track);
    t.wheelPositions[size_t(i)] = {x, w.radius + w.suspensionDistance - sag,
                                   front ? w.frontAxle : w.rearAxle};
  }
  t.drive = h.drive == DriveLayout::Front  ? DriveWheels::Front
            : h.drive == DriveLayout::Rear ? DriveWheels::Rear
                                           : DriveWheels::All;
  SetGears(s, t.gearbox);
  t.reverseSpeedLimit = h.reverseSpeed;
  t.brakeTorque = 0.25f * h.brakeTorque;
  t.handBrakeTorque = std::max(t.brakeTorque, 0.6f * h.brakeTorque);
  t.maxSteerAngle = h.maxSteerAngle;
  // The anti-roll bars as stiff, for the vehicle's springs, as the kit's own for its own.
  t.antiRoll = 0.7f * ws.spring.spring * ws.suspensionDistance;
  t.airDrag = h.airDrag;
  t.downforce = h.downforce;
  return t;
}

CarSettings MakeCarSettings(const VehicleSpec& s) {
  CarSettings c;
  c.forwardSpeedLimit = s.handling.topSpeed;
  c.enginePower = s.handling.enginePower;
  return c;
}

namespace {

// The bars depend on the kind, the handling and the wheels only; their bits make the key.
std::string PerformanceKey(const VehicleSpec& s) {
  static_assert(sizeof(VehicleHandling) == 13 * sizeof(float) + sizeof(DriveLayout) &&
                    sizeof(WheelLayout) == 9 * sizeof(float) + sizeof(int),
                "a new handling or wheel field must join the performance key");
  std::string key;
  auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  const VehicleHandling& h = s.handling;
  const WheelLayout& w = s.wheels;
  put(s.kind);
  for (float v : {h.mass, h.centerOfMassHeight, h.centerOfMassOffset, h.maxMotorTorque,
                  h.enginePower, h.topSpeed, h.reverseSpeed, h.brakeTorque, h.grip, h.sideGrip,
                  h.maxSteerAngle, h.airDrag, h.downforce})
    put(v);
  put(h.drive);
  for (float v : {w.radius, w.width, w.mass, w.track, w.frontAxle, w.rearAxle, w.suspensionDistance,
                  w.spring, w.damper})
    put(v);
  put(w.count);
  return key;
}

VehiclePerformance Simulate(const VehicleSpec& s);

}  // namespace

VehiclePerformance DerivePerformance(const VehicleSpec& s) {
  // Each derivation drives three simulated runs, and the catalogue is read at every scene
  // load: a spec seen before in this process (the same ten, mostly) is answered from memory.
  // Bounded, since edited or hostile files make new specs without end.
  static std::mutex mutex;
  static std::unordered_map<std::string, VehiclePerformance> known;
  constexpr size_t kRemembered = 256;
  std::string key = PerformanceKey(s);
  {
    const std::lock_guard lock(mutex);
    if (auto it = known.find(key); it != known.end()) return it->second;
  }
  const VehiclePerformance p = Simulate(s);
  const std::lock_guard lock(mutex);
  if (known.size() >= kRemembered) known.clear();
  known.emplace(std::move(key), p);
  return p;
}

namespace {

VehiclePerformance Simulate(const VehicleSpec& s) {
  const VehicleTuning t = MakeVehicleTuning(s);
  const CarSettings c = MakeCarSettings(s);
  VehiclePerformance p;
  // Top speed: flat out until the speed settles (or two minutes).
  {
    StraightRun run(t, c);
    float last = -1.0f;
    for (int i = 0; i < 120 && run.speed - last > 0.01f; ++i) {
      last = run.speed;
      while (run.time < float(i + 1)) run.Step(false);
    }
    p.topSpeed = run.speed / kKmh;
  }
  p.launchTarget = std::min(100.0f, 0.9f * p.topSpeed);
  const float target = p.launchTarget * kKmh;
  StraightRun run(t, c);
  float before = 0.0f;
  while (run.speed < target && run.time < 120.0f) {
    before = run.speed;
    run.Step(false);
  }
  // Between the two steps that straddle the target.
  p.launchTime = run.time - kStep * (run.speed - target) / std::max(run.speed - before, 1e-6f);
  p.launchAcceleration = target / std::max(p.launchTime, 1e-3f);
  // Full brake from the launch target, on the springs at rest.
  StraightRun stop(t, c);
  stop.speed = target;
  while (stop.speed > 2.0f && stop.time < 60.0f) stop.Step(true);
  p.brakeDeceleration = (target - 2.0f) / std::max(stop.time, kStep);

  const float halfTrack = 0.5f * std::abs(t.wheelPositions[1].x - t.wheelPositions[0].x);
  p.corneringGrip = std::min(s.handling.sideGrip, halfTrack / std::max(t.centerOfMass.y, 0.05f));
  p.race =
      0.5f * Clamp01((p.topSpeed - 30.0f) / 300.0f) + 0.5f * Clamp01(p.launchAcceleration / 11.0f);
  p.brake = Clamp01(p.brakeDeceleration / 12.0f);
  p.handling = 0.6f * Clamp01((p.corneringGrip - 0.5f) / 0.9f) +
               0.25f * Clamp01((s.handling.maxSteerAngle - 15.0f) / 30.0f) +
               0.15f * Clamp01((3000.0f - s.handling.mass) / 2900.0f);
  return p;
}

}  // namespace

// ---- Parsing -------------------------------------------------------------------------------

namespace {

// What a bad entry falls back to.
struct Fallback {
  /// The vehicle in each place (a vehicle that is no object, a missing one, a bad price).
  std::vector<VehicleSpec> vehicles;
  /// Every other entry: the default of the vehicle's kind.
  std::array<VehicleSpec, kKindNames.size()> kinds;

  const VehicleSpec& Kind(VehicleKind kind) const { return kinds[size_t(kind)]; }
};

std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

std::string FormatColor(Vec4 c) {
  auto byte = [](float v) { return int(std::lround(Clamp01(v) * 255.0f)); };
  return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

std::optional<Vec4> ParseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  unsigned value = 0;
  for (size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16u + unsigned(digit);
  }
  return Vec4(float(value >> 16 & 255u), float(value >> 8 & 255u), float(value & 255u), 255.0f) /
         255.0f;
}

// Reads the entries of one vehicle; every problem is one error line naming the file, the
// vehicle, the entry and the value kept.
class EntryReader {
 public:
  EntryReader(std::string_view origin, int index) : origin_(origin), index_(index) {
    name_ = "Vehicle " + std::to_string(index);
  }
  void SetName(std::string name) { name_ = std::move(name); }
  int Errors() const { return errors_; }

  void Error(std::string_view entry, std::string_view problem, std::string_view kept) {
    ++errors_;
    Log::Error("{}: vehicle {} (\"{}\"): entry \"{}\" {}; using {}", origin_, index_, name_, entry,
               problem, kept);
  }

  // The member `key` of `obj`, or null after an error line when it is missing.
  const Json* Find(const Json& obj, std::string_view section, const char* key,
                   std::string_view kept) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      Error(Path(section, key), "is missing", kept);
      return nullptr;
    }
    return &*it;
  }

  void Number(const Json& obj, std::string_view section, const char* key, float& out, float min,
              float max) {
    const std::string kept = fmt::format("{:g}", out);
    const Json* v = Find(obj, section, key, kept);
    if (!v) return;
    if (!v->is_number()) {
      Error(Path(section, key), fmt::format("must be a number, not {}", Describe(*v)), kept);
      return;
    }
    const double x = v->get<double>();
    if (!(x >= double(min) && x <= double(max))) {
      Error(Path(section, key),
            fmt::format("must be between {:g} and {:g} (got {:g})", min, max, x), kept);
      return;
    }
    out = float(x);
  }

  void Integer(const Json& obj, std::string_view section, const char* key, int& out, int min,
               int max) {
    const std::string kept = std::to_string(out);
    const Json* v = Find(obj, section, key, kept);
    if (!v) return;
    if (!v->is_number_integer()) {
      Error(Path(section, key), fmt::format("must be a whole number, not {}", Describe(*v)), kept);
      return;
    }
    const int64_t x = v->get<int64_t>();
    if (x < min || x > max) {
      Error(Path(section, key), fmt::format("must be between {} and {} (got {})", min, max, x),
            kept);
      return;
    }
    out = int(x);
  }

  void Color(const Json& obj, std::string_view section, const char* key, Vec4& out) {
    const std::string kept = "\"" + FormatColor(out) + "\"";
    const Json* v = Find(obj, section, key, kept);
    if (!v) return;
    std::optional<Vec4> c;
    if (v->is_string()) c = ParseColor(v->get<std::string>());
    if (!c) {
      Error(Path(section, key), "must be a colour \"#RRGGBB\"", kept);
      return;
    }
    out = *c;
  }

  // A string that must be one of `names`; returns its index, or nullopt after an error line.
  template <size_t N>
  std::optional<size_t> Choice(const Json& obj, std::string_view section, const char* key,
                               const std::array<std::string_view, N>& names, size_t current) {
    const std::string kept = fmt::format("\"{}\"", names[current]);
    const Json* v = Find(obj, section, key, kept);
    if (!v) return std::nullopt;
    if (v->is_string()) {
      const std::string& s = v->get_ref<const std::string&>();
      for (size_t i = 0; i < N; ++i)
        if (s == names[i]) return i;
    }
    Error(Path(section, key), fmt::format("must be one of {}", fmt::join(names, ", ")), kept);
    return std::nullopt;
  }

  // An object member, or null after an error line when it is missing or not an object.
  const Json* Section(const Json& vehicle, const char* key) {
    auto it = vehicle.find(key);
    if (it == vehicle.end() || !it->is_object()) {
      Error(key, it == vehicle.end() ? "is missing" : "must be an object", "the defaults");
      return nullptr;
    }
    return &*it;
  }

  // Entries nobody reads are most likely misspelt.
  void Unknown(const Json& obj, std::string_view section,
               std::initializer_list<std::string_view> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (std::find(known.begin(), known.end(), it.key()) == known.end())
        Error(Path(section, it.key()), "is not a known entry", "nothing from it");
  }

  static std::string Path(std::string_view section, std::string_view key) {
    return section.empty() ? std::string(key) : fmt::format("{}.{}", section, key);
  }

 private:
  std::string_view origin_;
  int index_;
  std::string name_;
  int errors_ = 0;
};

void ReadColors(EntryReader& r, const Json& c, VehicleSpec& s) {
  r.Unknown(c, "colors", {"body", "accent", "trim", "glass", "rim", "tyre", "rider"});
  r.Color(c, "colors", "body", s.colors.body);
  r.Color(c, "colors", "accent", s.colors.accent);
  r.Color(c, "colors", "trim", s.colors.trim);
  r.Color(c, "colors", "glass", s.colors.glass);
  r.Color(c, "colors", "rim", s.colors.rim);
  r.Color(c, "colors", "tyre", s.colors.tyre);
  if (IsBike(s.kind)) r.Color(c, "colors", "rider", s.colors.rider);
}

void ReadFeatures(EntryReader& r, const Json& shape, VehicleShape& out) {
  // Only what the entry lists: none of its kind's default.
  out.features = {};
  auto it = shape.find("features");
  if (it == shape.end()) return;  // optional: a plain body
  if (!it->is_array()) {
    r.Error("shape.features", "must be a list of names", "none");
    return;
  }
  for (const Json& f : *it) {
    bool known = false;
    if (f.is_string())
      for (size_t i = 0; i < kFeatureNames.size(); ++i)
        if (f.get_ref<const std::string&>() == kFeatureNames[i]) out.features[i] = known = true;
    if (!known)
      r.Error("shape.features",
              fmt::format("holds {} that is not one of {}",
                          f.is_string() ? "\"" + f.get<std::string>() + "\"" : Describe(f),
                          fmt::join(kFeatureNames, ", ")),
              "the others");
  }
}

void ReadShape(EntryReader& r, const Json& j, VehicleSpec& s, const Fallback& f) {
  VehicleShape& sh = s.shape;
  const char* kS = "shape";
  r.Unknown(
      j, kS,
      {"length", "width", "bodyHeight", "clearance", "noseLength", "cabinLength", "cabinHeight",
       "cabinWidth", "cabinOffset", "frontRake", "rearRake", "seatHeight", "features"});
  r.Number(j, kS, "length", sh.length, 1.0f, 8.0f);
  r.Number(j, kS, "width", sh.width, 0.3f, 3.0f);
  if (IsBike(s.kind)) {
    r.Number(j, kS, "seatHeight", sh.seatHeight, 0.4f, 1.4f);
  } else {
    r.Number(j, kS, "bodyHeight", sh.bodyHeight, 0.2f, 1.5f);
    r.Number(j, kS, "clearance", sh.clearance, 0.05f, 1.5f);
    r.Number(j, kS, "noseLength", sh.noseLength, 0.0f, 2.0f);
    r.Number(j, kS, "cabinLength", sh.cabinLength, 0.5f, 4.0f);
    r.Number(j, kS, "cabinHeight", sh.cabinHeight, 0.2f, 1.5f);
    r.Number(j, kS, "cabinWidth", sh.cabinWidth, 0.4f, 1.0f);
    r.Number(j, kS, "cabinOffset", sh.cabinOffset, -2.0f, 2.0f);
    r.Number(j, kS, "frontRake", sh.frontRake, 0.0f, 0.6f);
    r.Number(j, kS, "rearRake", sh.rearRake, 0.0f, 0.6f);
  }
  ReadFeatures(r, j, sh);
  const VehicleShape& fallback = f.Kind(s.kind).shape;
  if (!IsBike(s.kind) && std::abs(sh.cabinOffset) + 0.5f * sh.cabinLength > 0.5f * sh.length) {
    r.Error("shape.cabinLength", "with shape.cabinOffset puts the cabin past the body's ends",
            "the default cabin");
    sh.cabinLength = std::min(fallback.cabinLength, 0.6f * sh.length);
    sh.cabinOffset = 0.0f;
  }
}

void ReadHandling(EntryReader& r, const Json& j, VehicleSpec& s, const WheelLayout& wheels) {
  VehicleHandling& h = s.handling;
  const char* kS = "handling";
  r.Unknown(j, kS,
            {"mass", "centerOfMassHeight", "centerOfMassOffset", "maxMotorTorque", "enginePower",
             "topSpeed", "reverseSpeed", "brakeTorque", "grip", "sideGrip", "maxSteerAngle",
             "airDrag", "downforce", "drive"});
  r.Number(j, kS, "mass", h.mass, 20.0f, 20000.0f);
  r.Number(j, kS, "centerOfMassHeight", h.centerOfMassHeight, 0.05f, 3.0f);
  r.Number(j, kS, "centerOfMassOffset", h.centerOfMassOffset, -3.0f, 3.0f);
  r.Number(j, kS, "maxMotorTorque", h.maxMotorTorque, 1.0f, 100000.0f);
  r.Number(j, kS, "enginePower", h.enginePower, 0.1f, 2000.0f);
  r.Number(j, kS, "topSpeed", h.topSpeed, 10.0f, 500.0f);
  r.Number(j, kS, "reverseSpeed", h.reverseSpeed, 1.0f, 100.0f);
  r.Number(j, kS, "brakeTorque", h.brakeTorque, 1.0f, 200000.0f);
  r.Number(j, kS, "grip", h.grip, 0.1f, 3.0f);
  r.Number(j, kS, "sideGrip", h.sideGrip, 0.1f, 3.0f);
  r.Number(j, kS, "maxSteerAngle", h.maxSteerAngle, 5.0f, 60.0f);
  r.Number(j, kS, "airDrag", h.airDrag, 0.0f, 10.0f);
  r.Number(j, kS, "downforce", h.downforce, 0.0f, 10.0f);
  if (auto d = r.Choice(j, kS, "drive", kDriveNames, size_t(h.drive))) h.drive = DriveLayout(*d);
  if (IsBike(s.kind) && h.drive != DriveLayout::Rear) {
    r.Error("handling.drive", "must be \"rear\" for a bike", "\"rear\"");
    h.drive = DriveLayout::Rear;
  }
  if (h.centerOfMassOffset <= wheels.rearAxle || h.centerOfMassOffset >= wheels.frontAxle) {
    r.Error("handling.centerOfMassOffset", "must lie between the axles", "0");
    h.centerOfMassOffset = 0.5f * (wheels.frontAxle + wheels.rearAxle);
  }
}

void ReadWheels(EntryReader& r, const Json& j, VehicleSpec& s, const Fallback& f) {
  WheelLayout& w = s.wheels;
  const char* kS = "wheels";
  r.Unknown(j, kS,
            {"radius", "width", "mass", "track", "frontAxle", "rearAxle", "suspensionDistance",
             "spring", "damper"});
  r.Number(j, kS, "radius", w.radius, 0.1f, 1.5f);
  r.Number(j, kS, "width", w.width, 0.02f, 1.0f);
  r.Number(j, kS, "mass", w.mass, 0.2f, 300.0f);
  if (!IsBike(s.kind)) r.Number(j, kS, "track", w.track, 0.3f, 3.5f);
  r.Number(j, kS, "frontAxle", w.frontAxle, -4.0f, 4.0f);
  r.Number(j, kS, "rearAxle", w.rearAxle, -4.0f, 4.0f);
  r.Number(j, kS, "suspensionDistance", w.suspensionDistance, 0.01f, 1.5f);
  r.Number(j, kS, "spring", w.spring, 100.0f, 1000000.0f);
  r.Number(j, kS, "damper", w.damper, 1.0f, 200000.0f);
  if (w.frontAxle - w.rearAxle < 0.3f) {
    const WheelLayout& fallback = f.Kind(s.kind).wheels;
    r.Error("wheels.frontAxle", "must be at least 0.3 m ahead of wheels.rearAxle",
            fmt::format("{:g} and {:g}", fallback.frontAxle, fallback.rearAxle));
    w.frontAxle = fallback.frontAxle;
    w.rearAxle = fallback.rearAxle;
  }
}

VehicleSpec ReadVehicle(const Json& j, std::string_view origin, int index, const Fallback& f) {
  EntryReader r(origin, index);
  if (!j.is_object()) {
    r.Error("vehicles[" + std::to_string(index) + "]",
            fmt::format("must be an object, not {}", Describe(j)), "the built-in vehicle");
    return f.vehicles[size_t(index)];
  }
  r.Unknown(j, "", {"name", "kind", "price", "colors", "shape", "handling", "wheels"});
  std::string name = "Vehicle " + std::to_string(index);
  if (auto it = j.find("name"); it != j.end() && it->is_string() && !it->get<std::string>().empty())
    name = it->get<std::string>();
  else
    r.Error("name", it == j.end() ? "is missing" : "must be a non-empty string",
            "\"" + name + "\"");
  r.SetName(name);

  VehicleKind kind = VehicleKind::Car;
  if (auto k = r.Choice(j, "", "kind", kKindNames, size_t(kind))) kind = VehicleKind(*k);
  VehicleSpec s = f.Kind(kind);
  s.name = name;
  s.price = f.vehicles[size_t(index)].price;
  r.Integer(j, "", "price", s.price, 0, 10000000);
  if (index == 0 && s.price != 0) {
    r.Error("price", "must be 0 for vehicle 0, which every player owns", "0");
    s.price = 0;
  }
  if (const Json* c = r.Section(j, "colors")) ReadColors(r, *c, s);
  if (const Json* sh = r.Section(j, "shape")) ReadShape(r, *sh, s, f);
  if (const Json* w = r.Section(j, "wheels")) ReadWheels(r, *w, s, f);
  if (const Json* h = r.Section(j, "handling")) ReadHandling(r, *h, s, s.wheels);
  s.performance = DerivePerformance(s);
  return s;
}

std::optional<std::vector<VehicleSpec>> ReadCatalogue(std::string_view json,
                                                      std::string_view origin, const Fallback& f) {
  const Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
  auto list = doc.is_object() ? doc.find("vehicles") : doc.end();
  if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
    Log::Error("{}: not a JSON object with a \"vehicles\" list{}; using the {} built-in vehicles",
               origin, JsonSyntaxNote(json), VehicleCatalog::kVehicleCount);
    return std::nullopt;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "vehicles")
      Log::Error("{}: entry \"{}\" is not a known entry; ignored", origin, it.key());
  constexpr size_t kCount = VehicleCatalog::kVehicleCount;
  if (list->size() != kCount)
    Log::Error("{}: \"vehicles\" holds {} vehicles, the game has {}; {}", origin, list->size(),
               kCount,
               list->size() < kCount ? "the missing ones are built-in vehicles"
                                     : "the extra ones are ignored");
  std::vector<VehicleSpec> out;
  for (size_t i = 0; i < kCount; ++i)
    out.push_back(i < list->size() ? ReadVehicle((*list)[i], origin, int(i), f) : f.vehicles[i]);
  return out;
}

// The vehicle of a kind the built-in catalogue itself is read over: the types' own defaults
// (a plain hatchback), on one wheel per axle with rear drive for bikes.
VehicleSpec Plain(VehicleKind kind) {
  VehicleSpec s;
  s.kind = kind;
  if (IsBike(kind)) {
    s.wheels.count = 2;
    s.wheels.track = 0.0f;
    s.handling.drive = DriveLayout::Rear;
  }
  s.performance = DerivePerformance(s);
  return s;
}

Fallback PlainFallback() {
  Fallback f;
  for (size_t k = 0; k < f.kinds.size(); ++k) f.kinds[k] = Plain(VehicleKind(k));
  for (int i = 0; i < VehicleCatalog::kVehicleCount; ++i) {
    f.vehicles.push_back(f.kinds[size_t(VehicleKind::Car)]);
    f.vehicles.back().name = "Vehicle " + std::to_string(i);
  }
  return f;
}

// Defaults from the built-in catalogue: the first vehicle of each kind (the plain one of a kind
// it lacks), and the vehicles themselves.
Fallback MakeBuiltInFallback() {
  Fallback f;
  const Fallback plain = PlainFallback();
  std::optional<std::vector<VehicleSpec>> list =
      ReadCatalogue(BuiltInVehicleCatalog(), "built-in vehicles/vehicles.json", plain);
  f.vehicles = list ? std::move(*list) : plain.vehicles;
  for (size_t k = 0; k < f.kinds.size(); ++k) {
    auto first = std::find_if(f.vehicles.begin(), f.vehicles.end(),
                              [&](const VehicleSpec& v) { return v.kind == VehicleKind(k); });
    f.kinds[k] = first != f.vehicles.end() ? *first : Plain(VehicleKind(k));
  }
  return f;
}

// Read once per process: the text is compiled in, and every catalogue read falls back on it.
const Fallback& BuiltInFallback() {
  static const Fallback fallback = MakeBuiltInFallback();
  return fallback;
}

}  // namespace

VehicleSpec VehicleSpec::Default(VehicleKind kind) {
  return BuiltInFallback().Kind(kind);
}

std::vector<VehicleSpec> VehicleCatalog::BuiltIn() {
  return BuiltInFallback().vehicles;
}

std::vector<VehicleSpec> VehicleCatalog::Load(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadFile(file, kMaxFileBytes);
  if (!text) {
    Log::Error("{}: cannot read the vehicle catalogue; using the {} built-in vehicles",
               file.string(), kVehicleCount);
    return BuiltIn();
  }
  return Parse(*text, file.string());
}

std::vector<VehicleSpec> VehicleCatalog::Parse(std::string_view json, std::string_view origin) {
  const Fallback& f = BuiltInFallback();
  std::optional<std::vector<VehicleSpec>> list = ReadCatalogue(json, origin, f);
  return list ? std::move(*list) : f.vehicles;
}

}  // namespace sr
