// Damaged files: every settings file the game ships, cut short at every point, emptied,
// filled with noise, replaced by a folder or by JSON of the wrong kind, must load as the
// built-in values with an error line naming the file; every level file cut short must be
// rejected naming it and stood in for; a damaged scenario must be refused with a message
// naming the file, the step and what is wrong.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "content/level_file.h"
#include "content/level_track.h"
#include "content/menu_content.h"
#include "content/vehicle_catalog.h"
#include "crosspromo/cross_promo_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/storage/kv_store.h"
#include "menus/menu_settings.h"
#include "platform/ad_settings.h"
#include "tests/support/crosspromo_test_util.h"

namespace sr {
namespace {

// Writes a test file without the atomic store's flushes: hundreds are written per test.
void Put(const std::filesystem::path& file, std::string_view bytes) {
  // Truncating lets one path be written over and over with shorter or longer text and no leftover
  // tail. The ASSERT below returns from this helper alone, so the calling test records the failure
  // but goes on.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << file;
}

const std::filesystem::path kAssets = std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets";

// What a loader produced, as one comparable text.
std::string Print(const CrossPromoSettings& s) {
  // Two loads count as equal when their texts match, so a field that is not printed here can
  // differ from the built-in value without any test noticing. The same holds for the other Print
  // overloads.
  return fmt::format("{}|{}|{}", s.configFileUrl, s.storeUrl, s.applicationId);
}
std::string Print(const MenuSettings& s) {
  return fmt::format("{}|{}|{}|{}|{}", s.applicationId, s.storeAppAddress, s.developerPage,
                     s.developerName, s.privacyPolicy);
}
std::string Print(const AdSettings& s) {
  return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", s.chartboostId, s.adMobAppId, s.adMobBanner,
                     s.bannerPosition, s.bannerSize, s.adMob.fillRate, s.internetCheckAddress,
                     s.remoteSettingsAddress, s.seed);
}
std::string Print(const std::vector<VehicleSpec>& vehicles) {
  // Entries are joined in catalogue order, so a missing, extra or reordered vehicle changes the
  // text as surely as a changed price or mass does.
  std::string out;
  for (const VehicleSpec& v : vehicles)
    out += fmt::format("{}:{}:{}:{};", v.name, KindName(v.kind), v.price, v.handling.mass);
  return out;
}
std::string Print(const MenuContent& c) {
  std::string out = c.privacyNotice;
  for (const auto& m : c.modes) out += "|" + m.title;
  for (const auto& a : c.achievements) out += fmt::format("|{}:{}", a.title, a.reward);
  return out;
}

// One settings file under test. Adding an entry to Loaders() puts a file through both the cutting
// test and the damage test.
struct Loader {
  const char* name;
  std::filesystem::path shipped;
  // Loads the given path and prints the result in one go, so it can be compared directly with
  // builtIn whatever type the loader returns.
  std::function<std::string(const std::filesystem::path&)> load;
  // The Print text of the defaults, made without reading a file.
  std::string builtIn;
};

std::vector<Loader> Loaders() {
  return {
      {"cross-promotion settings", kAssets / CrossPromoSettings::kFile,
       [](const auto& f) { return Print(CrossPromoSettings::Load(f)); },
       Print(CrossPromoSettings{})},
      {"menu settings", kAssets / MenuSettings::kFile,
       [](const auto& f) { return Print(MenuSettings::Load(f)); }, Print(MenuSettings{})},
      {"ad settings", kAssets / AdSettings::kFile,
       [](const auto& f) { return Print(AdSettings::Load(f)); }, Print(AdSettings{})},
      {"vehicle catalogue", kAssets / VehicleCatalog::kFile,
       [](const auto& f) { return Print(VehicleCatalog::Load(f)); },
       Print(VehicleCatalog::BuiltIn())},
      {"menu content", kAssets / MenuContent::kFile,
       [](const auto& f) { return Print(MenuContent::Load(f)); }, Print(MenuContent())},
  };
}

// Loads `file` with the loader; expects the built-in values and an error naming the file.
// Returns false (after reporting) when it got anything else.
bool ExpectFallback(const Loader& loader, const std::filesystem::path& file,
                    const std::string& what) {
  // The capture has to be open before the load, because the error line is written while loading.
  Log::Capture log;
  const std::string loaded = loader.load(file);
  const bool named = test::HasError(log, {file.string()});
  EXPECT_EQ(loaded, loader.builtIn) << loader.name << ", " << what;
  EXPECT_TRUE(named) << loader.name << ", " << what << ": no error line names the file";
  // Repeats both expectations as a plain result, since a failed EXPECT does not stop the caller's
  // loop over cuts.
  return loaded == loader.builtIn && named;
}

// Where to cut a file: every byte of a small one; of a large one, 150 points spread over it
// and every byte of its last 32.
std::vector<size_t> CutPoints(size_t size) {
  std::vector<size_t> cuts;
  // Above 2048 bytes the division gives at least 13, so the step cannot be 0. With 3000 bytes it
  // is 20: the first loop adds 0, 20, ... 2980 and the second adds 2968 to 2999.
  const size_t step = size <= 2048 ? 1 : size / 150;
  for (size_t at = 0; at < size; at += step) cuts.push_back(at);
  // A small file gets its tail a second time, which costs a few repeated cuts and nothing else.
  // The full size is not among the points, so the intact file is left out; a file of up to 32
  // bytes starts again at 0.
  for (size_t at = size > 32 ? size - 32 : 0; at < size; ++at) cuts.push_back(at);
  return cuts;
}

TEST(DamagedSettings, EveryShippedFileCutShortLoadsTheBuiltInValues) {
  Log::SetEcho(false);
  test::TempDir dir;
  // For each file the intact copy is loaded first, as a control: if that already failed, falling
  // back on a cut copy would prove nothing.
  for (const Loader& loader : Loaders()) {
    const std::optional<std::string> shipped = ReadFile(loader.shipped);
    ASSERT_TRUE(shipped) << loader.shipped;
    {
      Log::Capture log;
      loader.load(loader.shipped);
      EXPECT_FALSE(test::HasError(log, {""})) << loader.name << ": the shipped file is clean";
    }
    // The copy keeps the shipped file's name and each cut overwrites the one before it.
    const std::filesystem::path file = dir.Path() / loader.shipped.filename();
    int cutsTried = 0;
    for (size_t cut : CutPoints(shipped->size())) {
      const std::string part = shipped->substr(0, cut);
      if (nlohmann::json::accept(part)) continue;  // only trailing blanks were cut
      Put(file, part);
      ++cutsTried;
      // One failing cut says enough.
      if (!ExpectFallback(loader, file, fmt::format("cut at {} of {} bytes", cut, shipped->size())))
        break;
    }
    // Cuts that still parse are not counted, so this fails if the loop skipped nearly everything,
    // or stopped early at a failing cut.
    EXPECT_GT(cutsTried, 100) << loader.name;
  }
  Log::SetEcho(true);
}

TEST(DamagedSettings, EmptyNoisyWrongKindMissingOrFolderLoadsTheBuiltInValues) {
  Log::SetEcho(false);
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = char(random());
  struct Damage {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file at all
    // A folder entry carries no bytes, so Put is skipped and a directory takes the file's name
    // instead.
    bool folder = false;
  };
  // The NUL case passes its length of 10 explicitly; built from the bare literal, the string would
  // end at the NUL after three bytes. The list, null and string cases are valid JSON of the wrong
  // kind, so they get past the parser and test the loader's own check of the top-level value.
  const std::vector<Damage> damages = {
      {"empty", std::string()},
      {"noise", noise},
      {"a NUL inside", std::string("{\"a\0b\": 1}", 10)},
      {"a list", std::string("[1, 2, 3]")},
      {"null", std::string("null")},
      {"a string", std::string("\"settings\"")},
      {"two documents", std::string("{} {}")},
      {"missing", std::nullopt},
      {"a folder", std::nullopt, true},
  };
  for (const Loader& loader : Loaders()) {
    for (const Damage& d : damages) {
      // A new folder for each damage: a file left by the previous case would spoil "missing" and
      // stand in the way of creating the directory.
      test::TempDir dir;
      const std::filesystem::path file = dir.Path() / loader.shipped.filename();
      if (d.bytes) {
        Put(file, *d.bytes);
      }
      if (d.folder) std::filesystem::create_directory(file);
      ExpectFallback(loader, file, d.what);
    }
  }
  Log::SetEcho(true);
}

TEST(DamagedLevels, EveryShippedLevelCutShortIsRejectedNamingItsFileAndStoodInFor) {
  Log::SetEcho(false);
  test::TempDir assets;
  // Put does not create folders, and the level names carry this one as their first part.
  std::filesystem::create_directories(assets.Path() / "levels");
  for (int index = 0; index < LevelFile::kLevelCount; ++index) {
    const std::string name = LevelFile::FileName(index);
    const std::optional<std::string> shipped = ReadFile(kAssets / name);
    ASSERT_TRUE(shipped) << name;
    const std::string file = std::filesystem::path(name).filename().string();
    // 40 points spread over the file and every byte of its last 8.
    std::vector<size_t> cuts;
    // The max keeps the step at 1 or more for a file under 40 bytes, where the division gives 0
    // and the loop would not end. A 4000-byte file is cut at 0, 100, ... 3900 and then at 3992 to
    // 3999.
    for (size_t at = 0; at < shipped->size(); at += std::max<size_t>(1, shipped->size() / 40))
      cuts.push_back(at);
    // Counts on a file of at least 8 bytes; for a shorter one the unsigned subtraction wraps to a
    // huge value and no tail cuts are added.
    for (size_t at = shipped->size() - 8; at < shipped->size(); ++at) cuts.push_back(at);
    for (size_t cut : cuts) {
      const std::string part = shipped->substr(0, cut);
      if (nlohmann::json::accept(part)) continue;
      // The last cut written stays on disk when the loop moves on, or breaks, and LoadLevels below
      // depends on that: by then each level has a damaged file.
      Put(assets.Path() / name, part);
      Log::Capture log;
      const bool rejected = !LevelFile::Load(assets.Path(), index);
      const bool named = test::HasError(log, {file + ": "});
      EXPECT_TRUE(rejected && named) << file << " cut at " << cut << " of " << shipped->size();
      if (!rejected || !named) break;
    }
  }
  // The game still gets all its levels: each damaged one is a plain stand-in that can be won.
  Log::Capture log;
  const std::vector<LevelDef> levels = LoadLevels(assets.Path());
  ASSERT_EQ(levels.size(), size_t(LevelFile::kLevelCount));
  for (const LevelDef& level : levels) {
    EXPECT_TRUE(level.fallback) << level.index;
    EXPECT_TRUE(LevelTrack(level).StructureProblems().empty()) << level.index;
    // Dropping seven characters removes the leading "levels/", leaving the bare file name that the
    // error line is searched for.
    EXPECT_TRUE(test::HasError(log, {LevelFile::FileName(level.index).substr(7),
                                     fmt::format("level {} rejected", level.index)}));
  }
  Log::SetEcho(true);
}

// A scenario run against an engine with an in-memory store and no scenes.
class DamagedScenario : public ::testing::Test {
 protected:
  DamagedScenario() { engine.Provide<KvStore>(store.get()); }
  // Writes the text to the scenario file and runs it with a new runner, returning its exit code: 0
  // when it ran through, 2 when it was refused. The report is emptied first, so it holds this
  // run's messages, while the engine's frame count and the store carry over between runs of a
  // test.
  int Run(const std::string& text) {
    report.str("");
    Put(file, text);
    ScenarioRunner runner(engine, report);
    // The bound that the "frames" and "seconds" cases of the bad-step test are written against:
    // 1001 frames is one too many.
    runner.maxFramesPerStep = 1000;
    return runner.RunFile(file);
  }

  // Declared before the engine, which is given the raw pointer, so the store is destroyed after
  // it. In the same way `file` must follow `dir`, whose path it is built from.
  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
  Engine engine;
  std::ostringstream report;
  test::TempDir dir;
  std::filesystem::path file = dir.Path() / "scenario.json";
};

TEST_F(DamagedScenario, CutShortAnywhereIsRefusedNamingTheFile) {
  const std::string whole =
      R"({"steps": [{"set": {"Coins": 5}}, {"frames": 3}, {"expect_stored": {"Coins": 5}}]})";
  // Shows that the uncut text runs, so the refusals below come from the cutting.
  ASSERT_EQ(Run(whole), 0) << report.str();
  // The text ends in its closing brace with no blanks after it, so each shorter prefix, the empty
  // one included, is malformed and no cut has to be skipped.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(fmt::format("cut at {}", cut));
    ASSERT_EQ(Run(whole.substr(0, cut)), 2);
    EXPECT_NE(report.str().find("scenario: " + file.string() + ": malformed JSON"),
              std::string::npos)
        << report.str();
  }
}

TEST_F(DamagedScenario, BadStepIsRefusedNamingTheFileTheStepAndTheFault) {
  struct Case {
    const char* step;
    const char* fault;
  };
  // The large numbers are picked to look harmless once wrapped to 32 bits: 4294967296 becomes 0,
  // 4294967297 becomes 1 and -2147483649 becomes 2147483647. The range check must therefore see
  // the full value.
  const std::vector<Case> cases = {
      {R"({"set": {"Coins": 4294967296}})", R"("set" value of "Coins" must be a 32-bit)"},
      {R"({"set": {"Coins": 1.5}})", R"("set" value of "Coins" must be a 32-bit)"},
      {R"({"expect_stored": {"Coins": -2147483649}})", "is not a 32-bit integer"},
      {R"({"load": 4294967296})", R"("load" index out of range)"},
      {R"({"load": -1})", R"("load" index out of range)"},
      {R"({"frames": 4294967297})", R"("frames" takes a whole number from 0 to 1000)"},
      {R"({"frames": 1001})", R"("frames" takes a whole number from 0 to 1000)"},
      {R"({"seconds": 20})", R"("seconds" asks for more than 1000 frames)"},
      {R"({"seconds": -0.5})", R"("seconds" takes a number of seconds)"},
      {R"({"time_scale": "fast"})", R"("time_scale" takes a number)"},
      {R"({"key_down": "NoSuchKey"})", R"(unknown key "NoSuchKey")"},
      {R"({"explode": true})", R"(unknown step "explode")"},
      {R"({"frames": 1, "load": 0})", "exactly one key"},
      {R"([1])", "exactly one key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const int frameBefore = int(engine.GetTime().FrameCount());
    // Doubled braces are literal ones to fmt; the case fills the single pair and becomes step 2,
    // between two steps of one frame each.
    EXPECT_EQ(Run(fmt::format(R"({{"steps": [{{"frames": 1}}, {}, {{"frames": 1}}]}})", c.step)),
              2);
    const size_t line =
        report.str().find(fmt::format("scenario: {}: step 2 is invalid: ", file.string()));
    ASSERT_NE(line, std::string::npos) << report.str();
    // Searching from the position of the "step 2" message means the fault has to be named after
    // it, not somewhere earlier in the report.
    EXPECT_NE(report.str().find(c.fault, line), std::string::npos) << report.str();
    // With n frames before, step 1 makes it n + 1; n + 2 would mean that step 3 ran after the
    // refusal.
    EXPECT_EQ(int(engine.GetTime().FrameCount()), frameBefore + 1) << "nothing runs after it";
  }
  // The fixture's store is new for this test, so -7, the default passed in, comes back as long as
  // no case wrote Coins. A wrapped 4294967296 would show as 0 and a truncated 1.5 as 1.
  EXPECT_EQ(store->GetInt("Coins", -7), -7) << "no wrapped value was stored";
}

TEST_F(DamagedScenario, MissingOrNonScenarioFilesAreRefused) {
  ScenarioRunner runner(engine, report);
  // Calls the runner directly, because Run would create the file first.
  EXPECT_EQ(runner.RunFile(dir.Path() / "absent.json"), 2);
  EXPECT_NE(report.str().find("cannot read " + (dir.Path() / "absent.json").string()),
            std::string::npos);
  // All four are valid JSON, so they are refused for their shape: a list, "steps" that is not an
  // array, a misspelt key and a bare string.
  for (const char* text : {"[]", R"({"steps": {}})", R"({"step": []})", "\"steps\""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Run(text), 2);
    EXPECT_NE(report.str().find(file.string() + ": expected an object with a \"steps\" array"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace sr
