// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/random.h"

#include <bit>
#include <cmath>
#include <limits>

namespace zorbley {

void RandomSource::randomize(double seed) {
  // Beyond the single-precision range the nearest value is an infinity.
  constexpr double kFloatLimit = 3.4028235677973366e38;  // halfway from FLT_MAX to 2^128
  float single;
  if (std::isnan(seed)) {
    single = std::numeric_limits<float>::quiet_NaN();
  } else if (std::fabs(seed) >= kFloatLimit) {
    single =
        seed > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  } else {
    single = static_cast<float>(seed);
  }
  state = std::bit_cast<std::uint32_t>(single);
}

double RandomSource::rnd() {
  state = state * 134775813u + 1u;
  return static_cast<double>(state >> 1) / 2147483648.0;
}

double drawWhole(double lo, double hi, double r) { return lo + std::floor((hi - lo + 1) * r); }

}  // namespace zorbley
