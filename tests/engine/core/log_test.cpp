/*
 * Reads Log back in two ways: through a Capture that is alive while lines are written, and through
 * CopyRecent, which fills a caller's buffer from a bounded store. Echo is turned off before lines
 * are written and on again afterwards.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace sr {

TEST(Log, CaptureSeesExactLinesAndLevels) {
  Log::SetEcho(false);
  Log::Capture capture;
  Log::Info("SelfCrossPromo: Descriptor downloaded");
  Log::Error("The ad failed to be shown.");
  Log::Info("{}", 42);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "SelfCrossPromo: Descriptor downloaded"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "The ad failed to be shown."));
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "The ad failed to be shown."));
  EXPECT_EQ(capture.Count("42"), 1);
  Log::SetEcho(true);
}

TEST(Log, RecentLinesForCrashReportsAreWholeAndNewestLast) {
  Log::SetEcho(false);
  for (int i = 0; i < 2000; ++i) Log::Info("line {:04}", i);  // far past the ring
  Log::Error("the last one");
  Log::SetEcho(true);
  char recent[Log::kRecentBytes];
  const std::string text(recent, Log::CopyRecent(recent, sizeof recent));
  EXPECT_GT(text.size(), Log::kRecentBytes - 32);
  EXPECT_TRUE(text.ends_with("line 1999\nerror: the last one\n")) << text.substr(text.size() - 60);
  EXPECT_TRUE(text.starts_with("line ")) << "starts at a whole line";
  // A smaller buffer keeps the newest whole lines that fit.
  char small[40];
  // The two lines take 10 + 20 = 30 of the 40 bytes. One more 10-byte line would fill the buffer
  // exactly, and the expected text leaves it out.
  const std::string tail(small, Log::CopyRecent(small, sizeof small));
  EXPECT_EQ(tail, "line 1999\nerror: the last one\n");
}

}  // namespace sr
