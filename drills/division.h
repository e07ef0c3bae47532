// SPDX-License-Identifier: GPL-2.0-or-later
// The division drill's question search: dividend and divisor are drawn at random and thrown away
// until the quotient is whole, with a thinking screen that counts the attempts and a beep for
// each one.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "console/services.h"

namespace zorbley {

// How a level tests a drawn pair.
enum class DivisionTest {
  Remainder,     // whole-number remainder of dividend by divisor (levels A to H)
  QuotientText,  // a "." in the printed quotient (levels I to L, dividends above 16 bits)
};

struct DivisionLevel {
  double dividendLow;
  double dividendHigh;
  double divisorLow;
  double divisorHigh;
  DivisionTest test;
  bool rejectSmallerDividend;  // dividend below divisor: thrown away, counted apart
  bool rejectEqual;            // divisor equal to dividend: thrown away (quotient 1)
};

extern const std::array<DivisionLevel, 12> DivisionLevels;

// The row of `DivisionLevels` for a level letter, either case (level A for any other text).
const DivisionLevel& divisionLevel(std::string_view levelLetter);

// Divisors drawn for one dividend at levels I to L before it is given up; the next draw is
// counted but never tested.
inline constexpr double kDivisorLimit = 35;

// The search's counters. Both are 0 when a search begins and again when it ends.
struct DivisionSearch {
  double computationCount = 0;
  double divisorTries = 0;
  // Told every figure the thinking screen shows, in order (for watching a search).
  std::function<void(double shown)> countShown;
};

struct DivisionPair {
  double dividend = 0;
  double divisor = 0;
  double quotient = 0;  // at levels I to L read back from the quotient's printed text
};

// Clears the screen and draws "T H I N K I N G" and the computation count's caption.
void showThinkingScreen(Services& io);
// The count after the caption on row 15, digits from column 61.
void showComputationCount(Services& io, double count);

// Runs the level's search on a thinking screen already shown. Ends with a cleared screen and
// the counters of `search` at 0.
DivisionPair searchDivision(Services& io, const DivisionLevel& level, DivisionSearch& search);

// The start of every division question: the thinking screen, then the search for the level.
DivisionPair findDivisionQuestion(Services& io, std::string_view levelLetter);

}  // namespace zorbley
