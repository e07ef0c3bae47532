// SPDX-License-Identifier: GPL-2.0-or-later
// The game's random numbers: the recurrence, its seeding and the whole numbers drawn from it.
#include "console/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zorbley {
namespace {

// Zero is a usable seed: the first draw returns exactly 0.0 but moves the state to 1, so the
// following draws leave zero.
TEST(RandomSource, FollowsTheRecurrenceFromASeedOfZero) {
  RandomSource random;
  random.randomize(0);
  EXPECT_EQ(random.state, 0u);
  EXPECT_EQ(random.rnd(), 0.0);
  EXPECT_EQ(random.state, 1u);
  EXPECT_NEAR(random.rnd(), 0.0313799, 1e-7);
  EXPECT_NEAR(random.rnd(), 0.8610485, 1e-7);
}

// The seed is narrowed to single precision and its 32 bits become the state: -1.0 has the sign bit
// set and exponent field 127, giving 0xBF800000.
TEST(RandomSource, SeedsFromTheSinglePrecisionBitPattern) {
  RandomSource random;
  // Before any seeding the state is all ones.
  EXPECT_EQ(random.state, 0xFFFFFFFFu);
  random.randomize(43200.5);
  EXPECT_EQ(random.state, 0x4728C080u);
  random.randomize(-1.0);
  EXPECT_EQ(random.state, 0xBF800000u);
  random.randomize(1e300);  // beyond single precision: an infinity
  EXPECT_EQ(random.state, 0x7F800000u);

  // Two separate objects with equal seeds must agree, so a sequence depends on nothing shared.
  RandomSource a, b;
  a.randomize(1234.5678);
  b.randomize(1234.5678);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.rnd(), b.rnd());
}

// The fixed seed makes the counts repeatable. With 10000 draws over nine numbers the average is
// about 1111, so 900 leaves room for normal spread.
TEST(RandomSource, StaysBelowOneAndDrawsEveryWholeNumberOfARange) {
  RandomSource random;
  random.randomize(99);
  std::vector<int> seen(9, 0);
  for (int i = 0; i < 10000; ++i) {
    const double r = random.rnd();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    const double n = drawWhole(1, 9, r);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 9);
    // The range assertions above must stay fatal, because n - 1 is used as an index into nine
    // counters.
    ++seen[static_cast<int>(n) - 1];
  }
  for (int count : seen) EXPECT_GT(count, 900);
  EXPECT_EQ(drawWhole(10, 99, 0.0), 10);
  // The upper end is reached just below one: 90 numbers times this value is slightly under 90, so
  // the offset is 89 and the result 99.
  EXPECT_EQ(drawWhole(10, 99, 1.0 - std::ldexp(1.0, -31)), 99);
}

}  // namespace
}  // namespace zorbley
