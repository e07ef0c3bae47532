// SPDX-License-Identifier: GPL-2.0-or-later
// The four drills' level tables as the game's rules give them, typed in here as plain data, and
// the extreme draws of every level: the lowest random value (0) gives a range's lowest number,
// the highest (1 - 2^-31) its highest.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drills/division.h"
#include "drills/drill_engine.h"
#include "drills/levels.h"
#include "platform/headless/headless.h"

namespace zorbley {
namespace {

struct Range {
  double lo;
  double hi;
};

struct PlainLevel {
  char level;
  Range first;
  Range second;
};

const std::vector<PlainLevel> kAddition{
    {'A', {1, 9}, {1, 9}},
    {'B', {1, 9}, {10, 99}},
    {'C', {1, 9}, {100, 999}},
    {'D', {1, 9}, {1000, 9999}},
    {'E', {10, 99}, {10, 99}},
    {'F', {10, 99}, {100, 999}},
    {'G', {10, 99}, {1000, 9999}},
    {'H', {100, 999}, {100, 999}},
    {'I', {100, 999}, {1000, 9999}},
    {'J', {1000, 9999}, {1000, 9999}},
    {'K', {1000, 9999}, {10000, 99999}},
    {'L', {10000, 99999}, {10000, 99999}},
};

const std::vector<PlainLevel> kMultiplication{
    {'A', {1, 9}, {1, 9}},
    {'B', {1, 9}, {10, 90}},
    {'C', {1, 9}, {100, 999}},
    {'D', {1, 9}, {1000, 9999}},
    {'E', {10, 99}, {10, 99}},
    {'F', {10, 99}, {100, 999}},
    {'G', {10, 99}, {1000, 9999}},
    {'H', {100, 999}, {100, 999}},
    {'I', {100, 999}, {1000, 9999}},
    {'J', {1000, 9999}, {1000, 9999}},
    {'K', {1000, 9999}, {10000, 99999}},
    {'L', {10000, 99999}, {10000, 99999}},
};

enum Drawn { kFirstDrawn, kSecondDrawn };

struct SubtractionLevel {
  char level;
  Range first;
  Range second;
  Drawn drawnFirst;
  bool redraw;
};

const std::vector<SubtractionLevel> kSubtraction{
    {'A', {1, 9}, {1, 9}, kFirstDrawn, true},
    {'B', {10, 99}, {1, 9}, kFirstDrawn, false},
    {'C', {100, 999}, {1, 9}, kFirstDrawn, false},
    {'D', {1000, 9999}, {1, 9}, kFirstDrawn, false},
    {'E', {10, 99}, {10, 99}, kFirstDrawn, true},
    {'F', {100, 999}, {10, 99}, kSecondDrawn, false},
    {'G', {1000, 9999}, {10, 99}, kSecondDrawn, false},
    {'H', {100, 999}, {100, 999}, kFirstDrawn, true},
    {'I', {1000, 9999}, {100, 999}, kSecondDrawn, false},
    {'J', {1000, 9999}, {1000, 9999}, kFirstDrawn, true},
    {'K', {10000, 99999}, {1000, 9999}, kSecondDrawn, false},
    {'L', {10000, 99999}, {10000, 99999}, kFirstDrawn, true},
};

enum Search { kByRemainder, kByQuotientText };

struct DivisionRow {
  char level;
  Range dividend;
  Range divisor;
  Search search;
  bool rejectSmallerDividend;
  bool rejectEqual;
};

const std::vector<DivisionRow> kDivision{
    {'A', {3, 9}, {2, 9}, kByRemainder, false, true},
    {'B', {10, 99}, {2, 9}, kByRemainder, false, false},
    {'C', {100, 999}, {2, 9}, kByRemainder, false, false},
    {'D', {1000, 9999}, {2, 9}, kByRemainder, false, false},
    {'E', {10, 99}, {10, 99}, kByRemainder, true, true},
    {'F', {100, 999}, {10, 99}, kByRemainder, false, false},
    {'G', {1000, 9999}, {10, 99}, kByRemainder, false, false},
    {'H', {1000, 9999}, {100, 999}, kByRemainder, false, false},
    {'I', {10000, 99999}, {10, 99}, kByQuotientText, false, false},
    {'J', {100000, 999999}, {10, 99}, kByQuotientText, false, false},
    {'K', {1000000, 9999999}, {10, 99}, kByQuotientText, false, false},
    {'L', {10000000, 99999999}, {10, 99}, kByQuotientText, false, false},
};

std::string upper(char level) { return std::string(1, level); }
std::string lower(char level) { return std::string(1, static_cast<char>(level - 'A' + 'a')); }

void expectRange(const OperandRange& got, const Range& want, const char* what) {
  EXPECT_EQ(got.lo, want.lo) << what << " lowest";
  EXPECT_EQ(got.hi, want.hi) << what << " highest";
}

TEST(LevelTables, AreTheGamesRulesRowForRow) {
  ASSERT_EQ(kAddition.size(), AdditionLevels.size());
  for (const PlainLevel& row : kAddition) {
    SCOPED_TRACE(std::string("addition ") + row.level);
    for (const std::string& key : {upper(row.level), lower(row.level)}) {
      const LevelRow& got = levelRow(AdditionLevels, key);
      expectRange(got.first, row.first, "first operand");
      expectRange(got.second, row.second, "second operand");
    }
  }
  ASSERT_EQ(kMultiplication.size(), MultiplicationLevels.size());
  for (const PlainLevel& row : kMultiplication) {
    SCOPED_TRACE(std::string("multiplication ") + row.level);
    for (const std::string& key : {upper(row.level), lower(row.level)}) {
      const LevelRow& got = levelRow(MultiplicationLevels, key);
      expectRange(got.first, row.first, "first operand");
      expectRange(got.second, row.second, "second operand");
    }
  }
  ASSERT_EQ(kSubtraction.size(), SubtractionLevels.size());
  for (const SubtractionLevel& row : kSubtraction) {
    SCOPED_TRACE(std::string("subtraction ") + row.level);
    const SubtractionRow& got = SubtractionLevels[*levelIndex(lower(row.level))];
    expectRange(got.ranges.first, row.first, "first operand");
    expectRange(got.ranges.second, row.second, "second operand");
    EXPECT_EQ(got.drawnFirst == DrawnFirst::Second, row.drawnFirst == kSecondDrawn);
    EXPECT_EQ(got.redraw, row.redraw);
  }
  ASSERT_EQ(kDivision.size(), DivisionLevels.size());
  for (const DivisionRow& row : kDivision) {
    SCOPED_TRACE(std::string("division ") + row.level);
    for (const std::string& key : {upper(row.level), lower(row.level)}) {
      const DivisionLevel& got = divisionLevel(key);
      EXPECT_EQ(got.dividendLow, row.dividend.lo);
      EXPECT_EQ(got.dividendHigh, row.dividend.hi);
      EXPECT_EQ(got.divisorLow, row.divisor.lo);
      EXPECT_EQ(got.divisorHigh, row.divisor.hi);
      EXPECT_EQ(got.test == DivisionTest::QuotientText, row.search == kByQuotientText);
      EXPECT_EQ(got.rejectSmallerDividend, row.rejectSmallerDividend);
      EXPECT_EQ(got.rejectEqual, row.rejectEqual);
    }
  }
}

// --- Extreme draws ---------------------------------------------------------------------------

constexpr std::uint32_t kMultiplier = 134775813u;

// The state before `state` in the random source's sequence.
std::uint32_t previousState(std::uint32_t state) {
  std::uint32_t inverse = kMultiplier;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - kMultiplier * inverse;
  return (state - 1u) * inverse;
}

// A state from which the `draw`-th random value (1 = the next one) is the lowest (0) or the
// highest (1 - 2^-31) the source gives.
std::uint32_t stateBefore(int draw, bool highest) {
  std::uint32_t state = highest ? 0xFFFFFFFFu : 0u;
  for (int i = 0; i < draw; ++i) state = previousState(state);
  return state;
}

TEST(LevelTables, TheLowestAndHighestRandomValuesDrawEachRangesEnds) {
  {
    RandomSource check;
    check.state = stateBefore(2, false);
    check.rnd();
    EXPECT_EQ(check.rnd(), 0.0);
    check.state = stateBefore(1, true);
    EXPECT_EQ(check.rnd(), 1.0 - 1.0 / 2147483648.0);
  }
  headless::Headless h;
  struct Drill {
    const char* name;
    const DrillRules& rules;
    const std::vector<PlainLevel>& levels;
  };
  // Addition and multiplication draw the first operand, then the second.
  for (const Drill& drill : {Drill{"addition", AdditionRules, kAddition},
                             Drill{"multiplication", MultiplicationRules, kMultiplication}}) {
    for (const PlainLevel& row : drill.levels) {
      for (const bool highest : {false, true}) {
        for (const int draw : {1, 2}) {
          SCOPED_TRACE(std::string(drill.name) + " " + row.level +
                       (highest ? " highest" : " lowest") + " value at draw " +
                       std::to_string(draw));
          h.io.random().state = stateBefore(draw, highest);
          Question q;
          drill.rules.makeOperands(h.io, upper(row.level), q);
          const double got = draw == 1 ? q.firstOperand : q.secondOperand;
          const Range& range = draw == 1 ? row.first : row.second;
          EXPECT_EQ(got, highest ? range.hi : range.lo);
        }
      }
    }
  }
  // Subtraction gives the first random value to the operand of its Drawn first column. On a
  // redraw row a lowest first operand or a highest second one would be drawn again (unless the
  // other operand happened to match), so those two ends are not pinned there.
  for (const SubtractionLevel& row : kSubtraction) {
    for (const bool highest : {false, true}) {
      for (const int draw : {1, 2}) {
        const bool firstOperand = (draw == 1) == (row.drawnFirst == kFirstDrawn);
        if (row.redraw && firstOperand != highest) continue;
        SCOPED_TRACE(std::string("subtraction ") + row.level + (highest ? " highest" : " lowest") +
                     " value at draw " + std::to_string(draw));
        h.io.random().state = stateBefore(draw, highest);
        Question q;
        SubtractionRules.makeOperands(h.io, lower(row.level), q);
        const double got = firstOperand ? q.firstOperand : q.secondOperand;
        const Range& range = firstOperand ? row.first : row.second;
        EXPECT_EQ(got, highest ? range.hi : range.lo);
      }
    }
  }
  // Division keeps drawing until a pair divides evenly, so a pinned draw shows only when the
  // pair it belongs to is taken. At levels A to H the search draws the dividend, the beep's
  // pitch, then the divisor: each end is pinned on a copy of the game's row whose other range
  // is one number that makes the pair divide (a divisor of 1; a dividend of twice the divisor).
  // Levels I to L reseed from the clock before they draw, so there the drawing rule itself is
  // checked on the game's ranges.
  const double highestValue = 1.0 - 1.0 / 2147483648.0;
  for (const DivisionRow& row : kDivision) {
    const DivisionLevel& game = divisionLevel(upper(row.level));
    for (const bool highest : {false, true}) {
      SCOPED_TRACE(std::string("division ") + row.level + (highest ? " highest" : " lowest"));
      const double dividend = highest ? row.dividend.hi : row.dividend.lo;
      const double divisor = highest ? row.divisor.hi : row.divisor.lo;
      if (row.search == kByQuotientText) {
        const double r = highest ? highestValue : 0;
        EXPECT_EQ(drawWhole(game.dividendLow, game.dividendHigh, r), dividend);
        EXPECT_EQ(drawWhole(game.divisorLow, game.divisorHigh, r), divisor);
        continue;
      }
      DivisionLevel byOne = game;
      byOne.divisorLow = byOne.divisorHigh = 1;
      h.io.random().state = stateBefore(1, highest);
      DivisionSearch search;
      EXPECT_EQ(searchDivision(h.io, byOne, search).dividend, dividend);
      DivisionLevel twice = game;
      twice.dividendLow = twice.dividendHigh = 2 * divisor;
      h.io.random().state = stateBefore(3, highest);
      EXPECT_EQ(searchDivision(h.io, twice, search).divisor, divisor);
    }
  }
}

}  // namespace
}  // namespace zorbley
