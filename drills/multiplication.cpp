// SPDX-License-Identifier: GPL-2.0-or-later
// The multiplication drill: its level table and rules.
#include "drills/drill_engine.h"
#include "drills/levels.h"

namespace zorbley {

// The addition table row for row, except that level B's second operand stops at 90.
const LevelTable MultiplicationLevels{{
    {{1, 9}, {1, 9}},                  // A
    {{1, 9}, {10, 90}},                // B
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

namespace {

void makeMultiplicationOperands(Services& io, const std::string& levelLetter, Question& question) {
  drawLevelOperands(io, MultiplicationLevels, levelLetter, question);
}

// At most ten digits (99999 x 99999), exact in a double.
double product(double first, double second) { return second * first; }

}  // namespace

const DrillRules MultiplicationRules{
    "M",
    {
        "(A)  Multiply 1 number by  1  number     (G)  Multiply 2 numbers  by  4 numbers",
        "(B)  Multiply 1 number by  2  numbers    (H)  Multiply 3 numbers  by  3 numbers",
        "(C)  Multiply 1 number by  3  numbers    (I)  Multiply 3 numbers  by  4 numbers",
        "(D)  Multiply 1 number by  4  numbers    (J)  Multiply 4 numbers  by  4 numbers",
        "(E)  Multiply 2 numbers by  2 numbers    (K)  Multiply 4 numbers  by  5 numbers",
        "(F)  Multiply 2 numbers by  3 numbers    (L)  Multiply 5 numbers  by  5 numbers",
    },
    1,
    6,
    ", pick a letter A - L to do the MULTIPLICATION of your CHOICE",
    "PRESS ENTER TO CONTINUE",
    29,
    "What is the PRODUCT of:",
    29,
    34,
    " * ",
    makeMultiplicationOperands,
    product,
};

}  // namespace zorbley
