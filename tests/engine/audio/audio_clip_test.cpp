/*
 * Checks that AudioClip turns 16-bit and float input into samples within -1..1, and that unusable
 * input still yields a clip that can be queried.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace sr {
namespace {

TEST(AudioClip, ConvertsPcm16AndReportsItsLength) {
  // Full scale is 32768: 16384 gives 0.5 and -32768 gives exactly -1, while 32767 gives about
  // 0.99997, hence the tolerance below.
  const std::array<int16_t, 4> pcm{0, 16384, -32768, 32767};
  AudioClipPtr clip = AudioClip::FromPcm16("pcm", 8000, pcm);
  ASSERT_EQ(clip->SampleCount(), 4);
  EXPECT_FLOAT_EQ(clip->Samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(clip->Samples()[2], -1.0f);
  EXPECT_NEAR(clip->Samples()[3], 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(clip->Length(), 4.0f / 8000.0f);
  EXPECT_EQ(clip->Name(), "pcm");
}

TEST(AudioClip, BadDataGivesAnErrorAndASafeClip) {
  Log::Capture capture;
  AudioClipPtr badRate = AudioClip::FromFloat("broken", 0, std::vector<float>(100, 0.1f));
  EXPECT_TRUE(badRate->Empty());
  // The rate stays positive even though 0 was passed in, and the 100 samples are dropped.
  EXPECT_GT(badRate->SampleRate(), 0);
  EXPECT_TRUE(capture.Contains(
      LogLevel::Error,
      "Audio clip 'broken': sample rate 0 Hz is out of range 1..384000; the clip is empty"));

  // Samples out of range or not numbers would upset the mixer; they are clamped or zeroed.
  AudioClipPtr wild = AudioClip::FromFloat(
      "wild", 48000, {3.0f, -7.0f, std::numeric_limits<float>::quiet_NaN(), 0.25f});
  EXPECT_EQ(wild->Samples()[0], 1.0f);
  EXPECT_EQ(wild->Samples()[1], -1.0f);
  // NaN needs its own case, since comparisons with it are false and a plain clamp would let it
  // through.
  EXPECT_EQ(wild->Samples()[2], 0.0f);
  EXPECT_EQ(wild->Samples()[3], 0.25f);
}

}  // namespace
}  // namespace sr
