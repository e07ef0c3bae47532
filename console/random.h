// SPDX-License-Identifier: GPL-2.0-or-later
// The random source behind rnd and randomize, and the whole numbers drawn from it.
#pragma once

#include <cstdint>

namespace zorbley {

// The random source: a 32-bit linear congruential generator seeded from a single-precision seed.
class RandomSource {
 public:
  std::uint32_t state = 0xFFFFFFFFu;
  void randomize(double seed);
  double rnd();
};

// A whole number from lo to hi for the random value r (0 <= r < 1): lo + floor((hi - lo + 1) x r).
double drawWhole(double lo, double hi, double r);

}  // namespace zorbley
