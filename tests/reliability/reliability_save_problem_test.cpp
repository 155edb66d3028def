// Saving that stops: when the disk fills up or the save file is out of reach, the player is
// told once, on screen, over whatever scene is showing, and the game plays on.

#include <gtest/gtest.h>

#include "engine/storage/kv_store.h"
#include "engine/ui/text.h"
#include "saved/save_problem_notice.h"
#include "tests/scenes/menu/menuscene_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

// From the start-up scene on, with the store in `file`.
class GameOnFile : public testing::MenuSceneFixture {
 protected:
  // The store on `file` is opened and provided before the start-up scene loads, so the scene
  // starts with it. The single frame at the end lets a problem found on opening reach the screen
  // before the caller looks.
  void Start(const std::filesystem::path& file) {
    store = KvStore::Open(file);
    engine.Provide<KvStore>(store.get());
    engine.Scenes().Register(kStartupScene, "Splash", BuildStartupScene);
    engine.Scenes().LoadSceneNow(kStartupScene);
    engine.Frame(kFrame);
  }
  // Looked up among the persistent objects, not in the active scene, so the same path works on the
  // title and in the menu. It gives null when there is no such object, which BannerShown takes as
  // not shown.
  Object* Banner() { return engine.Scenes().Persistent().Find("Notices/SaveProblem"); }
  bool BannerShown() {
    Object* banner = Banner();
    return banner && banner->ActiveInHierarchy();
  }
  std::string BannerText() {
    Object* banner = Banner();
    return banner ? banner->GetComponentInChildren<Text>(true)->GetText() : "<no banner>";
  }
  test::TempDir dir;
};

TEST_F(GameOnFile, AFullDiskIsToldOnceOnScreenAndPlayGoesOn) {
  Log::SetEcho(false);
  Start(dir / "saved.db");
  store->SetInt(keys::kPrivacyPolicy, 1);
  engine.RunSeconds(3.5f);
  ASSERT_EQ(engine.Scenes().Active().Name(), "Menu");
  EXPECT_FALSE(BannerShown()) << "nothing to tell while writes land";

  store->LimitSize(0);
  // The loop stops at the first reported problem instead of counting on one particular write to
  // fail. The bound of 2000 values of 512 characters, about 1 MB, makes a store that never reports
  // one fail the assert below rather than hang.
  for (int i = 0; i < 2000 && store->SaveProblem().empty(); ++i)
    store->SetString(fmt::format("Filler{}", i), std::string(512, 'x'));
  ASSERT_EQ(store->SaveProblem(), "the disk is full");
  engine.Frame(kFrame);
  EXPECT_TRUE(BannerShown());
  EXPECT_EQ(BannerText(), "Progress can't be saved: the disk is full");

  ASSERT_TRUE(Press("Canvas/MainPanel/Play")) << "the game plays on under the banner";
  EXPECT_TRUE(Shown("Canvas/VehiclePanel"));
  // Long enough to outlast the banner; the other test finds it still up after 3.5 seconds.
  engine.RunSeconds(8.5f);
  EXPECT_FALSE(BannerShown()) << "it goes after a few seconds";
  store->SetString("Filler", std::string(4096, 'y'));  // fails again
  // One frame was enough to bring the banner up the first time, so five without it show that the
  // second failure stays untold.
  engine.RunFrames(5);
  EXPECT_FALSE(BannerShown()) << "told once per run";
  Log::SetEcho(true);
}

TEST_F(GameOnFile, ASaveFileOutOfReachIsToldFromTheFirstScreen) {
  Log::SetEcho(false);
  const std::filesystem::path file = dir / "saved.db";
  // The temporary store closes at the end of this statement, so a valid save file is there and
  // closed before its path is blocked.
  KvStore::Open(file)->SetInt(keys::kCoins, 1175);
  // SQLite keeps a database's write-ahead log under this suffix; a directory in that place cannot
  // be opened as the log.
  std::filesystem::create_directory(file.string() + "-wal");
  Start(file);
  EXPECT_TRUE(BannerShown()) << "over the title";
  EXPECT_EQ(BannerText(), "Progress can't be saved: the save file cannot be opened");
  engine.RunSeconds(3.5f);
  ASSERT_EQ(engine.Scenes().Active().Name(), "Menu");
  EXPECT_TRUE(BannerShown()) << "still up in the menu, the scene after";
  Log::SetEcho(true);
}

}  // namespace
}  // namespace sr
