// SPDX-License-Identifier: GPL-2.0-or-later
// Two-player games: the turn change before each question, the crediting of each answer to the
// player whose turn it is, and the step to the next turn or to the end of the game. The turn is
// the player's number; names are only shown.
#include "drills/drill_engine.h"

namespace zorbley {

namespace {

PlayerTotals& currentTotals(Session& session) {
  return session.currentPlayer == 2 ? session.player2 : session.player1;
}

}  // namespace

void switchTurn(Game& game) {
  Services& io = game.io;
  Session& session = game.session;
  // Blanks over the place of the division drill's thinking text.
  io.locate(12, 33);
  io.printText("               ");
  io.endLine();
  session.currentPlayer = session.currentPlayer == 1 ? 2 : 1;
  session.currentPlayerName =
      session.currentPlayer == 1 ? session.player1Name : session.player2Name;
  io.locate(6, 24);
  io.printText(session.currentPlayerName);
  io.endLine();
}

void creditPairAnswer(Game& game, const Question& question) {
  Session& session = game.session;
  PlayerTotals& totals = currentTotals(session);
  totals.totalTime += session.lastAnswerTime;
  totals.lastAnswer = question.typedAnswer;
  if (totals.lastAnswer == question.expectedAnswer) {
    totals.correct += 1;
    showRightAnswer(game);
  } else {
    showWrongAnswer(game, question);
  }
}

Screen nextPairStep(Game& game, const DrillRules& playing) {
  const Session& session = game.session;
  if (session.currentPlayer == 2 && !(session.questionCount > session.questionNumber)) {
    return Screen{finishPairGame};
  }
  const DrillRules* next = drillRulesFor(session.drillLetter);
  return Screen{playPairTurn, MenuEntry::Full, next != nullptr ? next : &playing};
}

Screen playPairTurn(Game& game, const Screen& self) {
  const DrillRules& rules = *self.drill;
  const Question question = askQuestion(game, rules);
  creditPairAnswer(game, question);
  pleaseWait(game.io);
  return nextPairStep(game, rules);
}

}  // namespace zorbley
