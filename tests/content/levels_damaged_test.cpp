// A damaged level file in an otherwise whole game: it is reported once per process (and read
// again once repaired); the gameplay scene never plays a stand-in for it but moves on to the
// next open level or back to the menu, leaving progress and coins alone; the autopilot refuses
// it, and the other levels still play.

#include <gtest/gtest.h>

#include <string>

#include "app/level_autoplay.h"
#include "content/level_file.h"
#include "content/level_library.h"
#include "engine/core/log.h"
#include "gameplay/level_root.h"
#include "saved/saved_keys.h"
#include "tests/support/gamescene_fixture.h"
#include "tests/support/levels_damaged_assets.h"

namespace sr::testing {
namespace {

const std::string kRoadTypo =
    "level_06.json: track[0].piece: \"raod\" is not one of road, ramp, gap, turn, bridge, "
    "platform";
const std::string kRejected =
    "level_06.json: level 6 rejected; it cannot be played until the file is fixed";

TEST(LevelsLibrary, ADamagedFileIsReportedOnceAndARepairedOneIsReadAgain) {
  Log::SetEcho(false);
  DamagedAssets assets({6});
  Log::Capture log;
  EXPECT_TRUE(LevelLibrary::Damaged(assets.Path(), 6));
  EXPECT_FALSE(LevelLibrary::Damaged(assets.Path(), 7));
  EXPECT_TRUE(log.Contains(LogLevel::Error, kRoadTypo));
  EXPECT_TRUE(log.Contains(LogLevel::Error, kRejected));

  // Asked again, as each page visit and gameplay build asks: the same answer, no more lines.
  std::vector<LevelDef> levels = LoadLevels(assets.Path());
  EXPECT_TRUE(LevelLibrary::Damaged(assets.Path(), 6));
  EXPECT_EQ(log.Count(kRoadTypo), 1);
  EXPECT_EQ(log.Count(kRejected), 1);
  ASSERT_EQ(levels.size(), size_t(LevelFile::kLevelCount));
  EXPECT_TRUE(levels[6].fallback);
  EXPECT_FALSE(levels[7].fallback);
  EXPECT_EQ(levels[7].name, LevelFile::Load(DamagedAssets::kShipped, 7)->name);

  // Repaired while the game runs: the next ask reads the file again and finds the level.
  assets.Repair(6);
  EXPECT_FALSE(LevelLibrary::Damaged(assets.Path(), 6));
  levels = LoadLevels(assets.Path());
  EXPECT_FALSE(levels[6].fallback);
  EXPECT_EQ(levels[6].name, LevelFile::Load(DamagedAssets::kShipped, 6)->name);
  // Damaged again (the same bytes as before): checked, and reported, again.
  assets.Damage(6);
  EXPECT_TRUE(LevelLibrary::Damaged(assets.Path(), 6));
  EXPECT_EQ(log.Count(kRejected), 2);
  Log::SetEcho(true);
}

class LevelsDamagedGameplay : public GameplaySceneFixture {
 protected:
  LevelsDamagedGameplay() { paths.assetsFolder = assets.Path(); }

  DamagedAssets assets{6, 24, 25};
};

TEST_F(LevelsDamagedGameplay, AChosenDamagedLevelMovesOnAndLeavesProgressAndCoinsAlone) {
  struct Case {
    const char* what;
    int mode;
    int levelNo;
    int progress;       // career progress stored
    const char* scene;  // where the game is a frame later
    int playing;        // the level then played (gameplay only)
    std::string line;
  };
  const Case cases[] = {
      {"next from level 5 lands on 6; 7 is open past it", 0, 6, 6, "Gameplay", 7,
       "level_06.json: level 6 cannot be played (its file is damaged); starting level 7 "
       "instead"},
      {"a stored choice of 6 with 7 not yet open", 0, 6, 2, "Menu", -1,
       "level_06.json: level 6 cannot be played (its file is damaged); back to the menu"},
      {"the last career level", 0, 24, 19, "Menu", -1,
       "level_24.json: level 24 cannot be played (its file is damaged); back to the menu"},
      {"mode 1's only level", 1, 0, 19, "Menu", -1,
       "level_25.json: level 25 cannot be played (its file is damaged); back to the menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store->DeleteAll();
    store->SetInt(keys::kMode, c.mode);
    store->SetInt(keys::kLevelNo, c.levelNo);
    store->SetInt(keys::ModeLevelsUnlocked(0), c.progress);
    store->SetInt(keys::kCoins, 1234);
    Log::Capture log;
    Load();
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.line));
    for (const LogLine& l : log.Lines())
      EXPECT_TRUE(l.level != LogLevel::Error || l.text.starts_with("level_"))
          << "only the level files are reported: " << l.text;
    EXPECT_EQ(Active().Name(), c.scene);
    if (c.playing >= 0) {
      ASSERT_NE(GameManager::instance, nullptr);
      EXPECT_EQ(Gm().currentLevel, c.playing);
      EXPECT_EQ(Stored(keys::kLevelNo), c.playing);
      // The damaged level's root holds only its start point: no stand-in road to drive.
      const Object& damaged = *Gm().levels[size_t(c.levelNo)];
      EXPECT_TRUE(damaged.GetComponent<LevelRoot>()->damaged);
      EXPECT_EQ(damaged.Children().size(), 1u);
      EXPECT_FALSE(Gm().levels[7]->GetComponent<LevelRoot>()->damaged);
    }
    EXPECT_EQ(Stored(keys::ModeLevelsUnlocked(0)), c.progress);
    EXPECT_EQ(Stored(keys::kCoins), 1234);
  }
}

TEST_F(LevelsDamagedGameplay, TheAutopilotRefusesADamagedLevelAndTheOthersStillPlay) {
  const AutoplayReport damaged = RunAutoplay(engine, {.level = 6});
  EXPECT_FALSE(damaged.complete);
  EXPECT_EQ(damaged.reason, "level_06.json is missing or damaged; the level cannot be played");
  EXPECT_EQ(GameManager::instance, nullptr) << "no gameplay scene is built for it";
  const AutoplayReport next = RunAutoplay(engine, {.level = 7});
  EXPECT_TRUE(next.complete) << next.reason;
}

}  // namespace
}  // namespace sr::testing
