// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's two clocks, read the same way by every front end: a monotonic count for
// answer times and pauses, and the local time of day in clock ticks for the seed.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdint>

#include "platform/clock/time_math.h"

namespace zorbley::clock {

inline std::int64_t monotonicNanoseconds() {
  struct timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * kNanosecondsPerSecond + t.tv_nsec;
}

// Clock ticks since local midnight (a leap second stays on the day's last second).
inline std::int64_t localTicksSinceMidnight() {
  struct timespec realTime {};
  clock_gettime(CLOCK_REALTIME, &realTime);
  struct tm local {};
  localtime_r(&realTime.tv_sec, &local);
  const std::int64_t seconds =
      local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
  return ticksFromTimeOfDay(seconds * kNanosecondsPerSecond + realTime.tv_nsec);
}

}  // namespace zorbley::clock
