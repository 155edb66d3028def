/*
 * Checks the level page in a running engine with an in-memory store: which buttons are playable,
 * how their scale moves after each show, and what choosing a level or going back leaves behind.
 * The fixture builds the page hidden, so a test first writes progress to the store and then
 * activates the page, which is when the progress takes effect. From there the tests step frames by
 * hand and read button state, scales, stored keys and the pending scene load.
 */
#include <gtest/gtest.h>

#include <vector>

#include "menus/level_selection.h"
#include "tests/menus/menus_fixture.h"

namespace sr::testing {
namespace {

class LevelSelectionTest : public MenusFixture {
 protected:
  static constexpr int kButtons = 25;

  // The page and its neighbours start inactive, so a test can still set the store and the page's
  // fields before the first show acts on them.
  LevelSelectionTest() {
    vehiclePanel = &Make("VehiclePanel", nullptr, false);
    loading = &Make("Loading", nullptr, false);
    page = &Make("LevelPanel", nullptr, false);
    levels = &page->AddComponent<LevelSelection>();
    levels->vehicleSelectionPanel = vehiclePanel;
    levels->loadingPanel = loading;
    for (int k = 0; k < kButtons; ++k)
      levels->levelButtons.push_back(&MakeLockedButton("Level" + std::to_string(k), page));
  }

  float ScaleOf(int k) const {
    return levels->levelButtons[size_t(k)]->GetTransform().LocalScale().x;
  }

  Object* vehiclePanel = nullptr;
  Object* loading = nullptr;
  Object* page = nullptr;
  LevelSelection* levels = nullptr;
};

TEST_F(LevelSelectionTest, ProgressOfTheCurrentModeOpensLevels) {
  struct Case {
    const char* what;
    int mode;
    // A negative value means that no key is written at all, as on a first start.
    int progress;  // stored for the mode
    int open;      // levels 0..open-1 playable
  };
  const Case cases[] = {
      {"first start", 0, -1, 1},
      {"progress 5", 0, 5, 6},
      {"progress past the last button", 0, 40, kButtons},
      {"progress of another mode", 1, 3, 4},
  };
  // Stored progress p opens levels 0 to p: 5 gives six playable levels, 40 is cut off at the 25
  // buttons there are, and with nothing stored only level 0 is open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store->DeleteAll();
    store->SetInt(keys::kMode, c.mode);
    if (c.progress >= 0) store->SetInt(keys::ModeLevelsUnlocked(c.mode), c.progress);
    // If mode 0 were read by mistake in the mode 1 case, 20 would open 21 levels instead of 4.
    if (c.mode != 0) store->SetInt(keys::ModeLevelsUnlocked(0), 20);  // must not count
    page->SetActive(true);
    for (int k = 0; k < kButtons; ++k) {
      Button& b = *levels->levelButtons[size_t(k)];
      EXPECT_EQ(b.interactable, k < c.open) << "level " << k;
      EXPECT_EQ(LockOf(b).ActiveSelf(), k >= c.open) << "level " << k;
    }
    // Hiding the page makes the next row's activation a fresh show that reads the store again.
    page->SetActive(false);
  }
}

TEST_F(LevelSelectionTest, PopInAnimationWaitsEighteenTimesAndRestsAtNineTenths) {
  std::vector<float> shown;
  // The second round starts from the 0.9 left by the first, which proves that the animation can be
  // replayed.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    shown.clear();
    page->SetActive(true);
    // Wait 1 comes before any scale is set.
    EXPECT_FLOAT_EQ(ScaleOf(0), round == 0 ? 1.0f : 0.9f) << "nothing set before the first wait";
    // The first 13 frames climb from 0.0 to 1.2 in steps of 0.1 and the next 4 come back down to
    // 0.8. The 18th frame, run separately below, sets the final 0.9 and ends the routine.
    for (int frame = 0; frame < 17; ++frame) {
      engine.Frame(kFrame);
      shown.push_back(ScaleOf(0));
    }
    const std::vector<float> expected = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f,
                                         0.9f, 1.0f, 1.1f, 1.2f, 1.1f, 1.0f, 0.9f, 0.8f};
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(shown[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(engine.Routines().CountFor(levels), 1) << "the 18th wait is still running";
    engine.Frame(kFrame);
    EXPECT_NEAR(ScaleOf(0), 0.9f, 1e-5f);
    EXPECT_NEAR(ScaleOf(kButtons - 1), 0.9f, 1e-5f);
    EXPECT_EQ(engine.Routines().CountFor(levels), 0);
    engine.RunFrames(5);
    EXPECT_NEAR(ScaleOf(0), 0.9f, 1e-5f) << "rests at 0.9, never 1.0";
    page->SetActive(false);
  }
}

TEST_F(LevelSelectionTest, HidingThePageStopsTheAnimationAndTheNextShowRestartsAtZero) {
  page->SetActive(true);
  // Eight frames stop the animation at about 0.7, so a resumed run would show 0.8 on its next
  // frame, while a restarted one shows 0.
  engine.RunFrames(8);
  page->SetActive(false);
  EXPECT_EQ(engine.Routines().CountFor(levels), 0);
  page->SetActive(true);
  engine.Frame(kFrame);
  EXPECT_FLOAT_EQ(ScaleOf(3), 0.0f);
}

TEST_F(LevelSelectionTest, ChoosingALevelStoresItThenLoadsTheGameplayScene) {
  page->SetActive(true);
  levels->SelectLevel(7);
  EXPECT_EQ(Stored(keys::kLevelNo), 7);
  EXPECT_TRUE(loading->ActiveSelf());
  EXPECT_TRUE(GameplayLoading());
  // Choosing a level only requests the scene; the switch happens while frames run, and build index
  // 2 is the scene the fixture registered.
  engine.RunFrames(2);
  EXPECT_EQ(ActiveScene().BuildIndex(), 2);
}

TEST_F(LevelSelectionTest, ADamagedLevelIsMarkedAndItsChoiceStartsNothing) {
  std::vector<Object*> marks;
  for (int k = 0; k < kButtons; ++k)
    marks.push_back(
        &Make("Damaged" + std::to_string(k), &levels->levelButtons[size_t(k)]->GetObject(), true));
  levels->damagedMarks = marks;
  levels->damagedNotice = &Make("Notice", page, true);
  levels->levelDamaged = [](int k) { return k == 2; };
  // Progress 2 alone would open levels 0 to 2. Level 2 is damaged and cannot be played through, so
  // level 3 opens as well, while 4 stays locked.
  store->SetInt(keys::ModeLevelsUnlocked(0), 2);
  page->SetActive(true);
  EXPECT_FALSE(levels->damagedNotice->ActiveSelf()) << "the notice waits for a tap";
  for (int k = 0; k < kButtons; ++k) EXPECT_EQ(marks[size_t(k)]->ActiveSelf(), k == 2) << k;
  EXPECT_TRUE(levels->levelButtons[3]->interactable) << "the level after it is open";
  EXPECT_FALSE(levels->levelButtons[4]->interactable);

  levels->SelectLevel(2);
  EXPECT_TRUE(levels->damagedNotice->ActiveSelf());
  // The fallback of -1 tells a key that was never written from a stored level 0.
  EXPECT_EQ(Stored(keys::kLevelNo, -1), -1);
  EXPECT_FALSE(loading->ActiveSelf());
  EXPECT_FALSE(GameplayLoading());
  levels->CloseDamagedNotice();
  EXPECT_FALSE(levels->damagedNotice->ActiveSelf());
}

TEST_F(LevelSelectionTest, BackReturnsToTheVehiclePage) {
  page->SetActive(true);
  levels->Back();
  EXPECT_FALSE(page->ActiveSelf());
  EXPECT_TRUE(vehiclePanel->ActiveSelf());
  EXPECT_FALSE(GameplayLoading());
}

}  // namespace
}  // namespace sr::testing
