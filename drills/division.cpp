// SPDX-License-Identifier: GPL-2.0-or-later
#include "drills/division.h"

#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/number_format.h"
#include "drills/drill_engine.h"
#include "drills/levels.h"
#include "drills/tunes.h"

namespace zorbley {

namespace {

constexpr auto kRemainder = DivisionTest::Remainder;
constexpr auto kText = DivisionTest::QuotientText;

constexpr int kThinkingRow = 12;
constexpr int kThinkingColumn = 33;
constexpr int kCountRow = 15;
constexpr int kCaptionColumn = 17;
constexpr int kCountColumn = 60;  // the number's sign position; its digits begin one further

void show(Services& io, DivisionSearch& search) {
  showComputationCount(io, search.computationCount);
  if (search.countShown) search.countShown(search.computationCount);
}

void count(Services& io, DivisionSearch& search) {
  ++search.computationCount;
  show(io, search);
}

DivisionPair finish(Services& io, DivisionSearch& search, DivisionPair pair) {
  search.computationCount = 0;
  search.divisorTries = 0;
  io.clearScreen();
  return pair;
}

// Levels A to H: a new dividend and divisor for every attempt, tested by the remainder.
DivisionPair remainderSearch(Services& io, const DivisionLevel& level, DivisionSearch& search) {
  for (;;) {
    const double dividend = io.drawWhole(level.dividendLow, level.dividendHigh);
    playThinkingBeep(io);
    count(io, search);
    const double divisor = io.drawWhole(level.divisorLow, level.divisorHigh);
    if (level.rejectSmallerDividend && dividend < divisor) {
      count(io, search);
      continue;
    }
    // Every dividend and divisor of these levels fits in 16 bits.
    const auto whole = static_cast<std::int16_t>(dividend);
    const auto by = static_cast<std::int16_t>(divisor);
    if (whole % by == 0 && !(level.rejectEqual && divisor == dividend)) {
      return finish(io, search, {dividend, divisor, dividend / divisor});
    }
    show(io, search);
  }
}

// Levels I to L: one dividend for up to kDivisorLimit divisors, each tested by the printed
// quotient; the reseed makes every question's numbers start from the clock.
DivisionPair quotientTextSearch(Services& io, const DivisionLevel& level, DivisionSearch& search) {
  io.randomize(io.timerSeconds());
  for (;;) {
    const double dividend = io.drawWhole(level.dividendLow, level.dividendHigh);
    for (;;) {
      const double divisor = io.drawWhole(level.divisorLow, level.divisorHigh);
      ++search.divisorTries;
      playThinkingBeep(io);
      count(io, search);
      if (search.divisorTries > kDivisorLimit) {
        search.divisorTries = 0;
        count(io, search);
        break;
      }
      const std::string text = io.numberText(dividend / divisor);
      if (text.find('.') != std::string::npos) {
        count(io, search);
        continue;
      }
      return finish(io, search, {dividend, divisor, readNumber(text)});
    }
  }
}

}  // namespace

// Dividend range, divisor range, test, then the extra rejections: a dividend below the divisor
// (counted apart) and a divisor equal to the dividend.
const std::array<DivisionLevel, 12> DivisionLevels{{
    {3, 9, 2, 9, kRemainder, false, true},              // A
    {10, 99, 2, 9, kRemainder, false, false},           // B
    {100, 999, 2, 9, kRemainder, false, false},         // C
    {1000, 9999, 2, 9, kRemainder, false, false},       // D
    {10, 99, 10, 99, kRemainder, true, true},           // E
    {100, 999, 10, 99, kRemainder, false, false},       // F
    {1000, 9999, 10, 99, kRemainder, false, false},     // G
    {1000, 9999, 100, 999, kRemainder, false, false},   // H
    {10000, 99999, 10, 99, kText, false, false},        // I
    {100000, 999999, 10, 99, kText, false, false},      // J
    {1000000, 9999999, 10, 99, kText, false, false},    // K
    {10000000, 99999999, 10, 99, kText, false, false},  // L
}};

const DivisionLevel& divisionLevel(std::string_view levelLetter) {
  // As levelRow: the level menu lets only A to L through, and anything else reads as level A.
  return DivisionLevels[levelIndex(std::string(levelLetter)).value_or(0)];
}

void showThinkingScreen(Services& io) {
  io.clearScreen();
  io.locate(kThinkingRow, kThinkingColumn);
  io.printText("T H I N K I N G");
  io.endLine();
  io.locate(kCountRow, kCaptionColumn);
  io.printText("Number of computations for this question = ");
  io.endLine();
}

void showComputationCount(Services& io, double count) {
  io.locate(kCountRow, kCountColumn);
  io.printNumber(count);
  io.endLine();
}

DivisionPair searchDivision(Services& io, const DivisionLevel& level, DivisionSearch& search) {
  return level.test == DivisionTest::Remainder ? remainderSearch(io, level, search)
                                               : quotientTextSearch(io, level, search);
}

DivisionPair findDivisionQuestion(Services& io, std::string_view levelLetter) {
  showThinkingScreen(io);
  DivisionSearch search;
  return searchDivision(io, divisionLevel(levelLetter), search);
}

namespace {

void makeDivisionOperands(Services& io, const std::string& levelLetter, Question& question) {
  const DivisionPair pair = findDivisionQuestion(io, levelLetter);
  question.firstOperand = pair.dividend;
  question.secondOperand = pair.divisor;
}

// The whole quotient. Dividends above 16 bits (levels I to L) have it read back from its printed
// text, as their search tested it.
double quotient(double dividend, double divisor) {
  constexpr double kLargestRemainderDividend = 9999;
  const double exact = dividend / divisor;
  if (dividend <= kLargestRemainderDividend) return exact;
  return readNumber(numberText(exact).text);
}

}  // namespace

const DrillRules DivisionRules{
    "D",
    {
        "(A)  Divide  1 number  by  1  number    (G)  Divide  4 numbers by  2 numbers",
        "(B)  Divide  2 numbers by  1  number    (H)  Divide  4 numbers by  3 numbers",
        "(C)  Divide  3 numbers by  1  number    (I)  Divide  5 numbers by  2 numbers",
        "(D)  Divide  4 numbers by  1  number    (J)  Divide  6 numbers by  2 numbers",
        "(E)  Divide  2 numbers by  2 numbers    (K)  Divide  7 numbers by  2 numbers",
        "(F)  Divide  3 numbers by  2 numbers    (L)  Divide  8 numbers by  2 numbers",
    },
    2,
    7,
    ", pick a letter A - L to do the DIVISION of your CHOICE",
    "PRESS ENTER TO CONTINUE",
    29,
    "What is the QUOTIENT of:",
    29,
    35,
    " \xF6 ",  // the division sign of code page 437
    makeDivisionOperands,
    quotient,
};

}  // namespace zorbley
