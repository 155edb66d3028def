/*
 * Checks how the data folder is picked and created, and how a lock keeps a second process out of
 * it. The choice is tested as a plain function of three strings, then again through the real
 * environment, which ScopedEnv changes and puts back. The lock test needs two real processes: a
 * forked child takes the lock and reports through a pipe, and the parent tries for it before and
 * after killing the child.
 */
#include "engine/storage/data_folder.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/storage/data_folder_lock.h"
#include "engine/storage/files.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

using test::HasError;
using test::TempDir;

TEST(DataFolder, ChoosesOverrideThenXdgThenHome) {
  // An empty string stands for a value that is not given. A relative XDG or home path is passed
  // over just like an empty one, and with nothing left the result is an empty path.
  struct Case {
    const char* overrideDir;
    const char* xdg;
    const char* home;
    const char* expected;
  } const cases[] = {
      {"/srv/game", "/x", "/home/p", "/srv/game"},
      {"/srv/game/../data/", "", "", "/srv/data/"},
      {"", "/x/data", "/home/p", "/x/data/skyramp"},
      {"", "", "/home/p", "/home/p/.local/share/skyramp"},
      {"", "relative/xdg", "/home/p", "/home/p/.local/share/skyramp"},
      {"", "", "", ""},
      {"", "", "relative", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DataFolder::Choose(c.overrideDir, c.xdg, c.home), std::filesystem::path(c.expected))
        << c.overrideDir << " | " << c.xdg << " | " << c.home;
  // A relative override is taken from the working folder.
  EXPECT_EQ(DataFolder::Choose("saves", "/x", "/h"), std::filesystem::current_path() / "saves");
}

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  // The name is kept as a bare pointer, so it must outlive the object, as a literal does. The old
  // value is copied, because setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set before; the destructor then unsets it rather than leaving
  // it as an empty string.
  std::optional<std::string> old_;
};

TEST(DataFolder, ResolveCreatesTheFolder) {
  TempDir dir;
  {
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    EXPECT_EQ(DataFolder::Resolve(), dir / "xdg" / "skyramp");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "skyramp"));
    EXPECT_EQ(DataFolder::Resolve(dir / "cli" / "deep"), dir / "cli" / "deep");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "cli" / "deep"));
  }
  {
    ScopedEnv home("HOME", (dir / "home").string());
    ScopedEnv xdg("XDG_DATA_HOME", "");
    EXPECT_EQ(DataFolder::Resolve(), dir / "home" / ".local" / "share" / "skyramp");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home" / ".local" / "share" / "skyramp"));
  }
  Log::SetEcho(false);
  Log::Capture capture;
  // A regular file now stands where a parent folder would be needed, so creating "file/sub" must
  // fail. Resolve answers with an empty path and an error line.
  ASSERT_TRUE(WriteFileAtomic(dir / "file", "x"));
  EXPECT_EQ(DataFolder::Resolve(dir / "file" / "sub"), std::filesystem::path());
  EXPECT_TRUE(HasError(
      capture, {"DataFolder: could not create the data folder", (dir / "file" / "sub").string()}));
  Log::SetEcho(true);
}

TEST(DataFolderLock, OneProcessAtATimeAndAKilledHolderLeavesNoLock) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    std::string why;
    std::unique_ptr<DataFolderLock> lock = DataFolderLock::Acquire(dir.Path(), &why);
    const char ok = lock ? 1 : 0;
    if (write(ready[1], &ok, 1) != 1) _exit(3);
    // Holds the lock until the parent's SIGKILL, which runs no destructor in the child.
    pause();
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has tried for the lock, so the parent's own attempt surely comes
  // second.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1) << "the first process takes the lock";

  std::string why;
  EXPECT_EQ(DataFolderLock::Acquire(dir.Path(), &why), nullptr);
  EXPECT_EQ(why, fmt::format("another Skyramp (process {}) is already using {}", holder,
                             dir.Path().string()));

  ::kill(holder, SIGKILL);
  // kill() returns before the child is necessarily gone; waiting for its end keeps the next
  // Acquire from racing with it.
  ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
  std::unique_ptr<DataFolderLock> mine = DataFolderLock::Acquire(dir.Path(), &why);
  EXPECT_NE(mine, nullptr) << "a killed holder leaves no lock behind: " << why;
  mine.reset();
  // The returned lock is a temporary, released again at the end of this statement.
  EXPECT_NE(DataFolderLock::Acquire(dir.Path(), &why), nullptr) << "released on destruction";

  // The name must be free before a link can be made there. The link's target does not exist, so
  // following it would create "elsewhere", which is checked below.
  std::filesystem::remove(dir / DataFolderLock::kFileName);
  std::filesystem::create_symlink(dir / "elsewhere", dir / DataFolderLock::kFileName);
  EXPECT_EQ(DataFolderLock::Acquire(dir.Path(), &why), nullptr) << "a planted link is refused";
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
  EXPECT_NE(why.find("cannot make the lock file"), std::string::npos) << why;
}

}  // namespace
}  // namespace sr
