// SPDX-License-Identifier: GPL-2.0-or-later
// The performance counter's counts in nanoseconds, at the counter rates Windows machines have.
#include "platform/windows/counter_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zorbley::windows {
namespace {

TEST(CounterTime, CountsBecomeNanosecondsRoundedDownWithoutOverflow) {
  struct Case {
    std::int64_t count;
    std::int64_t frequency;
    std::int64_t nanoseconds;
  };
  const Case cases[] = {
      {0, 10'000'000, 0},
      {1, 10'000'000, 100},  // the usual 10 MHz counter: 100 ns a count
      {10'000'000, 10'000'000, 1'000'000'000},
      {1, 3'579'545, 279},  // the ACPI timer: 279.36... ns
      {3'579'545 + 2, 3'579'545, 1'000'000'558},
      {1, 2'400'000'000, 0},  // a counter at the processor's clock
      {7, 2'400'000'000, 2},
      // A year of uptime at 10 MHz, and at 2.4 GHz: count x 1e9 alone would overflow.
      {315'360'000'000'000, 10'000'000, 31'536'000'000'000'000},
      {75'686'400'000'000'000, 2'400'000'000, 31'536'000'000'000'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nanosecondsFromCounter(c.count, c.frequency), c.nanoseconds)
        << c.count << " at " << c.frequency << " Hz";
  }
}

}  // namespace
}  // namespace zorbley::windows
