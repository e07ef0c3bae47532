// SPDX-License-Identifier: GPL-2.0-or-later
// The session record: everything the game remembers from one screen to the next.
#pragma once

#include <string>

#include "console/letters.h"
#include "console/timer.h"

namespace zorbley {

// Answer times are kept as whole counts of clock ticks, so that equal times stay equal however
// they were summed; secondsOf turns a count into the seconds shown and compared.
inline double secondsOf(double ticks) { return ticks * kSecondsPerTick; }

// Every count, total and answer here is a double, as is every number the game reads, works out
// and prints. What a player types reaches the comparisons as typed: a count of 2.5 or 1e10 is
// refused, never rounded or wrapped into one that is accepted, and an answer of 2.5 is wrong
// where 2 is right. A rating is `correct * (100 / count)` in fractions (100 / 3 is 33.33...,
// where ints would give 33). Keep them doubles.
struct PlayerTotals {
  double correct = 0;
  double totalTime = 0;  // clock ticks: the sum of the answer times
  double percentile = 0;
  double lastAnswer = 0;
};

struct Session {
  std::string colourKey;
  double playerCount = 0;
  std::string player1Name;
  std::string player2Name;
  std::string currentPlayerName;
  double currentPlayer = 0;
  double namesEntered = 0;
  std::string drillLetter;
  std::string levelLetter;
  double questionCount = 0;
  double questionNumber = 0;
  double lastAnswerTime = 0;  // clock ticks the latest answer took
  PlayerTotals solo;
  PlayerTotals player1;
  PlayerTotals player2;

  // Colour mode: the colour answer was Y or y.
  bool colourMode() const { return isLetterKey(colourKey, 'Y'); }
  // The main menu's choice lines are highlighted unless the answer was N or n.
  bool menuHighlighting() const { return !isLetterKey(colourKey, 'N'); }

  void zeroGameTotals() {
    zeroPairTotals();
    solo.correct = 0;
    solo.totalTime = 0;
  }
  void zeroPairTotals() {
    questionNumber = 0;
    for (PlayerTotals* totals : {&player1, &player2}) {
      totals->correct = 0;
      totals->totalTime = 0;
      totals->percentile = 0;
    }
  }
};

// The three ways into the main menu.
enum class MenuEntry { Full, AfterPairGreeting, WithoutGreeting };

}  // namespace zorbley
