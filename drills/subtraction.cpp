// SPDX-License-Identifier: GPL-2.0-or-later
// The subtraction drill: its level table, drawn so that the answer is never below 0, and its rules.
#include "drills/drill_engine.h"
#include "drills/levels.h"

namespace zorbley {

namespace {
constexpr auto kFirst = DrawnFirst::First;
constexpr auto kSecond = DrawnFirst::Second;
}  // namespace

// The wider number comes first. Where both operands share a range the pair is drawn again until
// the first is not below the second; elsewhere the first range lies wholly above the second.
const std::array<SubtractionRow, kLevelCount> SubtractionLevels{{
    {{{1, 9}, {1, 9}}, kFirst, true},                  // A
    {{{10, 99}, {1, 9}}, kFirst, false},               // B
    {{{100, 999}, {1, 9}}, kFirst, false},             // C
    {{{1000, 9999}, {1, 9}}, kFirst, false},           // D
    {{{10, 99}, {10, 99}}, kFirst, true},              // E
    {{{100, 999}, {10, 99}}, kSecond, false},          // F
    {{{1000, 9999}, {10, 99}}, kSecond, false},        // G
    {{{100, 999}, {100, 999}}, kFirst, true},          // H
    {{{1000, 9999}, {100, 999}}, kSecond, false},      // I
    {{{1000, 9999}, {1000, 9999}}, kFirst, true},      // J
    {{{10000, 99999}, {1000, 9999}}, kSecond, false},  // K
    {{{10000, 99999}, {10000, 99999}}, kFirst, true},  // L
}};

namespace {

void makeSubtractionOperands(Services& io, const std::string& levelLetter, Question& question) {
  const SubtractionRow& row = SubtractionLevels[levelIndex(levelLetter).value_or(0)];
  const OperandRange& first = row.ranges.first;
  const OperandRange& second = row.ranges.second;
  do {
    if (row.drawnFirst == DrawnFirst::First) {
      question.firstOperand = io.drawWhole(first.lo, first.hi);
      question.secondOperand = io.drawWhole(second.lo, second.hi);
    } else {
      question.secondOperand = io.drawWhole(second.lo, second.hi);
      question.firstOperand = io.drawWhole(first.lo, first.hi);
    }
  } while (row.redraw && question.firstOperand < question.secondOperand);
}

double difference(double first, double second) { return first - second; }

}  // namespace

const DrillRules SubtractionRules{
    "S",
    {
        "(A)  Subtract 1 number from 1 number     (G)  Subtract 2 numbers from 4 numbers",
        "(B)  Subtract 1 number from 2 numbers    (H)  Subtract 3 numbers from 3 numbers",
        "(C)  Subtract 1 number from 3 numbers    (I)  Subtract 3 numbers from 4 numbers",
        "(D)  Subtract 1 number from 4 numbers    (J)  Subtract 4 numbers from 4 numbers",
        "(E)  Subtract 2 numbers from 2 numbers   (K)  Subtract 4 numbers from 5 numbers",
        "(F)  Subtract 2 numbers from 3 numbers   (L)  Subtract 5 numbers from 5 numbers",
    },
    1,
    6,
    ", pick a letter A - L to do the SUBTRACTION of your CHOICE",
    "Press Enter to Continue",
    28,
    "What is the DIFFERENCE of:",
    28,
    34,
    " - ",
    makeSubtractionOperands,
    difference,
};

}  // namespace zorbley
