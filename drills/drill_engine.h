// SPDX-License-Identifier: GPL-2.0-or-later
// The drill engine and the per-drill rules. All four drills run the same engine: a level menu,
// the number of questions, the questions themselves, the six-second pause after each answer and
// the report of a one-player game. What differs from drill to drill is one constant DrillRules
// record.
#pragma once

#include <array>
#include <string>

#include "game/screens.h"

namespace zorbley {

// The question in hand; rebuilt for every question.
struct Question {
  double firstOperand = 0;   // printed left of the operator
  double secondOperand = 0;  // printed right of the operator
  double expectedAnswer = 0;
  double typedAnswer = 0;
  double shownAt = 0;  // monotonic clock ticks, read right after the question is drawn
};

struct DrillRules {
  // Sets firstOperand and secondOperand for the level letter (either case). It is called on a
  // freshly cleared screen; a drill that draws while it searches (division's thinking screen)
  // leaves the screen cleared again when it returns.
  using MakeOperands = void (*)(Services& io, const std::string& levelLetter, Question& question);
  // The expected answer from the two operands.
  using Expected = double (*)(double first, double second);

  const char* letter;  // stored in drillLetter: "A", "S", "M" or "D"
  // The six level lines, on rows menuFirstRow, +2, ... +10, from menuColumn.
  std::array<const char*, 6> menuLines;
  int menuColumn;
  // Row of the first level line (6; division 7). "(M)   Return to Main Menu" stands 12 rows
  // below it and the pick prompt 14 rows below it.
  int menuFirstRow;
  const char* drillWord;       // the pick prompt's text after the player's name
  const char* countRetryText;  // key line of the refused-count page, row 18
  int countRetryColumn;
  const char* questionHeading;  // row 12
  int headingColumn;
  int leadSpaces;  // before the first operand on row 15
  const char* operatorText;
  MakeOperands makeOperands;
  Expected expected;
};

extern const DrillRules AdditionRules;
extern const DrillRules SubtractionRules;
extern const DrillRules MultiplicationRules;
extern const DrillRules DivisionRules;

// The record whose letter is `drillLetter` ("A", "S", "M" or "D"); nullptr for another text.
const DrillRules* drillRulesFor(const std::string& drillLetter);

// The steps of a drill, for the engine and the two-player turns. runDrill (game/screens.h) is
// the screen that runs them.

// The level menu. Returns true with a valid level in session.levelLetter, or false on M or m.
bool chooseLevel(Game& game, const DrillRules& rules);
// A count from 1 to 100 into session.questionCount; other counts get the refusal page.
void askQuestionCount(Game& game, const DrillRules& rules);
// One question, from the clearing of the screen to the typed answer and its time.
Question askQuestion(Game& game, const DrillRules& rules);
// The six-second pause after each answer; keys typed meanwhile wait for the next entry.
void pleaseWait(Services& io);
// The report at the end of a one-player game; zeroes the game's tallies afterwards.
void reportOnePlayerGame(Game& game, bool lastAnswerRight);

// "Right !!" and the right tune; "Sorry ..." with the correct answer and the wrong tune.
void showRightAnswer(Game& game);
void showWrongAnswer(Game& game, const Question& question);

// Two-player turns.
// Changes the turn and shows the name of the player whose turn it is on row 6.
void switchTurn(Game& game);
// Credits the answer to the player whose turn it is and gives the feedback.
void creditPairAnswer(Game& game, const Question& question);
// After the pause: the next turn of the drill named by drillLetter (`playing` if the letter names
// none), or the end of the game.
Screen nextPairStep(Game& game, const DrillRules& playing);
// One turn of a two-player game: question, credit, pause, then nextPairStep.
Screen playPairTurn(Game& game, const Screen& self);

}  // namespace zorbley
