// SPDX-License-Identifier: GPL-2.0-or-later
// Nanoseconds to timer periods and ticks, exactly; and the terminal's clock.
#include "platform/clock/time_math.h"

#include <gtest/gtest.h>

#include "platform/terminal/terminal.h"

namespace zorbley::clock {
namespace {

__extension__ using Wide = __int128;

TEST(TimeMath, PeriodsFromNanosecondsIsTheExactFloor) {
  const std::int64_t samples[] = {0,
                                  1,
                                  837,
                                  838,
                                  999'999'999,
                                  kNanosecondsPerSecond,
                                  1'500'000'001,
                                  3'600'000'000'000,
                                  100LL * 86400 * kNanosecondsPerSecond};
  for (std::int64_t ns : samples) {
    // Integer division truncates toward zero, which is the floor here because no sample is
    // negative.
    const Wide exact = Wide{ns} * kTimerHz / kNanosecondsPerSecond;
    EXPECT_EQ(periodsFromNanoseconds(ns), static_cast<std::int64_t>(exact)) << ns;
  }
  EXPECT_EQ(periodsFromNanoseconds(kNanosecondsPerSecond), kTimerHz);
}

TEST(TimeMath, AWaitOfSomePeriodsNeverEndsEarly) {
  for (std::int64_t periods = 0; periods < 3 * kTimerHz; periods += 997) {
    const std::int64_t ns = nanosecondsFromPeriods(periods);
    EXPECT_GE(periodsFromNanoseconds(ns), periods) << periods;
    // ns must be the smallest count that reaches the period, so one less has to fall short. The
    // guard keeps a negative time out of the check at zero periods.
    if (ns > 0) {
      EXPECT_LT(periodsFromNanoseconds(ns - 1), periods) << periods;
    }
  }
}

TEST(TimeMath, TicksSinceMidnight) {
  constexpr std::int64_t kSecond = kNanosecondsPerSecond;
  EXPECT_EQ(ticksFromTimeOfDay(0), 0);
  EXPECT_EQ(ticksFromTimeOfDay(kSecond), 18);            // 18.2065 ticks a second
  EXPECT_EQ(ticksFromTimeOfDay(3600 * kSecond), 65543);  // 65543.3
  EXPECT_EQ(ticksFromTimeOfDay(86400 * kSecond - 1), kTicksPerDay - 1);
  // Times past the day stay on its last tick and negative ones on tick 0, so both land inside the
  // day.
  EXPECT_EQ(ticksFromTimeOfDay(86400 * kSecond + kSecond), kTicksPerDay - 1);  // a long day
  EXPECT_EQ(ticksFromTimeOfDay(-5), 0);
  for (std::int64_t ns = 0; ns < 86400 * kSecond; ns += 7'777'777'777) {
    const Wide exact = Wide{ns} * kDayTimerHz / (Wide{65536} * kSecond);
    EXPECT_EQ(ticksFromTimeOfDay(ns), static_cast<std::int64_t>(exact)) << ns;
  }
}

TEST(TerminalClock, MonotonicAndWithinTheDay) {
  terminal::Terminal terminal;  // not started: the clock works without the screen
  Instant last = terminal.now();
  for (int i = 0; i < 1000; ++i) {
    const Instant now = terminal.now();
    // Two reads may give the same instant, so equality is allowed.
    EXPECT_GE(now, last);
    last = now;
  }
  const std::int64_t ticks = terminal.ticksSinceMidnight();
  EXPECT_GE(ticks, 0);
  EXPECT_LT(ticks, kTicksPerDay);
}

}  // namespace
}  // namespace zorbley::clock
