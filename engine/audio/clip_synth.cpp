// Index: one-shots (click, tick, start, coin, crash), then loops (engine, siren, music).
// Loops write every sound into the loop buffer with wrap-around and keep every oscillator on a
// whole number of cycles per loop, so the end flows into the start.

#include "engine/audio/clip_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "engine/audio/synth_dsp.h"
#include "engine/core/log.h"

namespace sr {
namespace {

using synth::AttackDecay;
using synth::kTwoPi;

// The length is rounded to the nearest sample: 0.05 s at 48000 Hz gives 2400. It starts as silence
// because the loop builders add notes into it.
std::vector<float> Buffer(double seconds, int rate) {
  return std::vector<float>(size_t(std::lround(seconds * rate)), 0.0f);
}

// The fade comes after the peak is set, so it shapes the final level. One-shots pass a fade so
// they don't end on a step; loops pass 0, since a fade would leave a dip at the seam on each
// repeat.
AudioClipPtr Finish(const char* name, int rate, std::vector<float> s, float peak,
                    double fadeSeconds) {
  synth::Normalize(s, peak);
  if (fadeSeconds > 0.0) synth::FadeOut(s, rate, fadeSeconds);
  return AudioClip::FromFloat(name, rate, std::move(s));
}

// ---- One-shots -------------------------------------------------------------------------

AudioClipPtr MakeClick(int rate) {
  auto s = Buffer(0.05, rate);
  // A fixed seed in a local generator keeps this clip the same whatever was synthesised before it.
  synth::Noise noise(0xC11C);
  synth::OnePole hp(4000.0f, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / rate;
    float tip = AttackDecay(t, 0.0008, 0.006);
    float body = AttackDecay(t, 0.001, 0.012);
    s[i] = tip * float(0.55 * std::sin(kTwoPi * 2200.0 * t) + 0.25 * std::sin(kTwoPi * 3500.0 * t) +
                       0.15 * hp.HighPass(noise.Next())) +
           body * float(0.35 * std::sin(kTwoPi * 950.0 * t));
  }
  return Finish("click", rate, std::move(s), 0.6f, 0.005);
}

// A beep with a few soft harmonics.
float Beep(double hz, double t) {
  // The phase is taken straight from hz * t, which holds only for a constant pitch. A gliding tone
  // has to accumulate phase instead, as MakeCoin does.
  return float(std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2.0 * hz * t) +
               0.12 * std::sin(kTwoPi * 3.0 * hz * t));
}

AudioClipPtr MakeTick(int rate) {
  auto s = Buffer(0.16, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / rate;
    s[i] = AttackDecay(t, 0.004, 0.07) * Beep(880.0, t);
  }
  return Finish("tick", rate, std::move(s), 0.55f, 0.02);
}

AudioClipPtr MakeStart(int rate) {
  auto s = Buffer(0.7, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / rate;
    // Held, then let go at 0.45 s.
    double hold =
        t < 0.45 ? std::exp(-t / 1.2) : std::exp(-0.45 / 1.2) * std::exp(-(t - 0.45) / 0.08);
    // A 5 ms linear ramp, 240 samples at 48000 Hz, avoids a click at the start. The two halves of
    // `hold` meet at exp(-0.375), about 0.69, so the release starts without a jump; about 0.03 is
    // left at 0.7 s for the closing fade.
    double attack = std::min(t / 0.005, 1.0);
    s[i] = float(attack * hold) *
           (Beep(1760.0, t) * 0.8f + 0.5f * float(std::sin(kTwoPi * 880.0 * t)));
  }
  return Finish("start", rate, std::move(s), 0.6f, 0.03);
}

AudioClipPtr MakeCoin(int rate) {
  auto s = Buffer(0.5, rate);
  constexpr double kSwitch = 0.075;  // B5 until here, then E6
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / rate;
    double hz = t < kSwitch ? synth::NoteHz(83) : synth::NoteHz(88);
    // Summing cycles sample by sample keeps the wave continuous when hz changes at 0.075 s (sample
    // 3600 at 48000 Hz). Using sin(hz * t) would make the phase jump there.
    phase += hz / rate;
    double p = kTwoPi * phase;
    // Odd harmonics: the bright square-ish tone of a pickup.
    double wave =
        std::sin(p) + 0.33 * std::sin(3 * p) + 0.2 * std::sin(5 * p) + 0.14 * std::sin(7 * p);
    // Both branches give 0.8 at the switch, so the level has no step. The second note then rises
    // towards 1.0 over 2 ms while its decay is already running.
    double env = t < kSwitch ? 0.8 * std::min(t / 0.002, 1.0)
                             : (0.8 + 0.2 * std::min((t - kSwitch) / 0.002, 1.0)) *
                                   std::exp(-(t - kSwitch) / 0.13);
    s[i] = float(env * wave);
  }
  return Finish("coin", rate, std::move(s), 0.5f, 0.02);
}

AudioClipPtr MakeCrash(int rate) {
  auto s = Buffer(1.5, rate);
  synth::Noise noise(0xC0A5);
  // Debris has its own generator, so its grit is not a copy of the burst noise and drawing from
  // one doesn't shift the other.
  synth::Noise debrisNoise(0xDEB5);
  synth::OnePole burst;
  synth::OnePole debrisHp(2500.0f, rate);
  constexpr std::array<double, 5> kMetalHz{523.0, 1187.0, 1831.0, 2653.0, 3971.0};
  constexpr std::array<double, 5> kMetalAmp{0.18, 0.14, 0.1, 0.08, 0.06};
  constexpr std::array<double, 5> kMetalDecay{0.3, 0.22, 0.18, 0.12, 0.1};
  constexpr std::array<double, 3> kDebrisAt{0.11, 0.27, 0.46};
  constexpr std::array<double, 3> kDebrisAmp{0.5, 0.35, 0.2};
  double thumpPhase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / rate;
    // The thump glides from 100 Hz down towards 40 Hz, passing about 62 Hz at 0.08 s. The pitch
    // changes on each sample, hence the accumulated phase.
    thumpPhase += (40.0 + 60.0 * std::exp(-t / 0.08)) / rate;
    double thump = 0.9 * std::sin(kTwoPi * thumpPhase) * AttackDecay(t, 0.002, 0.18);
    // The burst darkens as it dies away.
    burst.SetCutoff(float(700.0 + 6000.0 * std::exp(-t / 0.15)), rate);
    // The cutoff has to be set before this sample is filtered. It falls from 6700 Hz at the start
    // to about 2900 Hz at 0.15 s and settles near 700 Hz.
    double crunch = burst.LowPass(noise.Next()) * AttackDecay(t, 0.002, 0.3) * 1.6;
    double debris = 0.0;
    // The filter carries state, so it runs once per sample, outside the loop below; the three
    // debris hits share its output and differ only in time and level.
    float grit = debrisHp.HighPass(debrisNoise.Next());
    // The time passed for a hit is negative until that hit is due, so this relies on AttackDecay
    // giving 0 for negative times.
    for (size_t k = 0; k < kDebrisAt.size(); ++k)
      debris += kDebrisAmp[k] * grit * AttackDecay(t - kDebrisAt[k], 0.001, 0.05);
    double metal = 0.0;
    // The partials are not multiples of one another, which sounds like struck metal rather than a
    // note. The offset of k radians keeps them from all starting in step.
    for (size_t k = 0; k < kMetalHz.size(); ++k)
      metal += kMetalAmp[k] * std::sin(kTwoPi * kMetalHz[k] * t + double(k)) *
               AttackDecay(t, 0.001, kMetalDecay[k]);
    // tanh bends the sum smoothly into -1..1 where layers pile up, instead of leaving a few tall
    // peaks to set the level of the whole clip.
    s[i] = float(std::tanh(1.5 * (thump + crunch + debris + metal)));
  }
  return Finish("crash", rate, std::move(s), 0.85f, 0.08);
}

// ---- Loops -----------------------------------------------------------------------------

AudioClipPtr MakeEngine(int rate) {
  auto s = Buffer(1.0, rate);  // a whole second: every multiple of kEngineHz fits exactly
  const auto n = int64_t(s.size());
  const double f0 = ClipSynth::kEngineHz;
  synth::Noise phases(0xE461);
  // Body: many harmonics, so a pitch change reads as engine speed rather than a tone.
  std::array<double, 24> amp{};
  std::array<double, 24> phase{};
  for (size_t k = 0; k < amp.size(); ++k) {
    double h = double(k + 1);
    // Harmonics weaken as h^-0.85, with the second lifted by a quarter: 2^-0.85 is about 0.55,
    // raised to about 0.69.
    amp[k] = std::pow(h, -0.85) * (k == 1 ? 1.25 : 1.0);
    // Maps noise in -1..1 to a phase in 0..2 pi. Scattered phases stop the 24 sines from peaking
    // together once per cycle.
    phase[k] = kTwoPi * (0.5 + 0.5 * phases.Next());
  }
  for (int64_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double body = 0.0;
    for (size_t k = 0; k < amp.size(); ++k)
      body += amp[k] * std::sin(kTwoPi * f0 * double(k + 1) * t + phase[k]);
    s[size_t(i)] = float(0.18 * body);
  }
  // Firing pulses: a short damped ring per firing, cylinders a little uneven.
  constexpr std::array<double, 4> kCylinder{1.0, 0.85, 0.95, 0.8};
  // One firing per cycle of f0 over the one-second loop. This needs kEngineHz to be a whole
  // number: a fraction would be dropped here and would leave the body with a part cycle at the
  // seam.
  const auto pulses = int64_t(f0);
  const auto ringLength = int64_t(0.02 * rate);
  for (int64_t p = 0; p < pulses; ++p) {
    // Multiplying before dividing places each pulse from the loop start, so rounding never adds up
    // to a drift.
    int64_t start = p * n / pulses;
    // The four-cylinder pattern runs on unbroken across the seam only when `pulses` is a multiple
    // of 4.
    double gain = kCylinder[size_t(p % 4)];
    for (int64_t j = 0; j < ringLength; ++j) {
      double tau = double(j) / rate;
      // A 380 Hz ring plus a one-sided bump that ramps in over 0.5 ms. The bump never goes
      // negative, so it adds an offset that RemoveDc takes out below.
      double ring = std::sin(kTwoPi * 380.0 * tau) * std::exp(-tau / 0.0035) +
                    0.5 * std::exp(-tau / 0.006) * std::min(tau / 0.0005, 1.0);
      // The ring of a late pulse can run past the end; wrapping puts its tail at the start, where
      // the next pass will play it.
      synth::AddWrapped(s, start + j, float(0.5 * gain * ring));
    }
  }
  // Breath: filtered noise that swells with each firing.
  std::vector<float> hiss(s.size());
  synth::Noise noise(0x4155);
  for (float& h : hiss) h = noise.Next();
  // Raw noise has no audible seam, but a filter starting from rest at sample 0 would create one,
  // so the loop version of the filter is used.
  synth::LowPassLoop(hiss, 900.0f, rate);
  for (int64_t i = 0; i < n; ++i) {
    // The swell moves between 0.4 and 1.0 and peaks at whole cycles of f0, which is where the
    // firing pulses start.
    double swell = 0.4 + 0.6 * (0.5 + 0.5 * std::cos(kTwoPi * f0 * double(i) / rate));
    s[size_t(i)] += float(0.6 * swell * hiss[size_t(i)]);
  }
  // Centre the wave before Finish, so the peak is measured on the wave that will be kept.
  synth::RemoveDc(s);
  return Finish("engine", rate, std::move(s), 0.7f, 0.0);
}

// Rise over the first `riseShare` of a sweep, fall over the rest; 0 at both ends, 1 at the top,
// flat at the turns.
double SweepShape(double x, double riseShare) {
  // Each branch is half a cosine turn. With riseShare 0.4, x = 0.2 gives 0.5 on the way up, x =
  // 0.4 gives 1, and x = 0.7 gives 0.5 on the way down.
  if (x < riseShare) return 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * x / riseShare);
  return 0.5 + 0.5 * std::cos(kTwoPi * 0.5 * (x - riseShare) / (1.0 - riseShare));
}

AudioClipPtr MakeSiren(SirenKind kind, int rate) {
  bool wail = kind == SirenKind::Wail;
  const double period = wail ? 4.0 : 0.33;
  const int sweeps = wail ? 1 : 4;
  const double low = wail ? 620.0 : 700.0;
  const double high = wail ? 1480.0 : 1650.0;
  const double rise = wail ? 0.4 : 0.3;
  auto s = Buffer(period * sweeps, rate);
  const auto n = int64_t(s.size());
  // Two passes are needed: the pitch correction depends on the total number of cycles, known only
  // once the whole sweep has been summed.
  std::vector<double> hz(s.size());
  double cycles = 0.0;
  for (int64_t i = 0; i < n; ++i) {
    // Measured against the rounded length n rather than seconds, so the sweeps fill the buffer
    // exactly. A yelp at 48000 Hz has 63360 samples, and x returns to 0 every 15840.
    double x = std::fmod(double(i) * sweeps / double(n), 1.0);
    hz[size_t(i)] = low + (high - low) * SweepShape(x, rise);
    // A wail averages 1050 Hz over 4 s, about 4200 cycles. Rounding shifts the total by at most
    // half a cycle, so the nudge stays within 0.125 Hz for the wail and about 0.38 Hz for the
    // yelp.
    cycles += hz[size_t(i)] / rate;
  }
  // Nudge the pitch so the loop holds a whole number of cycles: the phase meets itself.
  double nudge = (std::round(cycles) - cycles) * rate / double(n);
  double phase = 0.0;
  for (int64_t i = 0; i < n; ++i) {
    double p = kTwoPi * phase;
    s[size_t(i)] = float(std::sin(p) + 0.25 * std::sin(2 * p) + 0.18 * std::sin(3 * p));
    phase += (hz[size_t(i)] + nudge) / rate;
    // Dropping whole cycles keeps the phase small and precise. It leaves the 2nd and 3rd harmonics
    // unchanged because they are whole multiples of p.
    phase -= std::floor(phase);
  }
  return Finish(wail ? "siren_wail" : "siren_yelp", rate, std::move(s), 0.6f, 0.0);
}

// Music: C, G, A minor, F; one bar each at 120 beats a minute.
struct Bar {
  std::array<int, 3> chord;  // MIDI notes of the pad
  int root;                  // MIDI note of the bass
};
constexpr std::array<Bar, 4> kBars{{
    {{60, 64, 67}, 48},
    {{55, 59, 62}, 43},
    {{57, 60, 64}, 45},
    {{53, 57, 60}, 41},
}};
// The other lengths follow from this: an eighth is 0.25 s, a bar 2 s, and the four bars make an 8
// s loop.
constexpr double kBeat = 0.5;
constexpr double kEighth = kBeat / 2;
constexpr double kBarLength = 4 * kBeat;

// Adds `length` seconds of `voice(tau)` starting at `start` seconds, wrapping round the loop.
template <class Voice>
void AddNote(std::vector<float>& loop, int rate, double start, double length, Voice&& voice) {
  auto first = int64_t(std::lround(start * rate));
  auto count = int64_t(length * rate);
  // The voice is called once per sample with tau rising from 0. The drum voices depend on that
  // order, as they carry phase and filter state between calls.
  for (int64_t j = 0; j < count; ++j) synth::AddWrapped(loop, first + j, voice(double(j) / rate));
}

void AddPad(std::vector<float>& mix, int rate) {
  // The pad gets its own buffer so that the low-pass below softens only the pad, not what is
  // already in the mix.
  std::vector<float> pad(mix.size(), 0.0f);
  for (size_t b = 0; b < kBars.size(); ++b) {
    for (int note : kBars[b].chord) {
      double hz = synth::NoteHz(note);
      // Each chord holds for 1.95 s and rings 0.4 s more, overlapping the next bar by 0.35 s. The
      // last bar's tail wraps into the first.
      constexpr double kHold = kBarLength - 0.05;
      AddNote(pad, rate, double(b) * kBarLength, kHold + 0.4, [&](double tau) {
        double env = std::min(tau / 0.15, 1.0) *
                     (tau < kHold ? 1.0 : std::exp(-(tau - kHold) / 0.1)) *
                     synth::Gate(tau, kHold + 0.4, 0.01);
        // Two slightly detuned voices for a chorus-like width.
        double wave = synth::Triangle(hz * 1.0023 * tau) + synth::Triangle(hz * 0.9977 * tau);
        return float(0.07 * env * wave);
      });
    }
  }
  synth::LowPassLoop(pad, 2500.0f, rate);
  for (size_t i = 0; i < mix.size(); ++i) mix[i] += pad[i];
}

void AddBass(std::vector<float>& mix, int rate) {
  struct Hit {
    // Start of the note, counted in eighths from the beginning of the bar.
    int eighth;
    int interval;  // semitones above the root
    double eighths;
  };
  // For example, {6, 7, 1} in the C bar plays note 48 + 7 = 55 at 1.5 s, for one eighth.
  constexpr std::array<Hit, 5> kPattern{{{0, 0, 1.5}, {3, 0, 1}, {4, 0, 1}, {6, 7, 1}, {7, 12, 1}}};
  for (size_t b = 0; b < kBars.size(); ++b) {
    for (const Hit& hit : kPattern) {
      double hz = synth::NoteHz(kBars[b].root + hit.interval);
      // Ending 10 ms early leaves a gap, so the same note on eighths 3 and 4 is heard as two hits.
      double length = hit.eighths * kEighth - 0.01;
      double start = double(b) * kBarLength + hit.eighth * kEighth;
      AddNote(mix, rate, start, length, [&](double tau) {
        double env = (0.6 + 0.4 * std::exp(-tau / 0.08)) * synth::Gate(tau, length, 0.006);
        double p = kTwoPi * hz * tau;
        return float(0.32 * env * (std::sin(p) + 0.3 * std::sin(2 * p) + 0.15 * std::sin(3 * p)));
      });
    }
  }
}

void AddArpeggio(std::vector<float>& mix, int rate) {
  // Indices into `tones`, so they must stay within 0..3.
  constexpr std::array<int, 8> kSteps{0, 1, 2, 3, 2, 1, 2, 1};
  for (size_t b = 0; b < kBars.size(); ++b) {
    const auto& chord = kBars[b].chord;
    // The chord an octave up, topped by its first note two octaves up. The C bar gives 72, 76, 79,
    // 84 and is played 72 76 79 84 79 76 79 76.
    std::array<int, 4> tones{chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[0] + 24};
    for (size_t e = 0; e < kSteps.size(); ++e) {
      double hz = synth::NoteHz(tones[size_t(kSteps[e])]);
      // Shorter than the 0.25 s eighth, so consecutive notes don't overlap.
      constexpr double kLength = 0.22;
      AddNote(mix, rate, double(b) * kBarLength + double(e) * kEighth, kLength, [&](double tau) {
        double env = AttackDecay(tau, 0.004, 0.15) * synth::Gate(tau, kLength, 0.005);
        // A soft square: round-shouldered, never harsh.
        double wave = std::tanh(2.0 * std::sin(kTwoPi * hz * tau)) / std::tanh(2.0);
        // Dividing by tanh(2), about 0.96, brought the wave's peak back to 1, so 0.09 is its real
        // gain.
        return float(0.09 * env * wave);
      });
    }
  }
}

void AddDrums(std::vector<float>& mix, int rate) {
  // Snares and hats draw from this one generator in turn, so each hit differs. Reordering the
  // calls below changes the noise in the later hits.
  synth::Noise noise(0xD2D2);
  auto kick = [&](double start) {
    double phase = 0.0;
    AddNote(mix, rate, start, 0.4, [&](double tau) {
      // Drops from 135 Hz towards 45 Hz, with about 78 Hz left at 0.03 s. `phase` is local to the
      // kick call, so each kick starts from the same point.
      phase += (45.0 + 90.0 * std::exp(-tau / 0.03)) / rate;
      double env = AttackDecay(tau, 0.001, 0.15) * synth::Gate(tau, 0.4, 0.01);
      return float(0.55 * env * std::sin(kTwoPi * phase));
    });
  };
  auto snare = [&](double start) {
    // A fresh filter per hit, so nothing carries over from the previous snare.
    synth::OnePole hp(1500.0f, rate);
    AddNote(mix, rate, start, 0.3, [&](double tau) {
      double gate = synth::Gate(tau, 0.3, 0.01);
      double rattle = 0.22 * hp.HighPass(noise.Next()) * AttackDecay(tau, 0.001, 0.09);
      double tone = 0.18 * std::sin(kTwoPi * 185.0 * tau) * AttackDecay(tau, 0.001, 0.05);
      return float(gate * (rattle + tone));
    });
  };
  auto hat = [&](double start, double level) {
    // Two high-passes in series cut the lower noise more steeply than one would.
    synth::OnePole hp1(7000.0f, rate);
    synth::OnePole hp2(7000.0f, rate);
    AddNote(mix, rate, start, 0.08, [&](double tau) {
      double env = AttackDecay(tau, 0.0005, 0.02) * synth::Gate(tau, 0.08, 0.005);
      return float(level * env * hp2.HighPass(hp1.HighPass(noise.Next())));
    });
  };
  for (size_t b = 0; b < kBars.size(); ++b) {
    double bar = double(b) * kBarLength;
    kick(bar);
    kick(bar + 2 * kBeat);
    // In the last bar this lands at 6 + 1 + 0.75 = 7.75 s and lasts 0.4 s, so its final 0.15 s
    // wraps into the start of the loop.
    if (b == kBars.size() - 1) kick(bar + 2 * kBeat + 3 * kEighth);  // a push into the loop
    snare(bar + kBeat);
    snare(bar + 3 * kBeat);
    // The off-beat eighths are the louder ones, 0.1 against 0.07.
    for (int e = 0; e < 8; ++e) hat(bar + e * kEighth, e % 2 ? 0.1 : 0.07);
  }
}

AudioClipPtr MakeMusic(int rate) {
  auto s = Buffer(kBars.size() * kBarLength, rate);
  AddPad(s, rate);
  AddBass(s, rate);
  AddArpeggio(s, rate);
  AddDrums(s, rate);
  // tanh works on each sample alone, so it tames the summed peaks without disturbing the seam. It
  // can shift the average of an uneven wave, which is why RemoveDc follows it.
  for (float& x : s) x = float(std::tanh(1.1 * x));
  synth::RemoveDc(s);
  return Finish("music", rate, std::move(s), 0.75f, 0.0);
}

struct Maker {
  std::string_view name;
  // A plain function pointer, so the table can be constexpr; the siren lambdas capture nothing and
  // therefore convert to it.
  AudioClipPtr (*make)(int rate);
};
constexpr std::array<Maker, 9> kMakers{{
    {"click", MakeClick},
    {"tick", MakeTick},
    {"start", MakeStart},
    {"coin", MakeCoin},
    {"crash", MakeCrash},
    {"engine", MakeEngine},
    {"siren_wail", [](int rate) { return MakeSiren(SirenKind::Wail, rate); }},
    {"siren_yelp", [](int rate) { return MakeSiren(SirenKind::Yelp, rate); }},
    {"music", MakeMusic},
}};
// Built from kMakers at compile time, so the public list of names can't drift from the table.
constexpr auto kNames = [] {
  std::array<std::string_view, kMakers.size()> names{};
  for (size_t i = 0; i < kMakers.size(); ++i) names[i] = kMakers[i].name;
  return names;
}();

// Clips are immutable and the same on every run, so one copy per clip and rate serves the
// whole process: scene builds used to spend most of their time synthesising the same crash and
// coin sounds for every vehicle and level.
AudioClipPtr Shared(size_t maker, int rate) {
  struct Made {
    size_t maker;
    int rate;
    AudioClipPtr clip;
  };
  static std::mutex mutex;
  static std::vector<Made> made;
  // The lock is held during synthesis, so a second thread asking for the same clip waits and gets
  // the finished copy. Requests for other clips wait too. A maker must not call Shared or Get, as
  // this mutex is not recursive.
  std::lock_guard lock(mutex);
  for (const Made& m : made)
    if (m.maker == maker && m.rate == rate) return m.clip;
  AudioClipPtr clip = kMakers[maker].make(rate);
  // Entries are never removed, so a clip made here stays in memory until the process ends.
  made.push_back({maker, rate, clip});
  return clip;
}

size_t MakerIndex(std::string_view name) {
  for (size_t i = 0; i < kMakers.size(); ++i)
    if (kMakers[i].name == name) return i;
  // The table size means "not found"; callers must check for it before indexing kMakers.
  return kMakers.size();
}

}  // namespace

// Clamping keeps the rate above zero for the divisions in the makers. It also happens before the
// rate becomes a cache key, so requests for 4000 and 8000 Hz share one clip.
ClipSynth::ClipSynth(int sampleRate) : sampleRate_(std::clamp(sampleRate, 8000, 192000)) {}

std::span<const std::string_view> ClipSynth::Names() {
  // The span refers to a constant with static storage, so it stays valid for the whole run.
  return kNames;
}

// Returns the shared copy, synthesising it on first use at this rate. An unknown name logs an
// error and gives null.
AudioClipPtr ClipSynth::Get(std::string_view name) const {
  const size_t maker = MakerIndex(name);
  if (maker < kMakers.size()) return Shared(maker, sampleRate_);
  Log::Error("ClipSynth: no clip named \"{}\"", name);
  return nullptr;
}

// Goes round the cache: each call does the full synthesis and returns a separate clip, which
// Shared does not keep.
AudioClipPtr ClipSynth::Synthesize(std::string_view name) const {
  const size_t maker = MakerIndex(name);
  if (maker < kMakers.size()) return kMakers[maker].make(sampleRate_);
  Log::Error("ClipSynth: no clip named \"{}\"", name);
  return nullptr;
}

// This and the shortcuts below look clips up by text, so renaming an entry in kMakers without
// changing them compiles but returns null at run time.
AudioClipPtr ClipSynth::Click() const {
  return Get("click");
}
AudioClipPtr ClipSynth::Tick() const {
  return Get("tick");
}
AudioClipPtr ClipSynth::Start() const {
  return Get("start");
}
AudioClipPtr ClipSynth::Coin() const {
  return Get("coin");
}
AudioClipPtr ClipSynth::Crash() const {
  return Get("crash");
}
AudioClipPtr ClipSynth::EngineLoop() const {
  return Get("engine");
}
AudioClipPtr ClipSynth::Siren(SirenKind kind) const {
  // Any kind other than Wail gets the yelp.
  return Get(kind == SirenKind::Wail ? "siren_wail" : "siren_yelp");
}
AudioClipPtr ClipSynth::MusicLoop() const {
  return Get("music");
}

}  // namespace sr
