/*
 * Checks how the achievements page turns stored flags into locked, claimable and claimed rows, and
 * how a claim pays out. The tests write the store while the page is inactive, then activate it,
 * because activation is what makes the manager read the flags. Claims go through the manager,
 * which updates the store, the row, the badge and the coin text of the main menu together.
 */
#include <gtest/gtest.h>

#include "menus/achievements_manager.h"
#include "menus/main_menu.h"
#include "tests/menus/menus_fixture.h"

namespace sr::testing {
namespace {

class AchievementsTest : public MenusFixture {
 protected:
  AchievementsTest() {
    menu = &Make("Menu").AddComponent<MainMenu>();
    menu->coinsText = &MakeText("Coins");
    page = &Make("Achievements", nullptr, false);
    manager = &page->AddComponent<AchievementsManager>();
    // Starts hidden, so a visible badge in a test was switched on by the manager.
    manager->notification = &Make("Badge", nullptr, false);
    for (int i = 0; i < keys::kAchievementCount; ++i) {
      Object& row = Make("Row" + std::to_string(i), page);
      Achievements a;
      a.claimButton = &Make("Claim", &row);
      a.claimedImage = &Make("Claimed", &row);
      a.tick = &Make("Tick", &row);
      // Rewards differ by row, so a payout shows which row was paid: row 0 gives 100 and row 5
      // gives 600.
      a.reward = 100 * (i + 1);
      manager->achievements.push_back(a);
    }
  }
  const Achievements& Row(int i) const { return manager->achievements[size_t(i)]; }
  // Activation refreshes the rows and the badge, so the page has to be switched off first for it
  // to happen again.
  void Reopen() {
    page->SetActive(false);
    page->SetActive(true);
  }

  MainMenu* menu = nullptr;
  Object* page = nullptr;
  AchievementsManager* manager = nullptr;
};

// Row 0 has no flags and stays locked, row 1 is claimable and row 3 is claimed.
TEST_F(AchievementsTest, ShowsEachAchievementLockedClaimableOrClaimed) {
  store->SetInt(keys::AchievementAvailable(1), 1);
  store->SetInt(keys::AchievementAvailable(2), 2);  // not exactly 1: not claimable
  store->SetInt(keys::AchievementClaimed(3), 1);
  page->SetActive(true);
  EXPECT_TRUE(Row(1).claimButton->ActiveSelf());
  EXPECT_FALSE(Row(1).tick->ActiveSelf());
  EXPECT_FALSE(Row(2).claimButton->ActiveSelf());
  EXPECT_FALSE(Row(0).claimButton->ActiveSelf());
  EXPECT_FALSE(Row(0).claimedImage->ActiveSelf());
  EXPECT_TRUE(Row(3).tick->ActiveSelf());
  EXPECT_TRUE(Row(3).claimedImage->ActiveSelf());
  EXPECT_FALSE(Row(3).claimButton->ActiveSelf());
  EXPECT_TRUE(manager->notification->ActiveSelf());
  EXPECT_FALSE(manager->canNotify) << "scratch flag cleared";
}

TEST_F(AchievementsTest, AClaimPaysOnceAndTheBadgeComesBackForTheOtherOne) {
  store->SetInt(keys::kCoins, 50);
  store->SetInt(keys::AchievementAvailable(0), 1);
  store->SetInt(keys::AchievementAvailable(5), 1);
  page->SetActive(true);
  ASSERT_TRUE(manager->notification->ActiveSelf());

  manager->ClaimAchievement(5);
  EXPECT_EQ(Stored(keys::kCoins), 50 + 600);
  EXPECT_EQ(menu->coinsText->GetText(), "650");
  EXPECT_EQ(Stored(keys::AchievementClaimed(5)), 1);
  EXPECT_EQ(Stored(keys::AchievementAvailable(5)), 0);
  EXPECT_FALSE(Row(5).claimButton->ActiveSelf());
  EXPECT_TRUE(Row(5).tick->ActiveSelf());
  EXPECT_TRUE(Row(5).claimedImage->ActiveSelf());
  // The badge goes even though achievement 0 can still be claimed; only the next opening looks
  // through the rows again.
  EXPECT_FALSE(manager->notification->ActiveSelf()) << "hidden after any claim";

  manager->ClaimAchievement(5);  // a stale second press
  EXPECT_EQ(Stored(keys::kCoins), 650) << "pays once";

  Reopen();
  EXPECT_TRUE(manager->notification->ActiveSelf()) << "achievement 0 still waits";
  EXPECT_FALSE(Row(5).claimButton->ActiveSelf());
  manager->ClaimAchievement(0);
  Reopen();
  EXPECT_FALSE(manager->notification->ActiveSelf());
  EXPECT_EQ(Stored(keys::kCoins), 750);
}

// The claimed flag wins over the available one, both for what the row and badge show and for the
// payout. No coins were stored, so the balance reads as the fallback 0.
TEST_F(AchievementsTest, AClaimedAchievementMetAgainStaysClaimed) {
  store->SetInt(keys::AchievementClaimed(4), 1);
  store->SetInt(keys::AchievementAvailable(4), 1);  // a setter that forgot to check
  page->SetActive(true);
  EXPECT_FALSE(Row(4).claimButton->ActiveSelf());
  EXPECT_FALSE(manager->notification->ActiveSelf());
  manager->ClaimAchievement(4);
  EXPECT_EQ(Stored(keys::kCoins), 0);
}

}  // namespace
}  // namespace sr::testing
