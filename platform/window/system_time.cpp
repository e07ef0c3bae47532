#include "platform/window/system_time.h"

#include <time.h>

#include <algorithm>

#include "platform/clock/time_math.h"

namespace zorbley::window {

namespace {

std::int64_t steadyNs() {
  struct timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * platform::kNanosecondsPerSecond + t.tv_nsec;
}

}  // namespace

SystemTime::SystemTime() : epochNs_(steadyNs()) {}

Instant SystemTime::now() { return platform::periodsFromNanoseconds(steadyNs() - epochNs_); }

std::int64_t SystemTime::ticksSinceMidnight() {
  struct timespec realTime {};
  clock_gettime(CLOCK_REALTIME, &realTime);
  struct tm local {};
  localtime_r(&realTime.tv_sec, &local);
  const std::int64_t seconds =
      local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
  return platform::ticksFromTimeOfDay(seconds * platform::kNanosecondsPerSecond + realTime.tv_nsec);
}

}  // namespace zorbley::window
