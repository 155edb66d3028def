// The vehicle catalogue: the shipped file and its compiled-in copy, broken entries (each named
// with file, vehicle and entry, and replaced by the built-in default), missing and malformed
// files, and the derived bars.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "content/built_in_assets.h"
#include "content/vehicle_catalog.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace sr {
namespace {

// A plain string rather than a path, so it can be joined into failure messages as well as passed
// to the loaders.
const std::string kShipped = std::string(SKYRAMP_SOURCE_DIR) + "/assets/vehicles/vehicles.json";

// Keeps the texts of the error lines in the order they were logged and drops other levels. Tests
// compare the whole result with an expected list, so an extra error fails them just as a missing
// one does.
std::vector<std::string> Errors(const Log::Capture& log) {
  std::vector<std::string> out;
  for (const LogLine& l : log.Lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

// Reads and parses the file anew on each call, so a caller may break its copy without touching
// another's. If the file can't be read, the failure is recorded and an empty object is parsed
// instead, which keeps the parser from throwing on top of it.
nlohmann::json ShippedJson() {
  std::optional<std::string> text = ReadFile(kShipped);
  EXPECT_TRUE(text) << kShipped;
  return nlohmann::json::parse(text.value_or("{}"));
}

// The first vehicle of `kind` in the shipped file, read without the catalogue.
nlohmann::json ShippedFirst(std::string_view kind) {
  // The document needs a name of its own: looping straight over ShippedJson()["vehicles"] would
  // walk a reference into a temporary that is already destroyed. The match is returned by value,
  // so it outlives the document.
  const nlohmann::json doc = ShippedJson();
  for (const nlohmann::json& v : doc["vehicles"])
    if (v["kind"] == std::string(kind)) return v;
  ADD_FAILURE() << "no " << kind << " in " << kShipped;
  return {};
}

TEST(VehiclesCatalog, ShippedFileLoadsCleanlyWithTheGamesLineUp) {
  Log::Capture log;
  const std::vector<VehicleSpec> list = VehicleCatalog::Load(kShipped);
  EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
  // An ASSERT, since the checks below index the list up to its last vehicle and would read past
  // the end of a shorter one.
  ASSERT_EQ(list.size(), 10u);

  EXPECT_EQ(list[0].price, 0) << "vehicle 0 is free";
  EXPECT_EQ(list.back().price, 50000);
  // Starts at 1 because each price is compared with the one before it. The comparison is strict,
  // so two vehicles at the same price fail too.
  for (size_t i = 1; i < list.size(); ++i)
    EXPECT_GT(list[i].price, list[i - 1].price) << "prices rise with the index, at " << i;

  std::set<std::string> names;
  int police = 0, motorbikes = 0, bicycles = 0;
  for (const VehicleSpec& v : list) {
    SCOPED_TRACE(v.name);
    names.insert(v.name);
    police += v.kind == VehicleKind::Police;
    motorbikes += v.kind == VehicleKind::Motorbike;
    bicycles += v.kind == VehicleKind::Bicycle;
    // The lower bound keeps a bar visibly above empty, and the upper one allows a completely full
    // bar.
    for (float bar : {v.performance.race, v.performance.brake, v.performance.handling}) {
      EXPECT_GT(bar, 0.05f);
      EXPECT_LE(bar, 1.0f);
    }
    EXPECT_EQ(v.wheels.count, IsBike(v.kind) ? 2 : 4);
  }
  EXPECT_EQ(names.size(), 10u) << "every vehicle has its own name";
  EXPECT_GE(police, 1);
  EXPECT_EQ(motorbikes, 1);
  EXPECT_EQ(bicycles, 1);
  // The day-2 prize is the buggy: big wheels, high clearance, a cage.
  EXPECT_TRUE(list[6].shape.Has(VehicleFeature::RollCage));
  EXPECT_GT(list[6].wheels.radius, 0.5f);
  // The dearest car is the fastest and the best on every bar.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    // The loop stops one short of the end, so the last vehicle isn't compared with itself. Top
    // speed must be strictly lower for the others, while the race bar may tie, as bars stop at 1.
    EXPECT_LT(list[i].handling.topSpeed, list.back().handling.topSpeed);
    EXPECT_LE(list[i].performance.race, list.back().performance.race);
  }
}

// The game carries the shipped file as it was built, and takes every default from it.
TEST(VehiclesCatalog, BuiltInVehiclesAreTheShippedFile) {
  EXPECT_EQ(BuiltInVehicleCatalog(), ReadFile(kShipped).value_or(""))
      << "the compiled-in copy is stale: rebuild";
  Log::Capture log;
  const std::vector<VehicleSpec> builtIn = VehicleCatalog::BuiltIn();
  EXPECT_TRUE(Errors(log).empty());
  const std::vector<VehicleSpec> shipped = VehicleCatalog::Load(kShipped);
  // Guards the loop below, which uses one index for both lists.
  ASSERT_EQ(builtIn.size(), shipped.size());
  for (size_t i = 0; i < builtIn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(builtIn[i].name, shipped[i].name);
    EXPECT_EQ(builtIn[i].kind, shipped[i].kind);
    EXPECT_EQ(builtIn[i].price, shipped[i].price);
    EXPECT_EQ(builtIn[i].colors.body, shipped[i].colors.body);
    EXPECT_EQ(builtIn[i].handling.mass, shipped[i].handling.mass);
    EXPECT_EQ(builtIn[i].wheels.count, shipped[i].wheels.count);
    EXPECT_EQ(builtIn[i].performance.race, shipped[i].performance.race);
  }
  // The default of a kind is its first vehicle in the file.
  for (VehicleKind kind :
       {VehicleKind::Car, VehicleKind::Police, VehicleKind::Motorbike, VehicleKind::Bicycle}) {
    SCOPED_TRACE(KindName(kind));
    // The expected values come from the raw JSON, so a mistake in the catalogue's own reading
    // can't hide by appearing on both sides of the comparison.
    const nlohmann::json first = ShippedFirst(KindName(kind));
    const VehicleSpec d = VehicleSpec::Default(kind);
    EXPECT_EQ(d.kind, kind);
    EXPECT_EQ(d.name, first["name"]);
    // The JSON library holds fractions as double. Reading them as float rounds them the way the
    // spec's field does; a value such as 0.3 would differ between the two types and fail an exact
    // comparison.
    EXPECT_EQ(d.handling.mass, first["handling"]["mass"].get<float>());
    EXPECT_EQ(d.wheels.radius, first["wheels"]["radius"].get<float>());
    // Derives the bar again from the default's own handling, so a default that carried another
    // vehicle's bars would fail.
    EXPECT_EQ(d.performance.race, DerivePerformance(d).race);
  }
}

// One broken entry at a time in the shipped file: the exact error line, and the value kept:
// the first shipped car's for a car (Pip is vehicle 0), the built-in one's for a whole vehicle.
TEST(VehiclesCatalog, BrokenEntriesAreNamedAndTakeDefaults) {
  const VehicleSpec car = VehicleSpec::Default(VehicleKind::Car);
  const nlohmann::json firstCar = ShippedFirst("car");
  const nlohmann::json vehicles = ShippedJson()["vehicles"];
  // The message prints numbers in the short "g" form, without trailing zeros: a mass of 1200.0
  // would read "1200". Taking the number from the file keeps the expected texts right when the
  // first car is retuned.
  const std::string carMass = fmt::format("{:g}", firstCar["handling"]["mass"].get<float>());
  struct Case {
    const char* what;
    // Gets the "vehicles" array, not the whole document, so v[3] is vehicle 3.
    std::function<void(nlohmann::json& vehicles)> breakIt;
    // Must begin with "vehicle " and a one-digit index, because the loop below takes the broken
    // vehicle's index from character 8. For "vehicle 3 (...)" that is '3', and '3' - '0' gives 3.
    // An index of 10 or more would be read as its first digit.
    std::string error;  // the whole line after "<file>: "
    std::function<void(const std::vector<VehicleSpec>&)> check;
  };
  // The vehicle names in the messages are written out, as are a few values such as the top speed
  // of 240, so renaming or retuning those vehicles in the file means changing this table too. The
  // lambdas that capture by reference use the locals above, which live as long as the table.
  const Case cases[] = {
      {"missing price", [](nlohmann::json& v) { v[3].erase("price"); },
       "vehicle 3 (\"Brute\"): entry \"price\" is missing; using " +
           std::to_string(vehicles[3]["price"].get<int>()),
       [&](const auto& l) { EXPECT_EQ(l[3].price, vehicles[3]["price"]); }},
      {"mass of the wrong type", [](nlohmann::json& v) { v[2]["handling"]["mass"] = "heavy"; },
       "vehicle 2 (\"Mule\"): entry \"handling.mass\" must be a number, not a string; using " +
           carMass,
       [&](const auto& l) { EXPECT_EQ(l[2].handling.mass, car.handling.mass); }},
      {"negative mass", [](nlohmann::json& v) { v[5]["handling"]["mass"] = -5; },
       "vehicle 5 (\"Gravel\"): entry \"handling.mass\" must be between 20 and 20000 (got -5); "
       "using " +
           carMass,
       [&](const auto& l) {
         // -5 is a number but lies below the allowed 20, so it is replaced by the default, not
         // raised to the nearest limit.
         EXPECT_EQ(l[5].handling.mass, car.handling.mass);
         EXPECT_GT(l[5].performance.race, 0.0f) << "bars from the value kept";
       }},
      {"bad colour", [](nlohmann::json& v) { v[0]["colors"]["body"] = "red"; },
       "vehicle 0 (\"Pip\"): entry \"colors.body\" must be a colour \"#RRGGBB\"; using \"" +
           firstCar["colors"]["body"].get<std::string>() + "\"",
       [&](const auto& l) { EXPECT_EQ(l[0].colors.body, car.colors.body); }},
      {"unknown kind", [](nlohmann::json& v) { v[3]["kind"] = "tank"; },
       "vehicle 3 (\"Brute\"): entry \"kind\" must be one of car, police, motorbike, bicycle; "
       "using \"car\"",
       [](const auto& l) { EXPECT_EQ(l[3].kind, VehicleKind::Car); }},
      {"misspelt entry", [](nlohmann::json& v) { v[7]["handling"]["topSpeeed"] = 300; },
       "vehicle 7 (\"Interceptor\"): entry \"handling.topSpeeed\" is not a known entry; using "
       "nothing from it",
       [](const auto& l) { EXPECT_EQ(l[7].handling.topSpeed, 240.0f); }},
      {"vehicle 0 not free", [](nlohmann::json& v) { v[0]["price"] = 100; },
       "vehicle 0 (\"Pip\"): entry \"price\" must be 0 for vehicle 0, which every player owns; "
       "using 0",
       [](const auto& l) { EXPECT_EQ(l[0].price, 0); }},
      {"axles the wrong way round", [](nlohmann::json& v) { v[8]["wheels"]["frontAxle"] = -2.0; },
       "vehicle 8 (\"Arrow\"): entry \"wheels.frontAxle\" must be at least 0.3 m ahead of "
       "wheels.rearAxle; using " +
           fmt::format("{:g} and {:g}", firstCar["wheels"]["frontAxle"].get<float>(),
                       firstCar["wheels"]["rearAxle"].get<float>()),
       [](const auto& l) { EXPECT_GT(l[8].wheels.Wheelbase(), 2.0f); }},
      {"unknown feature", [](nlohmann::json& v) { v[9]["shape"]["features"][0] = "wings"; },
       "vehicle 9 (\"Vortex\"): entry \"shape.features\" holds \"wings\" that is not one of "
       "spoiler, wing, stripes, hoodScoop, roofLights, bullBar, fenderFlares, exhausts, "
       "mudFlaps, bed, rollCage, sideIntakes, fairing; using the others",
       [](const auto& l) {
         // Just the unknown name is dropped. The rest of the vehicle's list stays in force, and
         // the default car's features are not put in its place.
         EXPECT_FALSE(l[9].shape.Has(VehicleFeature::Wing));
         EXPECT_TRUE(l[9].shape.Has(VehicleFeature::SideIntakes));
       }},
      {"front-wheel-drive bicycle", [](nlohmann::json& v) { v[1]["handling"]["drive"] = "front"; },
       "vehicle 1 (\"Spoke\"): entry \"handling.drive\" must be \"rear\" for a bike; using "
       "\"rear\"",
       [](const auto& l) { EXPECT_EQ(l[1].handling.drive, DriveLayout::Rear); }},
      {"section missing", [](nlohmann::json& v) { v[6].erase("wheels"); },
       "vehicle 6 (\"Boulder\"): entry \"wheels\" is missing; using the defaults",
       [&](const auto& l) { EXPECT_EQ(l[6].wheels.radius, car.wheels.radius); }},
      {"vehicle not an object", [](nlohmann::json& v) { v[2] = 7; },
       "vehicle 2 (\"Vehicle 2\"): entry \"vehicles[2]\" must be an object, not a number; using "
       "the built-in vehicle",
       [&](const auto& l) {
         // With nothing usable in the entry, the built-in vehicle at the same index is taken, not
         // the first car: vehicle 2 comes back as "Mule". The error calls it "Vehicle 2" because
         // the number 7 has no name to quote.
         EXPECT_EQ(l[2].name, vehicles[2]["name"]);
         EXPECT_EQ(l[2].handling.mass, vehicles[2]["handling"]["mass"].get<float>());
       }},
  };
  // The intact list the unbroken vehicles are compared with; loaded once, since no case changes
  // it.
  const std::vector<VehicleSpec> shipped = VehicleCatalog::Load(kShipped);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh document for each case, so that one case's damage doesn't carry over into the next.
    nlohmann::json doc = ShippedJson();
    c.breakIt(doc["vehicles"]);
    Log::Capture log;
    // Parse works on the text alone; "broken.json" names no file on disk and serves as the label
    // that opens the error line.
    const std::vector<VehicleSpec> list = VehicleCatalog::Parse(doc.dump(), "broken.json");
    // Compares the complete list of errors, so one broken entry must give exactly one line. A
    // follow-on complaint, say about bars derived from a bad mass, would fail here.
    EXPECT_EQ(Errors(log), std::vector<std::string>{"broken.json: " + c.error});
    ASSERT_EQ(list.size(), 10u);
    c.check(list);
    // The other vehicles are untouched.
    const int broken = int(c.error[8] - '0');
    // Comparing names is enough to catch vehicles that were shifted, dropped or replaced by
    // defaults because of a broken neighbour.
    for (size_t i = 0; i < list.size(); ++i)
      if (int(i) != broken) {
        EXPECT_EQ(list[i].name, shipped[i].name);
      }
  }
}

// A vehicle has the extras its own entry lists, not those of its kind's default: a second
// motorbike listing none has no fairing, though the first (the motorbike default) has one.
TEST(VehiclesCatalog, FeaturesAreTheVehiclesOwn) {
  nlohmann::json doc = ShippedJson();
  nlohmann::json& vehicles = doc["vehicles"];
  const int first = 4;
  // The two ASSERTs hold the premise of the test: vehicle 4 is a motorbike and the default
  // motorbike has a fairing. Without the second, a missing fairing on the copies would prove
  // nothing.
  ASSERT_EQ(vehicles[first]["kind"], "motorbike");
  ASSERT_TRUE(VehicleSpec::Default(VehicleKind::Motorbike).shape.Has(VehicleFeature::Fairing));
  // In place of vehicles 3 and 5: copies of the first motorbike, one with an empty list of
  // features, one with none.
  for (const auto& [at, name, list] : {std::tuple{3, "Naked", true}, {5, "Scrambler", false}}) {
    // A copy, so the edits below leave the original intact. Slots 3 and 5 are overwritten but slot
    // 4 never is, so the second round copies the same unchanged motorbike.
    nlohmann::json bike = vehicles[first];
    bike["name"] = name;
    // Takes over the price of the vehicle it replaces, so prices still rise with the index and the
    // features remain the point of the test.
    bike["price"] = vehicles[at]["price"];
    if (list)
      bike["shape"]["features"] = nlohmann::json::array();
    else
      bike["shape"].erase("features");
    vehicles[at] = bike;
  }
  Log::Capture log;
  const std::vector<VehicleSpec> list = VehicleCatalog::Parse(doc.dump(), "bikes.json");
  // Leaving out the list is allowed without complaint, unlike a missing price or a missing
  // "wheels" section, which are errors.
  EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
  // The original keeps its fairing, so the two checks below can't pass merely because features
  // were not read at all.
  EXPECT_TRUE(list[first].shape.Has(VehicleFeature::Fairing));
  EXPECT_FALSE(list[3].shape.Has(VehicleFeature::Fairing)) << "an empty list";
  EXPECT_FALSE(list[5].shape.Has(VehicleFeature::Fairing)) << "no list";
}

TEST(VehiclesCatalog, MissingOrMalformedFilesGiveTheBuiltInTen) {
  const nlohmann::json vehicles = ShippedJson()["vehicles"];
  {
    Log::Capture log;
    const auto list = VehicleCatalog::Load("/nonexistent/vehicles.json");
    // The path itself opens the message, in the place where Parse puts its label.
    EXPECT_EQ(Errors(log), std::vector<std::string>{
                               "/nonexistent/vehicles.json: cannot read the vehicle catalogue; "
                               "using the 10 built-in vehicles"});
    ASSERT_EQ(list.size(), 10u);
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].name, vehicles[i]["name"]) << "the game's own line-up";
      EXPECT_EQ(list[i].price, vehicles[i]["price"]);
    }
  }
  // Each text is paired with what the message adds after "list". The first is not JSON, so the
  // parser's position is quoted: after 'n' only "null" could follow, and the 'o' in column 2
  // breaks it. The other two are valid JSON of the wrong shape, so there is no position to give
  // and the addition is empty.
  const std::pair<const char*, const char*> refused[] = {
      {"not json",
       " (line 1, column 2: syntax error while parsing value - invalid literal; last read: 'no')"},
      {"[]", ""},
      {"{\"vehicles\": 3}", ""},
  };
  for (auto [text, where] : refused) {
    SCOPED_TRACE(text);
    Log::Capture log;
    // The size is checked on a temporary list; the capture opened just before keeps the error line
    // for the next check.
    EXPECT_EQ(VehicleCatalog::Parse(text, "x.json").size(), 10u);
    EXPECT_EQ(Errors(log), std::vector<std::string>{fmt::format(
                               "x.json: not a JSON object with a \"vehicles\" list{}; using the "
                               "10 built-in vehicles",
                               where)});
  }
  {
    nlohmann::json doc = ShippedJson();
    // Removes everything from vehicle 3 on, leaving vehicles 0 to 2.
    doc["vehicles"].erase(doc["vehicles"].begin() + 3, doc["vehicles"].end());
    Log::Capture log;
    const auto list = VehicleCatalog::Parse(doc.dump(), "short.json");
    EXPECT_EQ(Errors(log),
              std::vector<std::string>{"short.json: \"vehicles\" holds 3 vehicles, the game has "
                                       "10; the missing ones are built-in vehicles"});
    ASSERT_EQ(list.size(), 10u);
    // The vehicles that are present keep their places, and the gaps are filled by index: 0 to 2
    // come from the text and 3 to 9 from the built-in list, so vehicle 3 is the built-in vehicle
    // 3, not the first car.
    EXPECT_EQ(list[2].name, "Mule");
    EXPECT_EQ(list[3].name, vehicles[3]["name"]);
    EXPECT_EQ(list[3].kind, VehicleCatalog::BuiltIn()[3].kind);
  }
}

// The bars follow the handling the way a driver would expect.
TEST(VehiclesCatalog, BarsFollowTheHandling) {
  // A car whose launch is held by its engine, not yet by its tyres.
  const VehicleSpec base = VehicleSpec::Default(VehicleKind::Car);
  // The reference bars, which all the changes below are measured against.
  const VehiclePerformance p0 = base.performance;
  // Marks a bar whose change is not checked. It must lie outside the results of sign(), which are
  // -1, 0 and 1, so that it can't be mistaken for an expectation.
  constexpr int kAny = 2;
  struct Case {
    const char* what;
    std::function<void(VehicleHandling&, WheelLayout&)> change;
    int race, brake, handling;  // expected sign of the change, or kAny
  };
  // Each row changes the default car and gives the direction its race, brake and handling bars
  // must move. 0 is a real expectation: more power must leave braking and handling where they
  // were. The rows hold only while the default car is neither at a limit nor already at a changed
  // value; a car with a sideGrip of 1.3 would show no gain in "grippier side".
  const Case cases[] = {
      {"more torque", [](auto& h, auto&) { h.maxMotorTorque *= 1.3f; }, +1, 0, 0},
      {"more power", [](auto& h, auto&) { h.enginePower *= 1.5f; }, +1, 0, 0},
      {"less drag", [](auto& h, auto&) { h.airDrag *= 0.5f; }, +1, kAny, 0},
      {"stronger brakes", [](auto& h, auto&) { h.brakeTorque *= 1.3f; }, 0, +1, 0},
      {"heavier", [](auto& h, auto&) { h.mass *= 1.5f; }, -1, -1, -1},
      {"grippier side", [](auto& h, auto&) { h.sideGrip = 1.3f; }, 0, 0, +1},
      {"more lock", [](auto& h, auto&) { h.maxSteerAngle += 8; }, 0, 0, +1},
      {"tall and narrow",
       [](auto& h, auto& w) {
         // The height and the track are set together to make a car that tips easily. By the usual
         // static reckoning it tips at half the track over the height, 0.65 / 1.2, or about 0.54 g
         // of sideways pull.
         h.centerOfMassHeight = 1.2f;
         w.track = 1.3f;
       },
       kAny, kAny, -1},
  };
  // Differences of up to 0.0001 count as no change, so float rounding doesn't break the rows that
  // expect 0: 0.00005 gives 0, while -0.02 gives -1.
  auto sign = [](float d) { return d > 1e-4f ? 1 : (d < -1e-4f ? -1 : 0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts again from the base car, so the changes don't add up from row to row.
    VehicleSpec s = base;
    c.change(s.handling, s.wheels);
    // The result must be used from here: s.performance is still the copy taken from the base car,
    // since changing the handling doesn't update it.
    const VehiclePerformance p = DerivePerformance(s);
    if (c.race != kAny) {
      EXPECT_EQ(sign(p.race - p0.race), c.race);
    }
    if (c.brake != kAny) {
      EXPECT_EQ(sign(p.brake - p0.brake), c.brake);
    }
    // Checked without a test for kAny, because no row uses it for handling. A row that did would
    // always fail here, as sign() never returns 2.
    EXPECT_EQ(sign(p.handling - p0.handling), c.handling);
  }
  // However much torque and brake, the tyres set the limit (traction control, anti-lock
  // brakes); a wheel braked to its limit slides, so brakes beyond it add nothing.
  VehicleSpec s = base;
  // Both values are meant to be far beyond what the tyres can pass on, so the results below show
  // the limit of the grip and not of the engine or brakes.
  s.handling.maxMotorTorque = 2e4f;
  s.handling.brakeTorque = 1e5f;
  const VehiclePerformance grip = DerivePerformance(s);
  // Grip times 9.81 m/s² is the most that tyres carrying just the car's weight can give, and the
  // result must stay below it.
  EXPECT_LT(grip.launchAcceleration, s.handling.grip * 9.81f);
  // Doubles the brake torque from 100000 to 200000. If the wheels are already at their limit, the
  // deceleration must come out the same.
  s.handling.brakeTorque *= 2.0f;
  EXPECT_FLOAT_EQ(DerivePerformance(s).brakeDeceleration, grip.brakeDeceleration);
  EXPECT_LT(grip.brakeDeceleration, s.handling.grip * 9.81f);
  // The launch is timed to 100 km/h, or to 90 % of a slow vehicle's top speed.
  EXPECT_FLOAT_EQ(p0.launchTarget, 100.0f);
  s = base;
  // 40 km/h is too slow ever to reach the usual 100, so this takes the other way of choosing the
  // target.
  s.handling.topSpeed = 40.0f;
  const VehiclePerformance slow = DerivePerformance(s);
  // The derived top speed needn't match the set one exactly, hence the margin of 3. The target
  // follows the derived speed: exactly 40 would give 36, and 38 would give 34.2.
  EXPECT_NEAR(slow.topSpeed, 40.0f, 3.0f);
  EXPECT_FLOAT_EQ(slow.launchTarget, 0.9f * slow.topSpeed);
}

}  // namespace
}  // namespace sr
