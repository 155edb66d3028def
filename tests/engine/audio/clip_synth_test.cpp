#include "engine/audio/clip_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace sr {
namespace {

float Peak(std::span<const float> s) {
  float peak = 0.0f;
  for (float x : s) peak = std::max(peak, std::abs(x));
  return peak;
}

double Rms(std::span<const float> s) {
  double sum = 0.0;
  for (float x : s) sum += double(x) * x;
  return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

// Magnitude of one frequency in a clip (Goertzel), normalised by length.
double Magnitude(std::span<const float> s, int rate, double hz) {
  double w = 2.0 * 3.141592653589793 * hz / rate;
  double k = 2.0 * std::cos(w);
  double a = 0.0;
  double b = 0.0;
  for (float x : s) {
    double c = x + k * a - b;
    b = a;
    a = c;
  }
  return std::sqrt(a * a + b * b - k * a * b) / double(s.size());
}

// How rough a loop's seam is: the bend (second difference) across the seam over the largest
// bend anywhere in the clip. A seamless loop is no rougher at its seam than elsewhere (1 or
// below); a step or a phase jump at the seam is the roughest point by far.
float SeamRoughness(std::span<const float> s) {
  size_t n = s.size();
  auto bend = [&](size_t i) { return std::abs(s[(i + 1) % n] - 2 * s[i] + s[(i + n - 1) % n]); };
  float roughest = 0.0f;
  for (size_t i = 1; i + 1 < n; ++i) roughest = std::max(roughest, bend(i));
  return std::max(bend(0), bend(n - 1)) / roughest;
}

class ClipSynthTest : public ::testing::Test {
 protected:
  ClipSynth synth{44100};
};

TEST_F(ClipSynthTest, EveryNamedClipIsAudibleBoundedAndRepeatable) {
  ClipSynth again{44100};
  for (std::string_view name : ClipSynth::Names()) {
    SCOPED_TRACE(std::string(name));
    AudioClipPtr clip = synth.Get(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), name);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_GT(clip->Length(), 0.04f);
    float peak = Peak(clip->Samples());
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(Rms(clip->Samples()), 0.01);
    // Made once, then shared; and the same samples when synthesised afresh.
    EXPECT_EQ(synth.Get(name), clip);
    EXPECT_EQ(again.Get(name), clip);
    AudioClipPtr other = again.Synthesize(name);
    ASSERT_TRUE(other);
    EXPECT_NE(other, clip);
    EXPECT_TRUE(std::ranges::equal(other->Samples(), clip->Samples()));
  }
}

TEST_F(ClipSynthTest, OneShotsLastTheirLengthAndStartAndEndInSilence) {
  struct Case {
    const char* name;
    float seconds;
  };
  for (Case c : {Case{"click", 0.05f}, Case{"tick", 0.16f}, Case{"start", 0.7f}, Case{"coin", 0.5f},
                 Case{"crash", 1.5f}}) {
    SCOPED_TRACE(c.name);
    AudioClipPtr clip = synth.Get(c.name);
    ASSERT_TRUE(clip);
    std::span<const float> s = clip->Samples();
    EXPECT_NEAR(clip->Length(), c.seconds, 0.001f);
    // A jump from or to silence is heard as a click.
    EXPECT_LT(std::abs(s.front()), 1e-3f);
    EXPECT_LT(std::abs(s.back()), 1e-3f);
    EXPECT_LT(Peak(s.first(22)), 0.3f);  // the first half millisecond still rises
    EXPECT_LT(Peak(s.last(22)), 0.05f);  // the last half millisecond has faded
  }
}

TEST_F(ClipSynthTest, LoopsJoinTheirEndToTheirStartWithoutAStep) {
  for (const char* name : {"engine", "siren_wail", "siren_yelp", "music"}) {
    SCOPED_TRACE(name);
    AudioClipPtr clip = synth.Get(name);
    ASSERT_TRUE(clip);
    EXPECT_LE(SeamRoughness(clip->Samples()), 1.0f);
  }
  // The measure catches a loop that does not close: the wail cut off short.
  std::span<const float> wail = synth.Get("siren_wail")->Samples();
  EXPECT_GT(SeamRoughness(wail.first(wail.size() * 9 / 10 + 7)), 3.0f);
}

TEST_F(ClipSynthTest, EngineLoopIsRichInHarmonicsOfItsFiringRate) {
  AudioClipPtr engine = synth.EngineLoop();
  std::span<const float> s = engine->Samples();
  double strongest = 0.0;
  std::vector<double> harmonics;
  for (int k = 1; k <= 12; ++k) {
    harmonics.push_back(Magnitude(s, 44100, k * ClipSynth::kEngineHz));
    strongest = std::max(strongest, harmonics.back());
  }
  int present = 0;
  for (double m : harmonics) present += m > 0.05 * strongest;
  EXPECT_GE(present, 10);
  // Between the harmonics there is only the noise floor: the sound has one clear pitch.
  EXPECT_LT(Magnitude(s, 44100, 2.5 * ClipSynth::kEngineHz), 0.1 * strongest);
}

TEST_F(ClipSynthTest, SirenSweepsBetweenItsLowAndHighPitch) {
  for (SirenKind kind : {SirenKind::Wail, SirenKind::Yelp}) {
    AudioClipPtr siren = synth.Siren(kind);
    std::span<const float> s = siren->Samples();
    // Count zero crossings in the first and the middle tenth of the first sweep: low, then high.
    size_t sweep = kind == SirenKind::Wail ? s.size() : s.size() / 4;
    auto rate = [&](size_t from, size_t count) {
      int crossings = 0;
      for (size_t i = from + 1; i < from + count; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
      return 0.5 * crossings * 44100.0 / double(count);
    };
    double start = rate(0, sweep / 20);
    double top =
        rate(size_t(sweep * (kind == SirenKind::Wail ? 0.4 : 0.3)) - sweep / 40, sweep / 20);
    EXPECT_LT(start, 800.0);
    EXPECT_GT(top, 1300.0);
  }
}

TEST_F(ClipSynthTest, UnknownNameGivesAnErrorAndNull) {
  Log::Capture capture;
  EXPECT_EQ(synth.Get("trumpet"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "ClipSynth: no clip named \"trumpet\""));
}

}  // namespace
}  // namespace sr
