// Kills in the menu flows: the real menu scene runs the flows that pay or charge coins (a
// purchase, an achievement, a video ladder, two daily prizes, the coins mode) against a store
// file, and a child process is killed before each write the flows make, one kill point per
// child, and at random moments while it repeats the repeatable ones. After every kill the
// stored state must be one the game could have reached: each claim with its pay-out, each
// purchase with its price, nothing half done.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "ads/iap_panel.h"
#include "menus/achievements_manager.h"
#include "menus/main_menu.h"
#include "menus/vehicle_selection.h"
#include "platform/daily_reward.h"
#include "platform/daily_reward_panel.h"
#include "tests/scenes/menu/menuscene_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

constexpr int kStartCoins = 5000;
constexpr int kFirstDay = 100;  // calendar day of the first claim in a run

// The menu scene of the tests, on a store file instead of memory.
class MenuOnFile : public testing::MenuSceneFixture {
 public:
  explicit MenuOnFile(const std::filesystem::path& file) {
    store = KvStore::Open(file);
    engine.Provide<KvStore>(store.get());
  }
  void TestBody() override {}

  KvStore& Store() { return *store; }
  template <class T>
  T& Find() {
    T* found = Menu().FindComponent<T>(true);
    if (!found) {
      ADD_FAILURE() << "the menu scene has no such component";
      _exit(5);
    }
    return *found;
  }
  void Load() { LoadMenu(); }
  bool Tap(const std::string& path) { return Press(path); }
  void Today(int day) {
    Find<DailyReward>().today = [day] { return day; };
  }
};

// Values a first run has reached before the flows: coins, an achievement to claim, four
// videos toward pack 2 and daily prizes up to day 5.
void Preset(const std::filesystem::path& file) {
  std::unique_ptr<KvStore> store = KvStore::Open(file);
  store->SetInt(keys::kPrivacyPolicy, 1);
  store->SetInt(keys::kCoins, kStartCoins);
  store->SetInt(keys::AchievementAvailable(0), 1);
  store->SetInt(keys::kVideo2Count, 4);
  store->SetInt(DailyReward::kDayKey, 5);
  store->SetInt(DailyReward::kLastClaimKey, kFirstDay - 1);
}

// The flows, each through the page's own control where the scene has one.
void RunFlows(MenuOnFile& menu) {
  ASSERT_TRUE(menu.Tap("Canvas/MainPanel/Play"));
  ASSERT_TRUE(menu.Tap("Canvas/VehiclePanel/Thumbnails/Vehicle2"));
  ASSERT_TRUE(menu.Tap("Canvas/VehiclePanel/Buy"));
  ASSERT_TRUE(menu.Tap("Canvas/VehiclePanel/Back"));
  ASSERT_TRUE(menu.Tap("Canvas/MainPanel/Achievements"));
  ASSERT_TRUE(menu.Tap("Canvas/AchievementsPanel/Card/Achievement0/Claim"));
  ASSERT_TRUE(menu.Tap("Canvas/AchievementsPanel/Card/Close"));
  ASSERT_TRUE(menu.Tap("Canvas/MainPanel/FreeCoins"));
  IAPPanel& store = menu.Find<IAPPanel>();
  store.currentReward = 2;
  store.RewardUser();  // a finished video, as Data_QX passes it on
  ASSERT_TRUE(menu.Tap("Canvas/StorePanel/Card/Close"));
  menu.Today(kFirstDay);
  ASSERT_TRUE(menu.Tap("Canvas/MainPanel/Daily"));
  ASSERT_TRUE(menu.Tap("Canvas/DailyRewardPanel/Card/Claim"));  // day 6: every vehicle
  menu.Today(kFirstDay + 1);
  menu.Find<DailyRewardPanel>().Refresh();
  ASSERT_TRUE(menu.Tap("Canvas/DailyRewardPanel/Card/Claim"));  // day 7: coins and levels
  ASSERT_TRUE(menu.Tap("Canvas/DailyRewardPanel/Card/Close"));
  ASSERT_TRUE(menu.Tap("Canvas/MainPanel/Play"));
  ASSERT_TRUE(menu.Tap("Canvas/VehiclePanel/Select"));
  menu.Find<MainMenu>().SelectMode(2);  // its button stays locked until the day-4 prize
}

struct Prices {
  int vehicle2 = 0;
  int achievement0 = 0;
};

// What the flows charge and pay, read from the scene they run in.
Prices ReadPrices(const std::filesystem::path& scratch) {
  MenuOnFile menu(scratch);
  menu.Load();
  return {menu.Find<VehicleSelection>().prices[2],
          menu.Find<AchievementsManager>().achievements[0].reward};
}

// Checks that the stored state pairs every change with its counterpart; returns how many of
// the flows' steps have landed.
int CheckWhole(const std::filesystem::path& file, const Prices& prices) {
  std::unique_ptr<KvStore> store = KvStore::Open(file);
  auto get = [&](std::string_view key) { return store->GetInt(key, 0); };
  const bool bought = get(keys::AchievementAvailable(2)) == 1;
  const bool claimed = get(keys::AchievementClaimed(0)) == 1;
  const bool ladderPaid = get(keys::kVideo2Count) == 0;
  const int lastClaim = get(DailyReward::kLastClaimKey);
  const bool day6 = lastClaim >= kFirstDay;
  const bool day7 = lastClaim >= kFirstDay + 1;
  const bool coinsMode = get(keys::kMode) == 2;

  EXPECT_EQ(get(keys::AchievementAvailable(0)), claimed ? 0 : 1) << "claimed and claimable";
  EXPECT_EQ(get(keys::Vehicle(2)), bought || day6 ? 1 : 0) << "bought without the vehicle";
  EXPECT_EQ(get(DailyReward::kDayKey), day7 ? 7 : day6 ? 6 : 5) << "claim without its day";
  for (int v = 0; v <= 9; ++v) {
    if (v == 2) continue;
    EXPECT_EQ(get(keys::Vehicle(v)), day6 ? 1 : 0) << "day 6 pays every vehicle";
  }
  EXPECT_EQ(get(keys::ModeLevelsUnlocked(0)), day7 ? 24 : 0) << "day 7 opens the levels";
  if (coinsMode) {
    EXPECT_EQ(get(keys::kCoinsMode), 1) << "coins mode chosen but locked";
  }
  const int expected = kStartCoins - (bought ? prices.vehicle2 : 0) +
                       (claimed ? prices.achievement0 : 0) + (ladderPaid ? 2000 : 0) +
                       (day7 ? 50000 : 0);
  EXPECT_EQ(get(keys::kCoins), expected) << "coins paid or charged without their change";
  return bought + claimed + ladderPaid + day6 + day7 + coinsMode;
}

TEST(MenuKills, AKillBeforeAnyWriteOfTheMenuFlowsLeavesEveryStepWholeOrUndone) {
  Log::SetEcho(false);
  test::TempDir dir;
  const Prices prices = ReadPrices(dir / "prices.db");
  ASSERT_GT(prices.vehicle2, 0);
  ASSERT_GT(prices.achievement0, 0);

  int killPoints = 0;
  for (int killAt = 0;; ++killAt) {
    SCOPED_TRACE(fmt::format("killed before write {}", killAt));
    const std::filesystem::path file = dir / fmt::format("kill{}.db", killAt);
    Preset(file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      MenuOnFile menu(file);
      int writes = 0;
      menu.Store().SetWriteHook([&] {
        if (writes++ == killAt) raise(SIGKILL);
      });
      menu.Load();
      RunFlows(menu);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
    const int landed = CheckWhole(file, prices);
    std::filesystem::remove(file);
    if (::testing::Test::HasFailure()) break;
    if (!killed) {
      EXPECT_EQ(landed, 6) << "the flows ran to their end";
      break;
    }
    ++killPoints;
    ASSERT_LT(killAt, 500) << "the flows never end";
  }
  EXPECT_GT(killPoints, 20) << "every flow writes";
  RecordProperty("KillPoints", killPoints);
  std::printf("menu flows survived a kill at each of %d write points\n", killPoints);
  Log::SetEcho(true);
}

// Starts a child that loads the menu on `file`, says so through the returned pipe end, then
// runs the flows, sends how long they took (microseconds, as a long long) and exits.
pid_t StartFlows(const std::filesystem::path& file, int* readyFd) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    MenuOnFile menu(file);
    menu.Load();
    const char go = 1;
    if (write(ready[1], &go, 1) != 1) _exit(3);
    const auto start = std::chrono::steady_clock::now();
    RunFlows(menu);
    const long long took = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    if (write(ready[1], &took, sizeof took) != sizeof took) _exit(3);
    _exit(0);
  }
  close(ready[1]);
  char go = 0;
  if (read(ready[0], &go, 1) != 1) go = 0;
  *readyFd = ready[0];
  return go == 1 ? child : -1;
}

TEST(MenuKills, KillsAtRandomMomentsOfTheMenuFlowsLeaveEveryStepWholeOrUndone) {
  constexpr int kKills = 100;
  Log::SetEcho(false);
  test::TempDir dir;
  const Prices prices = ReadPrices(dir / "prices.db");
  // How long the flows take here, so that the kills spread over them.
  int fd = -1;
  Preset(dir / "timing.db");
  const pid_t timed = StartFlows(dir / "timing.db", &fd);
  ASSERT_GT(timed, 0);
  long long took = 0;
  ASSERT_EQ(read(fd, &took, sizeof took), ssize_t(sizeof took));
  const std::chrono::microseconds span(took * 6 / 5);
  ASSERT_EQ(waitpid(timed, nullptr, 0), timed);
  close(fd);

  std::mt19937 rng(2027);
  std::uniform_int_distribution<long long> delay(0, span.count());
  int midway = 0;  // kills that caught the flows with some steps landed and some not
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(fmt::format("kill {}", kill));
    const std::filesystem::path file = dir / fmt::format("random{}.db", kill);
    Preset(file);
    const pid_t child = StartFlows(file, &fd);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    close(fd);
    const int landed = CheckWhole(file, prices);
    midway += landed > 0 && landed < 6;
    std::filesystem::remove(file);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(midway, kKills / 10) << "the kills must land inside the flows, not around them";
  RecordProperty("KillsMidway", midway);
  std::printf("menu flows survived %d random kills, %d of them midway through (flows %lld us)\n",
              kKills, midway, static_cast<long long>(span.count()));
  Log::SetEcho(true);
}

}  // namespace
}  // namespace sr
