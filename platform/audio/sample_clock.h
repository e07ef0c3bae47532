// SPDX-License-Identifier: GPL-2.0-or-later
// Where the speaker's units fall on the sample clock. Unit k starts at sample
// floor(k x rate x 2048 / 1193182); the remainder is carried from unit to unit, so no unit is
// cut short and a tune of any length keeps time to the sample.
#pragma once

#include <cstdint>

#include "console/timer.h"

namespace zorbley::audio {

inline constexpr std::int64_t kSampleRate = 48000;

class UnitClock {
 public:
  explicit UnitClock(std::int64_t sampleRate = kSampleRate)
      : numerator_(static_cast<std::uint64_t>(sampleRate * kPeriodsPerUnit)) {}

  // The unit under way and the sample at which it started.
  std::uint64_t unit() const { return unit_; }
  std::uint64_t start() const { return start_; }
  // Samples in the unit under way: 82 or 83 at 48 kHz.
  std::uint64_t length() const { return (remainder_ + numerator_) / kDenominator; }
  // On to the next unit.
  void advance() {
    remainder_ += numerator_;
    start_ += remainder_ / kDenominator;
    remainder_ %= kDenominator;
    ++unit_;
  }

 private:
  static constexpr std::uint64_t kDenominator = static_cast<std::uint64_t>(kTimerHz);
  std::uint64_t numerator_;
  std::uint64_t unit_ = 0;
  std::uint64_t start_ = 0;
  std::uint64_t remainder_ = 0;
};

}  // namespace zorbley::audio
