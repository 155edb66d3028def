// Two games on one data folder: the second says so and leaves without touching the first's
// progress; once the first is gone, however it ended, the folder is free again.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/storage/kv_store.h"
#include "saved/saved_keys.h"
#include "tests/reliability/game_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

TEST(Instances, ASecondGameOnTheSameFolderSaysSoAndLeavesTheFirstOneAlone) {
  test::TempDir dir;
  const std::filesystem::path data = dir / "data";
  std::filesystem::create_directories(data);
  KvStore::Open(data / "saved.db")->SetInt(keys::kCoins, 1175);

  test::GameProcess first({"--headless", "--offline", "--data-dir", data.string(), "--scene", "1"},
                          dir / "first");
  ASSERT_TRUE(first.WaitForErr("Skyramp starting")) << first.Err();

  test::GameProcess second(
      {"--headless", "--offline", "--data-dir", data.string(), "--scene", "1", "--frames", "5"},
      dir / "second");
  EXPECT_EQ(second.ExitCode(), 1);
  EXPECT_EQ(second.Err(),
            fmt::format("skyramp: another Skyramp (process {}) is already using {}; close it "
                        "first, or pass --data-dir DIR to play with another folder\n",
                        first.Pid(), data.string()));
  EXPECT_TRUE(first.Running()) << "the first game runs on";

  ::kill(first.Pid(), SIGKILL);
  first.Wait();
  test::GameProcess third(
      {"--headless", "--offline", "--data-dir", data.string(), "--scene", "1", "--frames", "5"},
      dir / "third");
  EXPECT_EQ(third.ExitCode(), 0) << third.Err();
  EXPECT_EQ(KvStore::Open(data / "saved.db")->GetInt(keys::kCoins, 0), 1175);
}

}  // namespace
}  // namespace sr
