// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "drills/drill_engine.h"
#include "drills/levels.h"
#include "platform/headless/headless.h"
#include "tests/drills/drill_fixture.h"

namespace zorbley {
namespace {

using headless::Headless;
using headless::ScriptEnded;

using test::GameRun;
using test::padded;
// Checks that the subtraction drill asks questions whose answers are not negative, and that its
// menu and question screen are laid out as expected. A level avoids negative answers in one of two
// ways: its ranges do not overlap, or both operands share a range and a pair that is the wrong way
// round is drawn again. The tests hold the table to that split and check the order in which random
// values are used, by replaying a copy of the source or one with the same seed. The screen tests
// let the script run out and then read the rows.
constexpr const char* kLevels = test::kLevelLetters;

// Many questions per level: ranges, never a negative answer, and on the small ranges both ends.
TEST(SubtractionQuestions, EveryLevelDrawsWithinItsRangesAndNeverGoesBelowZero) {
  Headless h;
  h.io.randomize(31);
  for (const char* c = kLevels; *c; ++c) {
    for (const std::string& level : {std::string(1, *c), std::string(1, char(*c - 'A' + 'a'))}) {
      SCOPED_TRACE(level);
      const SubtractionRow& row = SubtractionLevels[static_cast<std::size_t>(*c - 'A')];
      const LevelRow& ranges = row.ranges;
      std::set<double> firsts;
      std::set<double> seconds;
      bool zero = false;
      for (int i = 0; i < 4000; ++i) {
        Question q;
        SubtractionRules.makeOperands(h.io, level, q);
        ASSERT_GE(q.firstOperand, ranges.first.lo);
        ASSERT_LE(q.firstOperand, ranges.first.hi);
        ASSERT_GE(q.secondOperand, ranges.second.lo);
        ASSERT_LE(q.secondOperand, ranges.second.hi);
        const double answer = SubtractionRules.expected(q.firstOperand, q.secondOperand);
        // The answer must be the plain difference, not one made positive by swapping the operands
        // or dropping the sign.
        ASSERT_EQ(answer, q.firstOperand - q.secondOperand);
        ASSERT_GE(answer, 0);
        zero = zero || answer == 0;
        firsts.insert(q.firstOperand);
        seconds.insert(q.secondOperand);
      }
      // Every value of a small range comes up (on a redraw row of two digits the first's
      // lowest and the second's highest values are too rare; their other ends come up).
      const bool small = ranges.first.hi < 10 || (ranges.first.hi < 100 && !row.redraw);
      // On level A both operands run from 1 to 9, so nine distinct firsts are expected even though
      // wrong-way pairs are dropped.
      if (small) {
        EXPECT_EQ(firsts.size(), ranges.first.hi - ranges.first.lo + 1);
      }
      // The second range is judged by its own upper end, because it can be small where the first
      // is not: level B draws 10 to 99 and then 1 to 9.
      if (ranges.second.hi < 10 || (ranges.second.hi < 100 && !row.redraw)) {
        EXPECT_EQ(seconds.size(), ranges.second.hi - ranges.second.lo + 1);
      }
      // Keeping only pairs with first >= second favours high firsts and low seconds, so these are
      // the ends that can be relied on to appear.
      if (row.redraw && ranges.first.hi < 100) {
        EXPECT_EQ(*firsts.rbegin(), ranges.first.hi);
        EXPECT_EQ(*seconds.begin(), ranges.second.lo);
      }
      if (*c == 'A') {  // 7 - 7 can be asked
        // Only a first operand below the second causes a new draw, so equal operands stay and give
        // 0.
        EXPECT_TRUE(zero);
      }
      if (*c == 'B') {
        // The lowest first is at least 10 and the highest second at most 9, which leaves 1 as the
        // smallest possible answer.
        EXPECT_GE(*firsts.begin() - *seconds.rbegin(), 1);
      }
    }
  }
}

// The column "drawn first": which operand takes the first random value.
TEST(SubtractionQuestions, TheOperandDrawnFirstTakesTheFirstRandomValue) {
  for (const char* c = kLevels; *c; ++c) {
    SCOPED_TRACE(std::string(1, *c));
    const SubtractionRow& row = SubtractionLevels[static_cast<std::size_t>(*c - 'A')];
    Headless h;
    h.io.randomize(4321);
    // Copied before makeOperands draws, so r1 and r2 below are the first two values the game used.
    RandomSource replay = h.io.random();
    Question q;
    SubtractionRules.makeOperands(h.io, std::string(1, *c), q);
    const double r1 = replay.rnd();
    const double r2 = replay.rnd();
    const bool firstFirst = *c <= 'E' || *c == 'H' || *c == 'J' || *c == 'L';
    EXPECT_EQ(row.drawnFirst == DrawnFirst::First, firstFirst);
    const OperandRange& first = row.ranges.first;
    const OperandRange& second = row.ranges.second;
    const double wantFirst = drawWhole(first.lo, first.hi, firstFirst ? r1 : r2);
    const double wantSecond = drawWhole(second.lo, second.hi, firstFirst ? r2 : r1);
    // For such a pair the game went on to later random values, so q no longer comes from r1 and
    // r2; all that can be checked is that the row allows a redraw.
    if (wantFirst < wantSecond) {  // drawn again
      EXPECT_TRUE(row.redraw);
      continue;
    }
    EXPECT_EQ(q.firstOperand, wantFirst);
    EXPECT_EQ(q.secondOperand, wantSecond);
  }
}

TEST(SubtractionQuestions, AWrongWayPairIsDrawnAgainWholeFirstThenSecond) {
  // Find a seed whose first level A pair is the wrong way round.
  double seed = 0;
  RandomSource replay;
  for (;; ++seed) {
    replay.randomize(seed);
    if (drawWhole(1, 9, replay.rnd()) < drawWhole(1, 9, replay.rnd())) break;
  }
  Headless h;
  h.io.randomize(seed);
  Question q;
  SubtractionRules.makeOperands(h.io, "a", q);
  double first = 0;
  double second = 0;
  // The search has already taken the rejected pair from replay, so this loop starts with the next
  // one. Both numbers are drawn anew each round: after 3 and 8, the 3 is not kept.
  do {
    first = drawWhole(1, 9, replay.rnd());
    second = drawWhole(1, 9, replay.rnd());
  } while (first < second);
  EXPECT_EQ(q.firstOperand, first);
  EXPECT_EQ(q.secondOperand, second);
}

TEST(SubtractionQuestions, ShareRangesExactlyWhereTheyRedraw) {
  for (const SubtractionRow& row : SubtractionLevels) {
    const bool shared =
        row.ranges.first.lo == row.ranges.second.lo && row.ranges.first.hi == row.ranges.second.hi;
    EXPECT_EQ(row.redraw, shared);
    // Without a shared range, even the lowest first must exceed the highest second, as 10 exceeds
    // 9 on level B; otherwise a row without redraw could give a negative answer.
    if (!shared) {
      EXPECT_GT(row.ranges.first.lo, row.ranges.second.hi);
    }
  }
}

TEST(SubtractionDrill, LevelMenuRows) {
  GameRun run;
  run.onePlayer("Ann");
  // The menu is complete when the missing key ends the script; the empty texts for rows 7 and 17
  // check that nothing was drawn there.
  EXPECT_THROW(chooseLevel(run.game, SubtractionRules), ScriptEnded);
  const std::vector<std::pair<int, std::string>> fixture{
      {4, "                             Here are your Choices"},
      {6, "(A)  Subtract 1 number from 1 number     (G)  Subtract 2 numbers from 4 numbers"},
      {7, ""},
      {8, "(B)  Subtract 1 number from 2 numbers    (H)  Subtract 3 numbers from 3 numbers"},
      {10, "(C)  Subtract 1 number from 3 numbers    (I)  Subtract 3 numbers from 4 numbers"},
      {12, "(D)  Subtract 1 number from 4 numbers    (J)  Subtract 4 numbers from 4 numbers"},
      {14, "(E)  Subtract 2 numbers from 2 numbers   (K)  Subtract 4 numbers from 5 numbers"},
      {16, "(F)  Subtract 2 numbers from 3 numbers   (L)  Subtract 5 numbers from 5 numbers"},
      {17, ""},
      {18, "                          (M)   Return to Main Menu"},
      {20, "    Now Ann, pick a letter A - L to do the SUBTRACTION of your CHOICE"},
  };
  for (const auto& [row, text] : fixture) EXPECT_EQ(run.h.row(row), padded(text)) << "row " << row;
}

TEST(SubtractionDrill, QuestionScreenPutsTheWiderNumberFirst) {
  GameRun run;
  run.onePlayer("Ann");
  run.game.session.levelLetter = "B";
  run.game.session.questionCount = 10;
  run.h.io.randomize(77);
  RandomSource replay = run.h.io.random();
  // Level B takes its first operand from the first random value, so these two draws must stay in
  // this order.
  const double first = drawWhole(10, 99, replay.rnd());
  const double second = drawWhole(1, 9, replay.rnd());
  EXPECT_THROW(askQuestion(run.game, SubtractionRules), ScriptEnded);
  EXPECT_EQ(run.h.row(12), padded(std::string(27, ' ') + "What is the DIFFERENCE of:"));
  char line[81];
  std::snprintf(line, sizeof line, "%34s %.0f  -  %.0f ", "", first, second);
  EXPECT_EQ(run.h.row(15), padded(line));
  // A two-digit first operand in columns 36 and 37 pushes the operator to column 40.
  EXPECT_EQ(run.h.row(15, 40, 1), "-");
  // The second operand has one digit, so adding it to '0' gives its character: 7 becomes '7'.
  // Column 43 follows from the operator in 40 and two blanks.
  EXPECT_EQ(run.h.row(15, 43, 1), std::string(1, static_cast<char>('0' + second)));
}

}  // namespace
}  // namespace zorbley
