// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's clocks for the window: a monotonic count in timer periods from the start, and
// the local time of day in clock ticks. Its own waits are not used (the window waits on its
// event queue).
#pragma once

#include <cstdint>
#include <optional>

#include "console/platform.h"

namespace zorbley::window {

class SystemTime final : public Clock {
 public:
  SystemTime();
  Instant now() override;
  std::int64_t ticksSinceMidnight() override;
  void waitUntil(std::optional<Instant>) override {}
  void wake() override {}

 private:
  std::int64_t epochNs_;
};

}  // namespace zorbley::window
