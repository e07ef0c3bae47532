// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/system_time.h"

#include "platform/clock/system_clock.h"
#include "platform/clock/time_math.h"

namespace zorbley::window {

// Keeps the monotonic count at construction and subtracts it before converting to timer periods,
// so now() counts from near 0; the time of day ignores it.
SystemTime::SystemTime() : epochNs_(clock::monotonicNanoseconds()) {}

Instant SystemTime::now() {
  return clock::periodsFromNanoseconds(clock::monotonicNanoseconds() - epochNs_);
}

std::int64_t SystemTime::ticksSinceMidnight() { return clock::localTicksSinceMidnight(); }

}  // namespace zorbley::window
