// SPDX-License-Identifier: GPL-2.0-or-later
// Exact conversions between nanoseconds and the timer's periods and ticks.
#pragma once

#include <cstdint>

#include "console/timer.h"

namespace zorbley::clock {

inline constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
// The tick count of the time of day runs at 1193180 / 65536 ticks a second.
inline constexpr std::int64_t kDayTimerHz = 1193180;

// Whole timer periods (1193182 Hz) in `ns` nanoseconds, rounded down; ns >= 0.
constexpr std::int64_t periodsFromNanoseconds(std::int64_t ns) {
  const std::int64_t seconds = ns / kNanosecondsPerSecond;
  const std::int64_t rest = ns % kNanosecondsPerSecond;
  return seconds * kTimerHz + rest * kTimerHz / kNanosecondsPerSecond;
}

// Nanoseconds that `periods` timer periods last, rounded up (a wait never ends too early).
constexpr std::int64_t nanosecondsFromPeriods(std::int64_t periods) {
  const std::int64_t seconds = periods / kTimerHz;
  const std::int64_t rest = periods % kTimerHz;
  return seconds * kNanosecondsPerSecond + (rest * kNanosecondsPerSecond + kTimerHz - 1) / kTimerHz;
}

// Clock ticks since midnight for a time of day `ns` nanoseconds after midnight, rounded down
// and kept below a whole day's count (a 61st second or a long day stays on the last tick).
constexpr std::int64_t ticksFromTimeOfDay(std::int64_t ns) {
  if (ns < 0) return 0;
  const std::int64_t seconds = ns / kNanosecondsPerSecond;
  const std::int64_t rest = ns % kNanosecondsPerSecond;
  // ticks = (seconds x 1e9 + rest) x 1193180 / (65536 x 1e9), split so that nothing overflows.
  const std::int64_t whole = seconds * kDayTimerHz;  // in 1/65536 ticks
  const std::int64_t ticks = whole / 65536;
  const std::int64_t carry = (whole % 65536) * kNanosecondsPerSecond + rest * kDayTimerHz;
  const std::int64_t total = ticks + carry / (65536 * kNanosecondsPerSecond);
  return total < kTicksPerDay ? total : kTicksPerDay - 1;
}

}  // namespace zorbley::clock
