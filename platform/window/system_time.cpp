#include "platform/window/system_time.h"

#include "platform/clock/system_clock.h"
#include "platform/clock/time_math.h"

namespace zorbley::window {

SystemTime::SystemTime() : epochNs_(platform::monotonicNanoseconds()) {}

Instant SystemTime::now() {
  return platform::periodsFromNanoseconds(platform::monotonicNanoseconds() - epochNs_);
}

std::int64_t SystemTime::ticksSinceMidnight() { return platform::localTicksSinceMidnight(); }

}  // namespace zorbley::window
