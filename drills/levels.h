// SPDX-License-Identifier: GPL-2.0-or-later
// The level tables: for each level letter A to L the ranges the two operands are drawn from.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "drills/drill_engine.h"

namespace zorbley {

inline constexpr std::size_t kLevelCount = 12;

// Every whole number from lo to hi, both included.
struct OperandRange {
  double lo;
  double hi;
};

struct LevelRow {
  OperandRange first;   // firstOperand, printed left of the operator
  OperandRange second;  // secondOperand, printed right of it
};

// One row per level letter, A first.
using LevelTable = std::array<LevelRow, kLevelCount>;

extern const LevelTable AdditionLevels;
extern const LevelTable MultiplicationLevels;  // as addition, but level B's second stops at 90

// Subtraction's rows also say which operand takes the first random value, and whether the pair
// is drawn again until the first operand is not below the second (rows where both share a range).
enum class DrawnFirst { First, Second };
struct SubtractionRow {
  LevelRow ranges;
  DrawnFirst drawnFirst;
  bool redraw;
};
extern const std::array<SubtractionRow, kLevelCount> SubtractionLevels;

// 0 for "A" or "a" up to 11 for "L" or "l"; none for any other text.
std::optional<std::size_t> levelIndex(const std::string& levelLetter);
// The row of `table` for a valid level letter (either case).
const LevelRow& levelRow(const LevelTable& table, const std::string& levelLetter);
// Draws firstOperand from the row's first range, then secondOperand from its second range.
void drawLevelOperands(Services& io, const LevelTable& table, const std::string& levelLetter,
                       Question& question);

}  // namespace zorbley
