// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/audio/square_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zorbley::audio {

namespace {

constexpr int kW = SquareSynth::kStepHalfWidth;
constexpr int kPhases = 256;                    // table points per sample
constexpr double kCutoff = 0.45;                // of the sample rate: 21.6 kHz
constexpr std::int64_t kSampleStep = kTimerHz;  // one sample in 1 / (rate x timer) seconds
constexpr double kHighPass = 0.999738;          // one pole at about 2 Hz

// The band-limited unit step from -kW to +kW samples: the running integral of a
// Blackman-windowed sinc, sampled kPhases times a sample and normalised to end at 1.
const std::vector<double>& stepTable() {
  static const std::vector<double> table = [] {
    constexpr int kPoints = 2 * kW * kPhases;
    constexpr int kSub = 8;
    std::vector<double> step(kPoints + 1, 0.0);
    const auto kernel = [](double t) {
      const double x = 2.0 * kCutoff * t;
      const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * t / kW) +
                       0.08 * std::cos(2.0 * std::numbers::pi * t / kW);
      return 2.0 * kCutoff * sinc * w;
    };
    double sum = 0.0;
    const double dt = 1.0 / (kPhases * kSub);
    for (int i = 0; i < kPoints; ++i) {
      for (int s = 0; s < kSub; ++s) {
        const double t = -kW + (i * kSub + s + 0.5) * dt;
        sum += kernel(t) * dt;
      }
      step[i + 1] = sum;
    }
    for (double& v : step) v /= sum;
    return step;
  }();
  return table;
}

double bandLimitedStep(double x) {
  if (x <= -kW) return 0.0;
  if (x >= kW) return 1.0;
  const std::vector<double>& table = stepTable();
  const double at = (x + kW) * kPhases;
  const auto i = static_cast<std::size_t>(at);
  const double f = at - static_cast<double>(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

float fadeGain(int fade) {
  return static_cast<float>(0.5 -
                            0.5 * std::cos(std::numbers::pi * fade / SquareSynth::kFadeSamples));
}

}  // namespace

void SquareSynth::prepare() { stepTable(); }

void SquareSynth::setTone(std::uint32_t divisor) {
  if (divisor == divisor_) return;
  if (divisor != 0) {
    const std::int64_t half = static_cast<std::int64_t>(divisor) * (kSampleRate / 2);
    // Same point in the cycle at the new pitch: the wave runs on without a jump.
    phase_ = (fade_ > 0 && halfPeriod_ > 0) ? phase_ * half / halfPeriod_ : 0;
    halfPeriod_ = half;
    on_ = true;
  } else {
    on_ = false;  // fades out at the old pitch
  }
  divisor_ = divisor;
}

void SquareSynth::addStep(double at, float delta) {
  // Each sample k from at - kW to at + kW gets the band-limited step minus the ideal one.
  const auto first = static_cast<std::int64_t>(std::floor(at)) - kW + 1;
  for (std::int64_t k = first; k < first + 2 * kW; ++k) {
    const double x = static_cast<double>(k) - at;
    const double ideal = x >= 0.0 ? 1.0 : 0.0;
    square_[static_cast<std::size_t>(k) & (kRing - 1)] +=
        delta * static_cast<float>(bandLimitedStep(x) - ideal);
  }
}

float SquareSynth::next() {
  const std::uint64_t j = sample_;
  const std::size_t slot = j & (kRing - 1);
  square_[slot] += squareLevel_;
  envelope_[slot] = fadeGain(fade_);
  if (on_ && fade_ < kFadeSamples) ++fade_;
  if (!on_ && fade_ > 0) --fade_;

  if (fade_ > 0 || on_) {
    // Edges between this sample and the next, at their exact times.
    std::int64_t left = kSampleStep;
    while (halfPeriod_ - phase_ <= left) {
      left -= halfPeriod_ - phase_;
      phase_ = 0;
      const double at = static_cast<double>(j) +
                        static_cast<double>(kSampleStep - left) / static_cast<double>(kSampleStep);
      addStep(at, -2.0f * squareLevel_);
      squareLevel_ = -squareLevel_;
    }
    phase_ += left;
  }

  // The sample kW behind is complete: no later edge reaches it.
  const std::size_t done = (j - kW) & (kRing - 1);
  const float in = j >= static_cast<std::uint64_t>(kW) ? square_[done] * envelope_[done] : 0.0f;
  square_[done] = 0.0f;
  envelope_[done] = 0.0f;
  ++sample_;
  const float out = in - lastIn_ + static_cast<float>(kHighPass) * lastOut_;
  lastIn_ = in;
  lastOut_ = out;
  quietSamples_ = (in == 0.0f && fade_ == 0 && !on_) ? std::min(quietSamples_ + 1, kRing) : 0;
  return out;
}

void SquareSynth::render(float* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = next() * static_cast<float>(kLevel);
}

void SquareSynth::render(std::int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const float v = std::clamp(next() * static_cast<float>(kLevel), -1.0f, 1.0f);
    out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
  }
}

}  // namespace zorbley::audio
