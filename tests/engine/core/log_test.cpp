/*
 * Checks that lines logged while a capture is alive can be found by level and text, with format
 * arguments already filled in.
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
  // The same text under another level must not match.
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "The ad failed to be shown."));
  EXPECT_EQ(capture.Count("42"), 1);
  Log::SetEcho(true);
}

}  // namespace sr
