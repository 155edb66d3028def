/*
 * Puts the file helpers through real files in a temporary folder: atomic writing, capped reading,
 * deleting, and turning a name into a path that stays inside a folder. Failures are provoked with
 * the operating system's own means, such as a file size limit, a folder in the way, a FIFO or a
 * link. Each is then checked from two sides: the error lines caught by Log::Capture, and what is
 * left on disk. The fixture silences the log's echo during a test and offers Names() to spot
 * leftover temporary files.
 */
#include "engine/storage/files.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

using test::ErrorCount;
using test::HasError;
using test::TempDir;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }

  // Names in the folder, to see that no temporary file is left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
      names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to compare with a plain
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
};

TEST_F(FilesTest, WriteReadDeleteRoundTrip) {
  const std::filesystem::path file = dir_ / "Oxbow17_SelfCrossPromo.json";
  // Eight bytes and three NULs make 11. The length is given because building from the literal
  // alone would stop at the first NUL.
  const std::string binary("\x89PNG\r\n\x1a\n\0\0\0", 11);
  Log::Capture capture;
  EXPECT_FALSE(ReadFile(file).has_value());
  EXPECT_FALSE(FileExists(file));
  ASSERT_TRUE(WriteFileAtomic(file, binary));
  EXPECT_EQ(ReadFile(file), binary);
  ASSERT_TRUE(WriteFileAtomic(file, "{}"));  // shorter content replaces, not overlays
  EXPECT_EQ(ReadFile(file), "{}");
  // An empty file reads as an empty string, which differs from the nullopt of a missing one.
  ASSERT_TRUE(WriteFileAtomic(file, ""));
  EXPECT_EQ(ReadFile(file), "");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(dir_.Path()));  // a folder is not a file
  EXPECT_EQ(Names(), std::vector<std::string>{"Oxbow17_SelfCrossPromo.json"});
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(DeleteFile(file));  // already gone counts as done
  EXPECT_EQ(ErrorCount(capture), 0) << "a missing file is not an error";

  ASSERT_TRUE(WriteFileAtomic(dir_.Path(), "icon3.png", binary));
  EXPECT_TRUE(FileExists(dir_.Path(), "icon3.png"));
  EXPECT_EQ(ReadFile(dir_.Path(), "icon3.png"), binary);
  EXPECT_TRUE(DeleteFile(dir_.Path(), "icon3.png"));
  EXPECT_TRUE(Names().empty());
}

// Lowers the file size limit so that write() itself fails (EFBIG), as on a full disk.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, because SIGXFSZ would by default end the process
  // instead of letting write() fail. Only the soft limit is lowered, so the destructor may raise
  // it again without privileges. The limit holds for the whole process, so keep the object's scope
  // short.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // Reverse order of the constructor: the limit goes back up while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST_F(FilesTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::filesystem::path file = dir_ / "descriptor.json";
  ASSERT_TRUE(WriteFileAtomic(file, "old content"));
  {
    Log::Capture capture;
    // 100000 bytes against a limit of 4096: the write fails after the temporary file was made. The
    // block ends the limit before the checks that follow.
    FileSizeLimit limit(4096);
    EXPECT_FALSE(WriteFileAtomic(file, std::string(100000, 'n')));
    EXPECT_TRUE(HasError(
        capture, {"Files: could not write", file.string(), "writing failed", "File too large"}));
  }
  EXPECT_EQ(ReadFile(file), "old content");
  EXPECT_EQ(Names(), std::vector<std::string>{"descriptor.json"});

  // Renaming over a folder fails after the data was written and synced.
  const std::filesystem::path folder = dir_ / "icons";
  std::filesystem::create_directory(folder);
  ASSERT_TRUE(WriteFileAtomic(folder / "a.png", "png"));
  {
    Log::Capture capture;
    // rename() cannot put a regular file in the place of a folder, so this reaches the last step
    // and fails there. The folder and its content must stay, and the temporary file must go.
    EXPECT_FALSE(WriteFileAtomic(folder, "new"));
    EXPECT_TRUE(HasError(capture, {folder.string(), "replacing the old file failed"}));
  }
  EXPECT_EQ(ReadFile(folder / "a.png"), "png");
  EXPECT_EQ(Names(), (std::vector<std::string>{"descriptor.json", "icons"}));

  Log::Capture capture;
  EXPECT_FALSE(WriteFileAtomic(dir_ / "missing" / "x.json", "x"));
  EXPECT_TRUE(HasError(
      capture, {"x.json", "creating a temporary file failed", "No such file or directory"}));
}

TEST_F(FilesTest, ReadsOnlyRegularFilesUpToTheCapAndSaysWhatElseItFound) {
  ASSERT_TRUE(WriteFileAtomic(dir_ / "ten", "0123456789"));
  ASSERT_TRUE(WriteFileAtomic(dir_ / "eleven", "0123456789A"));
  // Opening a FIFO for reading normally waits for a writer, and there is none here: a reader that
  // opened it plainly would hang the test.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_ / "folder");
  // /dev/zero has no end, so it must be refused by its kind and not by its size. Links are
  // followed: the one to "ten" reads normally, this one is refused for what it points to.
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero-link");
  std::filesystem::create_symlink(dir_ / "ten", dir_ / "ten-link");
  struct Case {
    std::filesystem::path file;
    const char* expected;  // nullptr: refused, with `why` in the error line
    const char* why;
  } const cases[] = {
      {dir_ / "ten", "0123456789", nullptr},
      {dir_ / "ten-link", "0123456789", nullptr},
      {dir_ / "eleven", nullptr, "it is 11 bytes, more than the 10 read from it"},
      {"/dev/zero", nullptr, "it is a character device, not a regular file"},
      {dir_ / "zero-link", nullptr, "it is a character device, not a regular file"},
      {dir_ / "fifo", nullptr, "it is a FIFO, not a regular file"},  // and it did not wait
      {dir_ / "folder", nullptr, "it is a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    Log::Capture capture;
    // The cap of 10 is inclusive: "ten" has 10 bytes and is read whole, "eleven" is refused
    // outright instead of being cut to 10.
    const std::optional<std::string> bytes = ReadFile(c.file, 10);
    if (c.expected) {
      EXPECT_EQ(bytes, c.expected);
      EXPECT_EQ(ErrorCount(capture), 0);
    } else {
      EXPECT_FALSE(bytes.has_value());
      EXPECT_TRUE(HasError(capture, {"Files: refused to read", c.file.string(), c.why}));
    }
  }
}

TEST_F(FilesTest, ResolveInsideAcceptsPlainNames) {
  // Two dots matter only as a whole path component, so "a..b" and "..a" are plain names. Redundant
  // parts are tidied: "./a.png" becomes "a.png" and "a//b/" becomes "a/b/".
  struct Case {
    const char* name;
    const char* expected;
  } const cases[] = {
      {"icon.png", "icon.png"}, {"icons/7.png", "icons/7.png"},
      {"./a.png", "a.png"},     {"a..b", "a..b"},
      {"..a", "..a"},           {"a//b/", "a/b/"},
  };
  Log::Capture capture;
  for (const Case& c : cases)
    EXPECT_EQ(ResolveInside(dir_.Path(), c.name), dir_.Path() / c.expected) << c.name;
  EXPECT_EQ(ErrorCount(capture), 0);
}

TEST_F(FilesTest, ResolveInsideRefusesEscapes) {
  const TempDir outside;
  // A link inside the folder that leads out of it: "link/x" holds no dots at all, so looking at
  // the text of the name would not be enough to refuse it.
  std::filesystem::create_directory_symlink(outside.Path(), dir_ / "link");
  // Also refused are names that come out as the folder itself, such as "a/..", "." and the empty
  // one, besides backslashes and a NUL within the name. The NUL case gives its length, 3, or the
  // string would end after "a".
  const std::string names[] = {
      "..",   "../x", "a/../../x", "a/..",     "icons/../../etc",      "/etc/passwd",
      "",     ".",    "./",        "a\\..\\b", std::string("a\0b", 3), "link/x",
      "link",
  };
  for (const std::string& name : names) {
    Log::Capture capture;
    EXPECT_FALSE(ResolveInside(dir_.Path(), name).has_value()) << name;
    EXPECT_TRUE(HasError(capture, {"Files: refused the name", dir_.Path().string()})) << name;
  }
  // The helpers taking a name refuse in the same way and touch nothing outside. The parent
  // folder is shared (the system's temporary folder), so compare with what was there before.
  const bool parentHadX = std::filesystem::exists(dir_.Path().parent_path() / "x");
  ASSERT_TRUE(WriteFileAtomic(outside / "secret", "s"));
  Log::Capture capture;
  EXPECT_FALSE(WriteFileAtomic(dir_.Path(), "../x", "x"));
  EXPECT_FALSE(WriteFileAtomic(dir_.Path(), "link/x", "x"));
  EXPECT_FALSE(ReadFile(dir_.Path(), "link/secret").has_value());
  EXPECT_FALSE(FileExists(dir_.Path(), "link/secret"));
  EXPECT_FALSE(DeleteFile(dir_.Path(), "link/secret"));
  // One error line for each of the five refused calls above; here even FileExists and DeleteFile
  // report, unlike for a file that is merely missing.
  EXPECT_EQ(ErrorCount(capture), 5);
  EXPECT_EQ(std::filesystem::exists(dir_.Path().parent_path() / "x"), parentHadX);
  EXPECT_FALSE(std::filesystem::exists(outside / "x"));
  EXPECT_TRUE(FileExists(outside / "secret"));
}

}  // namespace
}  // namespace sr
