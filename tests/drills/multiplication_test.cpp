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
// Checks the multiplication drill on the headless platform, from its level table to its screens.
// The table and question tests go straight to MultiplicationLevels and MultiplicationRules, while
// the drill tests set up a GameRun, call chooseLevel or askQuestion and read the rows left on the
// screen. Draws are made repeatable by seeding the random source first. Where the exact operands
// matter, a copy of the seeded source is taken before the game draws, so that the test can work
// out the same numbers.
constexpr const char* kLevels = test::kLevelLetters;

TEST(MultiplicationLevels, EqualAdditionsTableExceptLevelBsSecondOperand) {
  for (std::size_t i = 0; i < kLevelCount; ++i) {
    const LevelRow& m = MultiplicationLevels[i];
    const LevelRow& a = AdditionLevels[i];
    EXPECT_EQ(m.first.lo, a.first.lo) << i;
    EXPECT_EQ(m.first.hi, a.first.hi) << i;
    EXPECT_EQ(m.second.lo, a.second.lo) << i;
    // Index 1 is level B, whose second operand must stop at 90 here; each other row has to follow
    // the addition table, so a change there must be made in both.
    EXPECT_EQ(m.second.hi, i == 1 ? 90 : a.second.hi) << i;
  }
}

// Many questions per level: every operand in its range, both ends of the small ranges reached.
TEST(MultiplicationQuestions, EveryLevelDrawsWithinItsRanges) {
  Headless h;
  // The fixed seed gives the same draws on each run, so the checks on how many values came up
  // cannot fail now and then by chance.
  h.io.randomize(12);
  for (const char* c = kLevels; *c; ++c) {
    // Each letter is tried in both cases, "C" and then "c", since makeOperands takes the level as
    // text; the table row comes from the capital, 'C' - 'A' = 2.
    for (const std::string& level : {std::string(1, *c), std::string(1, char(*c - 'A' + 'a'))}) {
      SCOPED_TRACE(level);
      const LevelRow& row = MultiplicationLevels[static_cast<std::size_t>(*c - 'A')];
      std::set<double> firsts;
      std::set<double> seconds;
      std::set<double> products;
      for (int i = 0; i < 4000; ++i) {
        Question q;
        MultiplicationRules.makeOperands(h.io, level, q);
        ASSERT_GE(q.firstOperand, row.first.lo);
        ASSERT_LE(q.firstOperand, row.first.hi);
        ASSERT_GE(q.secondOperand, row.second.lo);
        ASSERT_LE(q.secondOperand, row.second.hi);
        products.insert(MultiplicationRules.expected(q.firstOperand, q.secondOperand));
        firsts.insert(q.firstOperand);
        seconds.insert(q.secondOperand);
      }
      // The draws are already known to lie in range, so as many distinct values as the range holds
      // means that each one came up: 10 to 90 needs 81. Wider ranges are left out because 4000
      // draws could not fill them all.
      if (row.first.hi < 100) {
        EXPECT_EQ(firsts.size(), row.first.hi - row.first.lo + 1);
      }
      if (row.second.hi < 100) {
        EXPECT_EQ(seconds.size(), row.second.hi - row.second.lo + 1);
      }
      if (*c == 'A') {  // 1 * 1
        EXPECT_TRUE(products.count(1));
      }
      if (*c == 'B') {  // 10 to 90, never 91 to 99
        // A std::set is ordered, so its first and last elements are the lowest and highest values
        // drawn.
        EXPECT_EQ(*seconds.begin(), 10);
        EXPECT_EQ(*seconds.rbegin(), 90);
      }
    }
  }
}

TEST(MultiplicationQuestions, LevelLProductsAreExactToTenDigits) {
  // These products do not fit a signed 32-bit integer, but a double holds whole numbers exactly up
  // to 2^53, so comparing with == is sound.
  EXPECT_EQ(MultiplicationRules.expected(99999, 99999), 9999800001.0);
  EXPECT_EQ(MultiplicationRules.expected(10000, 10000), 100000000.0);
  EXPECT_EQ(MultiplicationRules.expected(98765, 43210), 4267635650.0);
}

TEST(MultiplicationDrill, LevelMenuRows) {
  GameRun run;
  run.onePlayer("Ann");
  // No key is scripted, so chooseLevel ends in ScriptEnded once it waits for one, and the finished
  // menu stays on the screen to be read.
  EXPECT_THROW(chooseLevel(run.game, MultiplicationRules), ScriptEnded);
  const std::vector<std::pair<int, std::string>> fixture{
      {4, "                             Here are your Choices"},
      {6, "(A)  Multiply 1 number by  1  number     (G)  Multiply 2 numbers  by  4 numbers"},
      {7, ""},
      {8, "(B)  Multiply 1 number by  2  numbers    (H)  Multiply 3 numbers  by  3 numbers"},
      {10, "(C)  Multiply 1 number by  3  numbers    (I)  Multiply 3 numbers  by  4 numbers"},
      {12, "(D)  Multiply 1 number by  4  numbers    (J)  Multiply 4 numbers  by  4 numbers"},
      {14, "(E)  Multiply 2 numbers by  2 numbers    (K)  Multiply 4 numbers  by  5 numbers"},
      {16, "(F)  Multiply 2 numbers by  3 numbers    (L)  Multiply 5 numbers  by  5 numbers"},
      {18, "                          (M)   Return to Main Menu"},
      {20, "    Now Ann, pick a letter A - L to do the MULTIPLICATION of your CHOICE"},
  };
  for (const auto& [row, text] : fixture) EXPECT_EQ(run.h.row(row), padded(text)) << "row " << row;
  EXPECT_EQ(run.h.row(6, 42, 3), "(G)");
}

TEST(MultiplicationDrill, QuestionScreenAndATenDigitAnswer) {
  GameRun run;
  run.onePlayer("Ann");
  run.game.session.levelLetter = "l";
  run.game.session.questionCount = 1;
  run.h.io.randomize(5);
  // This must come after the seeding and before askQuestion; drawing from the copy does not
  // advance the game's own source.
  RandomSource replay = run.h.io.random();
  const double first = drawWhole(10000, 99999, replay.rnd());
  const double second = drawWhole(10000, 99999, replay.rnd());
  char product[16];
  std::snprintf(product, sizeof product, "%.0f", first * second);
  // The seed has to give a product of at least 1000000000, or the entry of ten digits would go
  // untested; 10000 * 10000 has only nine.
  ASSERT_EQ(std::string(product).size(), 10u) << product;
  run.h.keys.line(product);
  const Question q = askQuestion(run.game, MultiplicationRules);
  EXPECT_EQ(run.h.row(12), padded(std::string(28, ' ') + "What is the PRODUCT of:"));
  char line[81];
  // The 34 blanks and one space put the first operand in column 36.
  std::snprintf(line, sizeof line, "%34s %.0f  *  %.0f ", "", first, second);
  EXPECT_EQ(run.h.row(15), padded(line));
  EXPECT_EQ(q.expectedAnswer, first * second);
  EXPECT_EQ(q.typedAnswer, q.expectedAnswer);
}

TEST(MultiplicationDrill, OneDigitOperandsStandInColumns36And42) {
  GameRun run;
  run.onePlayer("Ann");
  run.game.session.levelLetter = "A";
  run.game.session.questionCount = 3;
  run.h.io.randomize(1);
  EXPECT_THROW(askQuestion(run.game, MultiplicationRules), ScriptEnded);
  EXPECT_EQ(run.h.row(15, 1, 35), std::string(35, ' '));
  EXPECT_EQ(run.h.row(15, 37, 5), "  *  ");
  // The digits depend on the seed, so only their places are checked: one digit in 36, five
  // characters of operator in 37 to 41, the next digit in 42.
  EXPECT_NE(run.h.row(15, 36, 1), " ");
  EXPECT_NE(run.h.row(15, 42, 1), " ");
}

}  // namespace
}  // namespace zorbley
