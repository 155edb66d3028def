// Crash reports left by earlier runs: found newest first, read back with readable names,
// pruned to the last few and deleted on request.

#include "platform/crash_reports.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/storage/files.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

// Covers the life of a report from listing through pruning to deletion. The order of calls
// matters, since each step works on what the step before left on disk.
TEST(CrashReports, NewestFirstPrunedToTheLastFewAndDeletedOnRequest) {
  test::TempDir dir;
  // The stamps are written out of order, so newest first cannot come from the order of creation.
  // Each file holds its own stamp as text, which lets ReadNewest() show which file it picked.
  for (long long stamp : {1700000000LL, 1700000300LL, 1700000100LL, 1700000500LL, 1700000200LL,
                          1700000400LL, 1700000600LL})
    ASSERT_TRUE(
        WriteFileAtomic(dir / fmt::format("crash-{}.txt", stamp), fmt::format("{}", stamp)));
  // Files that only look like reports are left alone.
  for (const char* other : {"crash-.txt", "crash-12a.txt", "crash-5.log", "saved.db"})
    ASSERT_TRUE(WriteFileAtomic(dir / other, "x"));

  const CrashReports reports(dir.Path());
  std::vector<std::filesystem::path> pending = reports.Pending();
  ASSERT_EQ(pending.size(), 7u);
  EXPECT_EQ(pending.front().filename(), "crash-1700000600.txt");
  EXPECT_EQ(pending.back().filename(), "crash-1700000000.txt");
  EXPECT_EQ(reports.ReadNewest(), "1700000600");

  reports.Prune();
  pending = reports.Pending();
  ASSERT_EQ(pending.size(), size_t(CrashReports::kKept));
  // Of the seven reports, those ending in 000 and 100 are gone and 200 is now the oldest, so five
  // are kept.
  EXPECT_EQ(pending.back().filename(), "crash-1700000200.txt");

  EXPECT_TRUE(reports.DeleteAll());
  EXPECT_TRUE(reports.Pending().empty());
  // No report at all reads as nullopt, which a caller can tell apart from a report with empty
  // text.
  EXPECT_EQ(reports.ReadNewest(), std::nullopt);
  EXPECT_TRUE(FileExists(dir / "crash-12a.txt"));
  EXPECT_TRUE(FileExists(dir / "saved.db"));
}

TEST(CrashReports, BacktraceNamesAreMadeReadable) {
  // Each pair is a line and its expected form. The last four stay as they are: no symbol name, a
  // plain C name, a mangled name that does not decode, and a name with no end.
  const std::pair<const char*, const char*> lines[] = {
      {"./skyramp(_ZN2sr8MainMenu6UpdateEv+0x2c)[0x55]",
       "./skyramp(sr::MainMenu::Update()+0x2c)[0x55]"},
      {"./skyramp(_ZNK2sr7KvStore6GetIntESt17basic_string_viewIcSt11char_traitsIcEEi+0x79)[0x1]",
       "./skyramp(sr::KvStore::GetInt(std::basic_string_view<char, std::char_traits<char> >, int) "
       "const+0x79)[0x1]"},
      {"./skyramp(+0x15f752)[0x5622e010e752]", "./skyramp(+0x15f752)[0x5622e010e752]"},
      {"libc.so.6(__libc_start_main+0x85)[0x7f]", "libc.so.6(__libc_start_main+0x85)[0x7f]"},
      {"./skyramp(_Zbroken+0x1)[0x2]", "./skyramp(_Zbroken+0x1)[0x2]"},
      {"what: (_Z with no end", "what: (_Z with no end"},
  };
  for (auto [in, out] : lines) EXPECT_EQ(CrashReports::Demangled(in), out) << in;
  // In a text of several lines the name is replaced in place, and the line breaks stay, the final
  // one included.
  EXPECT_EQ(CrashReports::Demangled("a\n./x(_ZN2sr8MainMenu6UpdateEv+0x2c)[0x5]\nb\n"),
            "a\n./x(sr::MainMenu::Update()+0x2c)[0x5]\nb\n");
}

}  // namespace
}  // namespace sr
