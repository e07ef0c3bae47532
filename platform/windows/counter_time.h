// SPDX-License-Identifier: GPL-2.0-or-later
// The system's performance counter (QueryPerformanceCounter) in nanoseconds, exactly: the
// count is split into whole seconds and the rest, so that nothing overflows however long the
// machine has been running.
#pragma once

#include <cstdint>

#include "platform/clock/time_math.h"

namespace zorbley::windows {

// Nanoseconds that `count` ticks of a counter running at `frequency` Hz stand for, rounded
// down; count >= 0, frequency > 0.
constexpr std::int64_t nanosecondsFromCounter(std::int64_t count, std::int64_t frequency) {
  const std::int64_t seconds = count / frequency;
  const std::int64_t rest = count % frequency;
  return seconds * clock::kNanosecondsPerSecond + rest * clock::kNanosecondsPerSecond / frequency;
}

}  // namespace zorbley::windows
