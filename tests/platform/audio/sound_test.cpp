// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker on the sample clock: where units fall, the player driven by the renderer, and
// the band-limited square wave.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/sample_clock.h"
#include "platform/audio/speaker_renderer.h"
#include "platform/audio/square_synth.h"

namespace zorbley::audio {
namespace {

constexpr std::uint64_t kNumerator = 48000 * 2048;
constexpr std::uint64_t kDenominator = 1193182;

std::uint64_t unitStart(std::uint64_t unit) { return unit * kNumerator / kDenominator; }

TEST(UnitClock, EveryUnitStartsAtItsExactSample) {
  UnitClock clock;
  for (std::uint64_t k = 0; k < 2'000'000; ++k) {
    ASSERT_EQ(clock.unit(), k);
    ASSERT_EQ(clock.start(), unitStart(k)) << "unit " << k;
    ASSERT_TRUE(clock.length() == 82 || clock.length() == 83);
    ASSERT_EQ(clock.start() + clock.length(), unitStart(k + 1));
    clock.advance();
  }
}

TEST(UnitClock, NoDriftOverSeventeenMinutes) {
  // 596591 units are exactly 1024 seconds: 49152000 samples, not one more or less.
  UnitClock clock;
  for (int k = 0; k < 596591; ++k) clock.advance();
  EXPECT_EQ(clock.start(), 49152000u);
}

// Renders from a player and records each change of tone with its sample.
struct Recorded {
  ToneChange change;
  std::uint64_t sample;
};

class RendererTest : public ::testing::Test {
 protected:
  SoundQueue queue;
  std::vector<Recorded> changes;
  SpeakerRenderer renderer{[this](const ToneChange& change, std::uint64_t sample) {
    changes.push_back({change, sample});
  }};

  void SetUp() override { renderer.attach(&queue); }

  std::vector<float> render(std::size_t count, std::size_t chunk) {
    std::vector<float> out(count);
    for (std::size_t done = 0; done < count; done += chunk) {
      renderer.render(out.data() + done, std::min(chunk, count - done));
    }
    return out;
  }
};

TEST_F(RendererTest, NotesChangeOnTheirUnitsSampleWithNoGap) {
  const Note notes[] = {{440, 64}, {880, 3}, {523, 16}, {10000, 29}, {37, 1}, {300, 100}};
  for (const Note& note : notes) ASSERT_TRUE(queue.tryPush(note));
  render(48000, 509);  // an odd buffer size: changes fall inside buffers
  ASSERT_EQ(changes.size(), std::size(notes) + 1);
  std::uint64_t unit = 0;
  for (std::size_t i = 0; i < std::size(notes); ++i) {
    EXPECT_EQ(changes[i].change.frequency, notes[i].frequency);
    EXPECT_EQ(changes[i].sample, unitStart(unit)) << "note " << i;
    unit += notes[i].units;
  }
  EXPECT_EQ(changes.back().change.frequency, 0);
  EXPECT_EQ(changes.back().sample, unitStart(unit));
  EXPECT_TRUE(queue.idle());
}

TEST_F(RendererTest, ANoteQueuedWhilePlayingStartsAtTheNextUnit) {
  render(1000, 1000);  // idle: units pass
  const std::uint64_t unitsSoFar = renderer.units().unit();
  ASSERT_TRUE(queue.tryPush({500, 10}));
  render(2000, 64);
  ASSERT_GE(changes.size(), 2u);
  EXPECT_EQ(changes[0].sample, unitStart(unitsSoFar + 1));
  EXPECT_EQ(changes[1].sample - changes[0].sample,
            unitStart(unitsSoFar + 11) - unitStart(unitsSoFar + 1));
}

TEST_F(RendererTest, BufferSizeDoesNotChangeTheOutput) {
  SoundQueue other;
  SpeakerRenderer whole;
  whole.attach(&other);
  for (const Note& note : {Note{700, 40}, Note{1500, 7}, Note{90, 60}}) {
    queue.tryPush(note);
    other.tryPush(note);
  }
  const std::vector<float> chunked = render(20000, 37);
  std::vector<float> single(20000);
  whole.render(single.data(), single.size());
  EXPECT_EQ(chunked, single);
}

// --- The square wave ----------------------------------------------------------------------

std::vector<float> tone(std::uint32_t divisor, std::size_t count) {
  SquareSynth synth;
  synth.setTone(divisor);
  std::vector<float> out(count);
  synth.render(out.data(), count);
  return out;
}

// Amplitude of `frequency` in `x` (Hann window), relative to full scale of a sine.
double amplitudeAt(const std::vector<float>& x, double frequency) {
  double re = 0, im = 0, weight = 0;
  const double n = static_cast<double>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
    const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(i) / 48000.0;
    re += w * x[i] * std::cos(phase);
    im += w * x[i] * std::sin(phase);
    weight += w;
  }
  return 2 * std::hypot(re, im) / weight;
}

TEST(SquareSynth, PitchIsTheTimersOverTheDivisor) {
  for (std::uint32_t divisor : {32768u, 2711u, 1193u, 119u}) {
    const std::vector<float> x = tone(divisor, 48000 + 2000);
    // Rising zero crossings over one second after the fade-in.
    int crossings = 0;
    for (std::size_t i = 2001; i < x.size(); ++i) crossings += x[i - 1] < 0 && x[i] >= 0;
    const double expected = 1193182.0 / divisor;
    EXPECT_NEAR(crossings, expected, 1.5) << "divisor " << divisor;
  }
}

TEST(SquareSynth, NoDirectCurrent) {
  for (std::uint32_t divisor : {32768u, 2711u, 333u, 119u}) {
    const std::vector<float> x = tone(divisor, 5 * 48000);
    // The mean over whole periods: from a rising zero crossing after the first second to the
    // last one.
    std::size_t first = 0, last = 0;
    for (std::size_t i = 48000; i < x.size(); ++i) {
      if (x[i - 1] < 0 && x[i] >= 0) {
        if (first == 0) first = i;
        last = i;
      }
    }
    ASSERT_GT(last, first + 48000);
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) sum += x[i];
    EXPECT_LT(std::fabs(sum / static_cast<double>(last - first)), 2e-4) << "divisor " << divisor;
  }
}

TEST(SquareSynth, HighTonesDoNotAliasIntoLowOnes) {
  // About 10 kHz (the thinking beep): odd harmonics above 24 kHz fold back into the audible
  // range. A plain square would put its fifth harmonic at 2.1 kHz, a fifth as loud.
  const double f0 = 1193182.0 / 119;
  const std::vector<float> x = tone(119, 48000);
  const double fundamental = amplitudeAt(x, f0);
  ASSERT_GT(fundamental, 0.3);
  for (int harmonic = 3; harmonic < 40; harmonic += 2) {
    double alias = std::fmod(harmonic * f0, 48000.0);
    if (alias > 24000) alias = 48000 - alias;
    if (harmonic * f0 < 24000 || alias > 8000) continue;
    EXPECT_LT(amplitudeAt(x, alias), fundamental * 1e-3)
        << "harmonic " << harmonic << " folds to " << alias << " Hz";
  }
  // The highest note (32767 Hz, divisor 36) is above what the samples can carry: near silence.
  const std::vector<float> ultrasonic = tone(36, 48000);
  double energy = 0;
  for (std::size_t i = 4800; i < ultrasonic.size(); ++i) energy += ultrasonic[i] * ultrasonic[i];
  EXPECT_LT(std::sqrt(energy / (48000 - 4800)), 0.01 * SquareSynth::kLevel);
}

TEST(SquareSynth, StartsAndStopsWithoutAClick) {
  SquareSynth synth;
  synth.setTone(1193);
  std::vector<float> start(400);
  synth.render(start.data(), start.size());
  // Silent for the fixed lag, then rising smoothly: no jump at the first samples.
  for (int i = 0; i < SquareSynth::kStepHalfWidth; ++i) EXPECT_EQ(start[i], 0.0f);
  float previous = 0;
  for (int i = SquareSynth::kStepHalfWidth; i < SquareSynth::kStepHalfWidth + 8; ++i) {
    EXPECT_LT(std::fabs(start[i] - previous), 0.05f) << "sample " << i;
    previous = start[i];
  }
  EXPECT_FALSE(synth.quiet());
  synth.setTone(0);
  std::vector<float> end(400);
  synth.render(end.data(), end.size());
  for (std::size_t i = SquareSynth::kStepHalfWidth + SquareSynth::kFadeSamples + 2; i < end.size();
       ++i) {
    EXPECT_LT(std::fabs(end[i]), 0.01f * static_cast<float>(SquareSynth::kLevel)) << "sample " << i;
  }
  EXPECT_TRUE(synth.quiet());
}

TEST(SquareSynth, PitchChangesKeepThePhase) {
  // A change of pitch keeps the wave going: no sample jumps further than at a normal edge.
  SquareSynth steady;
  steady.setTone(2711);
  std::vector<float> reference(4800);
  steady.render(reference.data(), reference.size());
  float largestStep = 0;
  for (std::size_t i = 1000; i < reference.size(); ++i) {
    largestStep = std::max(largestStep, std::fabs(reference[i] - reference[i - 1]));
  }
  SquareSynth changing;
  changing.setTone(2711);
  std::vector<float> x(4800);
  for (std::size_t done = 0; done < x.size(); done += 97) {
    changing.setTone(done / 97 % 2 ? 1807 : 2711);
    changing.render(x.data() + done, std::min<std::size_t>(97, x.size() - done));
  }
  for (std::size_t i = 1000; i < x.size(); ++i) {
    EXPECT_LE(std::fabs(x[i] - x[i - 1]), largestStep * 1.05f) << "sample " << i;
  }
}

}  // namespace
}  // namespace zorbley::audio
