// SPDX-License-Identifier: GPL-2.0-or-later
// The timer that clocks the speaker and the tick count.
#pragma once

#include <cstdint>

namespace zorbley {

// Time is counted in periods of the 1193182 Hz timer input. A speaker unit is 2048 periods
// (1/32 of a tick), a clock tick 65536 periods (about 1/18.2 s).
inline constexpr std::int64_t kTimerHz = 1193182;
inline constexpr std::int64_t kPeriodsPerUnit = 2048;
inline constexpr std::int64_t kUnitsPerTick = 32;
inline constexpr std::int64_t kPeriodsPerTick = kPeriodsPerUnit * kUnitsPerTick;
inline constexpr std::int64_t kTicksPerDay = 0x1800B0;  // the tick count wraps to 0 at midnight
inline constexpr double kSecondsPerTick = 0.05492549321979919;  // 65536 / 1193180

}  // namespace zorbley
