#include "engine/storage/data_folder.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "engine/storage/files.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

using test::HasError;
using test::TempDir;

TEST(DataFolder, ChoosesOverrideThenXdgThenHome) {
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
  ASSERT_TRUE(WriteFileAtomic(dir / "file", "x"));
  EXPECT_EQ(DataFolder::Resolve(dir / "file" / "sub"), std::filesystem::path());
  EXPECT_TRUE(HasError(
      capture, {"DataFolder: could not create the data folder", (dir / "file" / "sub").string()}));
  Log::SetEcho(true);
}

}  // namespace
}  // namespace sr
