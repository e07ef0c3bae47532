// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's square wave as samples: band-limited edges (a windowed-sinc step added at the
// exact time of each edge), continuous phase across changes of pitch, a short raised-cosine
// fade at the start and end of a tone, and a high-pass that keeps the output free of DC.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/audio/sample_clock.h"

namespace zorbley::audio {

class SquareSynth {
 public:
  static constexpr int kStepHalfWidth = 16;  // samples each side of an edge
  static constexpr int kFadeSamples = 48;    // 1 ms at 48 kHz
  static constexpr double kLevel = 0.3;      // of full scale

  // The band-limited step is tabled on first need, once for the program (a few milliseconds):
  // by prepare(), where the device opens, or else by the first edge rendered.
  SquareSynth() = default;
  static void prepare();

  // From the next sample on: the tone the timer sounds with `divisor` (1193182 / divisor Hz),
  // or silence for 0. Output lags by kStepHalfWidth samples, the same for every change.
  void setTone(std::uint32_t divisor);
  std::uint32_t divisor() const { return divisor_; }
  // The next `count` samples, -1 to 1.
  void render(float* out, std::size_t count);
  // The same as signed 16-bit samples.
  void render(std::int16_t* out, std::size_t count);
  // Silent, faded out and settled: stopping the output now cuts nothing off.
  bool quiet() const { return quietSamples_ >= kRing; }

 private:
  static constexpr int kRing = 64;  // a power of two above 2 x kStepHalfWidth + 1
  float next();
  void addStep(double at, float delta);

  std::array<float, kRing> square_{};
  std::array<float, kRing> envelope_{};
  std::uint64_t sample_ = 0;  // the sample being synthesised (output lags behind it)
  std::uint32_t divisor_ = 0;
  std::int64_t halfPeriod_ = 0;  // in 1 / (rate x 1193182) seconds
  std::int64_t phase_ = 0;       // time since the last edge, same unit
  float squareLevel_ = 1.0f;
  int fade_ = 0;  // 0 (silent) to kFadeSamples (full)
  bool on_ = false;
  float lastIn_ = 0.0f;
  float lastOut_ = 0.0f;
  int quietSamples_ = kRing;
};

}  // namespace zorbley::audio
