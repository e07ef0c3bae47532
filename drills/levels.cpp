// SPDX-License-Identifier: GPL-2.0-or-later
// The addition drill's level table and rules, and the level-table helpers every drill shares.
#include "drills/levels.h"

#include "console/letters.h"

namespace zorbley {

const LevelTable AdditionLevels{{
    {{1, 9}, {1, 9}},                  // A
    {{1, 9}, {10, 99}},                // B
    {{1, 9}, {100, 999}},              // C
    {{1, 9}, {1000, 9999}},            // D
    {{10, 99}, {10, 99}},              // E
    {{10, 99}, {100, 999}},            // F
    {{10, 99}, {1000, 9999}},          // G
    {{100, 999}, {100, 999}},          // H
    {{100, 999}, {1000, 9999}},        // I
    {{1000, 9999}, {1000, 9999}},      // J
    {{1000, 9999}, {10000, 99999}},    // K
    {{10000, 99999}, {10000, 99999}},  // L
}};

std::optional<std::size_t> levelIndex(const std::string& levelLetter) {
  if (levelLetter.size() != 1) return std::nullopt;
  const char c = upperCase(levelLetter[0]);
  if (c >= 'A' && c <= 'L') return static_cast<std::size_t>(c - 'A');
  return std::nullopt;
}

const LevelRow& levelRow(const LevelTable& table, const std::string& levelLetter) {
  // The level menu lets only A to L through; anything else would be a fault of the caller.
  return table[levelIndex(levelLetter).value_or(0)];
}

void drawLevelOperands(Services& io, const LevelTable& table, const std::string& levelLetter,
                       Question& question) {
  const LevelRow& row = levelRow(table, levelLetter);
  question.firstOperand = io.drawWhole(row.first.lo, row.first.hi);
  question.secondOperand = io.drawWhole(row.second.lo, row.second.hi);
}

namespace {

void makeAdditionOperands(Services& io, const std::string& levelLetter, Question& question) {
  drawLevelOperands(io, AdditionLevels, levelLetter, question);
}

double additionAnswer(double first, double second) { return second + first; }

}  // namespace

const DrillRules AdditionRules{
    "A",
    {
        "(A)   Add 1 number  and  1 number      (G)   Add 2 numbers and 4 numbers",
        "(B)   Add 2 numbers  and 1 number      (H)   Add 3 numbers and 3 numbers",
        "(C)   Add 3 numbers  and 1 number      (I)   Add 3 numbers and 4 numbers",
        "(D)   Add 4 numbers  and 1 number      (J)   Add 4 numbers and 4 numbers",
        "(E)   Add 2 numbers and 2 numbers      (K)   Add 4 numbers and 5 numbers",
        "(F)   Add 2 numbers and 3 numbers      (L)   Add 5 numbers and 5 numbers",
    },
    4,
    6,
    ", pick a letter A - L to do the ADDITION of your CHOICE",
    "Press Enter to Continue",
    28,
    "What is the SUM of:",
    31,
    35,
    " + ",
    makeAdditionOperands,
    additionAnswer,
};

}  // namespace zorbley
