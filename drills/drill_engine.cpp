// SPDX-License-Identifier: GPL-2.0-or-later
// The drill engine: level menu, question count, questions, feedback, the pause and the
// one-player report. Every drill-specific text, position and rule comes from DrillRules.
#include "drills/drill_engine.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/letters.h"
#include "drills/levels.h"
#include "drills/tunes.h"

namespace zorbley {

namespace {

using namespace colour;

// Runs a drill as a loop of level choice, question count and questions, keeping its progress in
// game.session. chooseLevel and askQuestionCount store the level and count that askQuestion then
// reads, so they must come first. A one-player game repeats question, feedback and pause until
// questionNumber reaches questionCount, and its report zeroes the tallies for the next game. A
// two-player game leaves the loop for playPairTurn, which is handed the same rules.
constexpr int kLowestCount = 1;
constexpr int kHighestCount = 100;
constexpr double kPauseSeconds = 6;
constexpr int kOnePlayerChirp = 2;
constexpr int kPairChirp = 4;

// The count prompt's blanks carry its second half to row 14 on the 80-column screen.
const std::string kCountPrompt = "How many questions do you want to answer?" +
                                 std::string(124, ' ') + "Enter a number and press  ENTER   ";

bool isPair(const Session& session) { return session.playerCount == 2; }

void drawLevelChoices(Game& game, const DrillRules& rules) {
  Services& io = game.io;
  const bool colour = game.session.colourMode();
  io.locate(4, 30);
  if (colour) io.setColour(kYellow, kBlue, kBlue);
  io.printText("Here are your Choices");
  io.endLine();
  int row = rules.menuFirstRow;
  for (const char* line : rules.menuLines) {
    io.locate(row, rules.menuColumn);
    io.printText(line);
    io.endLine();
    row += 2;
  }
  io.locate(rules.menuFirstRow + 12, 27);
  if (colour) io.setColour(kBlinkingBrightWhite, kBlue, kBlue);
  io.printText("(M)   Return to Main Menu");
  io.endLine();
  io.locate(rules.menuFirstRow + 14, 5);
  if (colour) io.setColour(kLightGreen, kBlue, kBlue);
  io.printText("Now ");
  io.printText(game.session.currentPlayerName);
  io.printText(rules.drillWord);
  io.endLine();
}

// If 2.5 were accepted, the game would ask 3 questions, and three right answers would rate 3 x
// (100 / 2.5) = 120.
bool isAcceptedCount(double count) {
  // A count with a fraction is refused too: the report would rate more than 100 percentile.
  return count >= kLowestCount && count <= kHighestCount && count == std::floor(count);
}

// One one-player game from its first question to its report.
void playOnePlayerGame(Game& game, const DrillRules& rules) {
  Session& session = game.session;
  bool lastAnswerRight = false;
  do {
    // askQuestion raises questionNumber itself, so the loop test below sees the number just
    // answered: with a count of 1, the test 1 > 1 ends the game after one question.
    const Question question = askQuestion(game, rules);
    lastAnswerRight = question.typedAnswer == question.expectedAnswer;
    if (lastAnswerRight) {
      showRightAnswer(game);
      pleaseWait(game.io);
      session.solo.correct += 1;
    } else {
      showWrongAnswer(game, question);
      pleaseWait(game.io);
    }
  } while (session.questionCount > session.questionNumber);
  reportOnePlayerGame(game, lastAnswerRight);
}

}  // namespace

// The match is exact, so a lower-case letter gives nullptr. The result points at the shared
// constant record, which the caller does not own.
const DrillRules* drillRulesFor(const std::string& drillLetter) {
  static const std::array<const DrillRules*, 4> kDrills{&AdditionRules, &SubtractionRules,
                                                        &MultiplicationRules, &DivisionRules};
  for (const DrillRules* rules : kDrills) {
    if (drillLetter == rules->letter) return rules;
  }
  return nullptr;
}

// self.drill must point to a record. Only M at the level menu or a two-player game leaves the
// loop; after a one-player report the level menu comes up again.
Screen runDrill(Game& game, const Screen& self) {
  const DrillRules& rules = *self.drill;
  for (;;) {
    if (!chooseLevel(game, rules)) return mainMenu(MenuEntry::Full);
    askQuestionCount(game, rules);
    if (isPair(game.session)) return Screen{playPairTurn, MenuEntry::Full, &rules};
    playOnePlayerGame(game, rules);
  }
}

bool chooseLevel(Game& game, const DrillRules& rules) {
  Services& io = game.io;
  Session& session = game.session;
  io.clearScreen();
  if (isPair(session)) {
    io.locate(2, 12);
    io.printText("I need to know how easy or hard you want your questions!");
  } else {
    io.locate(2, 10);
    if (session.colourMode()) io.setColour(kLightGreen, kBlue, kBlue);
    io.printText(session.currentPlayerName);
    io.printText(", I need to know how easy or hard you want your questions!");
  }
  io.endLine();
  // A key that is neither a level nor M comes round again. The heading is drawn before the loop,
  // so only the menu is redrawn.
  for (;;) {
    drawLevelChoices(game, rules);
    // An offer covers only the next readKeys, so each round makes it again.
    io.offerChoices("ABCDEFGHIJKLM");
    // This stores whatever key was read, M included, so levelLetter holds a level only when the
    // method returns true.
    session.levelLetter = io.readKeys(1);
    session.drillLetter = rules.letter;
    io.clearScreen();
    if (levelIndex(session.levelLetter)) return true;
    if (isLetterKey(session.levelLetter, 'M')) return false;
    io.clearScreen();
  }
}

void askQuestionCount(Game& game, const DrillRules& rules) {
  Services& io = game.io;
  for (;;) {
    io.clearScreen();
    io.locate(12, 19);
    const double count = io.inputNumber(kCountPrompt);
    if (isAcceptedCount(count)) {
      game.session.questionCount = count;
      return;
    }
    io.clearScreen();
    io.locate(12, 14);
    io.printText("Lowest acceptable is 1 and highest acceptable is 100");
    io.locate(18, rules.countRetryColumn);
    io.printText(rules.countRetryText);
    // No choices are offered here, so any key brings the prompt back.
    io.readKeys(1);
  }
}

Question askQuestion(Game& game, const DrillRules& rules) {
  Services& io = game.io;
  Session& session = game.session;
  Question question;
  io.clearScreen();
  // The operands come first because a drill may draw and clear the screen while it searches, as
  // division does; the name that switchTurn puts on row 6 would be wiped if the turn changed
  // earlier.
  rules.makeOperands(io, session.levelLetter, question);
  if (isPair(session)) {
    switchTurn(game);
    playQuestionChirp(io, kPairChirp);
    // The number stays put on player 2's turn, so player 2 answers under the number player 1 was
    // given.
    if (session.currentPlayer != 2) session.questionNumber += 1;
    if (session.colourMode()) io.setColour(kLightGreen, kBlue, kBlue);
  } else {
    playQuestionChirp(io, kOnePlayerChirp);
    session.questionNumber += 1;
  }
  io.locate(8, 24);
  io.printText("This is question number ");
  io.printNumber(session.questionNumber);
  io.printText(" of ");
  io.printNumber(session.questionCount);
  io.endLine();
  io.locate(12, rules.headingColumn);
  io.printText(rules.questionHeading);
  for (int i = 0; i < 3; ++i) io.endLine();
  io.printText(std::string(static_cast<std::size_t>(rules.leadSpaces), ' '));
  io.printNumber(question.firstOperand);
  io.printText(rules.operatorText);
  io.printNumber(question.secondOperand);
  io.endLine();
  // The clock is read after the question is drawn, so neither the operand search nor the drawing
  // counts as answer time. The monotonic count never goes back, so an answer given across midnight
  // gets no negative time.
  question.shownAt = io.monotonicTicks();
  question.expectedAnswer = rules.expected(question.firstOperand, question.secondOperand);
  io.locate(17, 23);
  question.typedAnswer = io.inputNumber("Enter your answer and press ENTER  ");
  session.lastAnswerTime = io.monotonicTicks() - question.shownAt;
  if (!isPair(session)) session.solo.totalTime += session.lastAnswerTime;
  return question;
}

void showRightAnswer(Game& game) {
  Services& io = game.io;
  if (game.session.colourMode()) {
    io.setColour(kBlinkingBrightWhite, kBlue, kBlue);
  } else {
    io.setColour(kBlinkingBrightWhite, kBlack, kBlack);
  }
  io.locate(20, 37);
  io.printText("Right !!");
  io.endLine();
  playTune(io, RightTune);
}

void showWrongAnswer(Game& game, const Question& question) {
  Services& io = game.io;
  io.locate(19, 22);
  io.printText("Sorry ");
  io.printText(game.session.currentPlayerName);
  io.printText(" ...That answer is incorrect.");
  io.endLine();
  io.locate(21, 22);
  io.printText("The correct answer is ");
  io.nextZone();
  io.printNumber(question.expectedAnswer);
  io.endLine();
  playTune(io, WrongTune);
}

void pleaseWait(Services& io) {
  // Taken before the message is drawn, so the drawing is part of the six seconds and not added to
  // them.
  const double start = io.monotonicSeconds();
  io.locate(23, 35);
  io.setColour(kBrightWhite, kBlue, kBlue);
  io.printText("PLEASE WAIT");
  io.endLine();
  io.waitUntilMonotonic(start, kPauseSeconds);
  io.setColour(kLightGreen, kBlue, kBlue);
}

void reportOnePlayerGame(Game& game, bool lastAnswerRight) {
  Services& io = game.io;
  Session& session = game.session;
  playTune(io, GameOverTune);
  io.clearScreen();
  io.locate(9, 20);
  io.printText(session.currentPlayerName);
  // The capitals depend on the last answer alone, not on the score: 1 right out of 10 gets them if
  // it was the tenth.
  io.printText(lastAnswerRight ? ", YOU GOT " : ", You got ");
  io.printNumber(session.solo.correct);
  io.printText(lastAnswerRight ? " OUT OF A POSSIBLE " : " out of a possible ");
  io.printNumber(session.questionCount);
  io.endLine();
  io.locate(15, 24);
  io.printUsing(lastAnswerRight ? "Your total time is ####.## seconds"
                                : "Your total time is #####.## seconds",
                secondsOf(session.solo.totalTime));
  // With 15 right out of 20 this is 15 x (100 / 20) = 75. askQuestionCount admits no count below
  // 1, so the divisor is not 0.
  session.solo.percentile = session.solo.correct * (100 / session.questionCount);
  io.locate(12, 28);
  io.printUsing("You rate ###.# percentile", session.solo.percentile);
  io.locate(19, 29);
  io.printText("PRESS ENTER TO CONTINUE");
  io.endLine();
  io.readKeys(1);
  // runDrill starts the next game without resetting anything, so the tallies must be zeroed here.
  // A questionNumber left at 10 would make the next game of 10 begin at question 11 and end after
  // it.
  session.questionNumber = 0;
  session.solo.correct = 0;
  session.lastAnswerTime = 0;
  session.solo.totalTime = 0;
}

}  // namespace zorbley
