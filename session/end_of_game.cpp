// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a two-player game: the end tune, both players' results, the winner, and the two
// questions that decide what comes next.
#include <array>
#include <string>

#include "console/colours.h"
#include "console/letters.h"
#include "drills/tunes.h"
#include "game/screens.h"

namespace zorbley {

namespace {

using namespace colour;

struct Standing {
  double p1, p2;  // percentiles
  double t1, t2;  // total times in seconds, as the results show them
};

enum class Named { Nobody, Player1, Player2 };

// One rule of the verdict: when it holds, `before`, the player's name and `after` are written at
// `row`, and once more at `againRow` when there is one.
struct Verdict {
  bool (*holds)(const Standing&);
  int row;
  int againRow;  // 0: written once
  int column;
  const char* before;
  Named named;
  const char* after;
};

// The first rule that holds is applied; all comparisons are exact.
constexpr std::array<Verdict, 8> kVerdicts{{
    {[](const Standing& s) { return s.p1 == 0 && s.p2 == 0; }, 12, 20, 29, "NO WINNER THIS GAME !!",
     Named::Nobody, ""},
    {[](const Standing& s) { return s.p1 == s.p2 && s.t1 == s.t2; }, 12, 19, 25,
     "THIS IS A TIE GAME - TRY AGAIN", Named::Nobody, ""},
    {[](const Standing& s) { return s.p1 == s.p2 && s.t1 < s.t2; }, 12, 0, 19, "POINTS ARE TIED - ",
     Named::Player1, " WINS WITH LESS TIME"},
    {[](const Standing& s) { return s.p1 == s.p2 && s.t2 < s.t1; }, 20, 0, 19, "POINTS ARE TIED - ",
     Named::Player2, " WINS WITH LESS TIME"},
    {[](const Standing& s) { return s.p1 > s.p2 && s.t1 < s.t2; }, 12, 0, 31, "", Named::Player1,
     " IS THE WINNER"},
    {[](const Standing& s) { return s.p2 > s.p1 && s.t2 < s.t1; }, 20, 0, 31, "", Named::Player2,
     " IS THE WINNER"},
    {[](const Standing& s) { return s.p1 > s.p2; }, 12, 0, 20, "", Named::Player1,
     " WINS WITH THE MOST CORRECT ANSWERS"},
    {[](const Standing& s) { return s.p2 > s.p1; }, 20, 0, 20, "", Named::Player2,
     " WINS WITH THE MOST CORRECT ANSWERS"},
}};

void showResults(Services& io, const std::string& name, const PlayerTotals& totals,
                 double questionCount, int row) {
  io.locate(row, 20);
  io.printText(name);
  io.printText(", You got ");
  io.printNumber(totals.correct);
  io.printText(" out of a possible ");
  io.printNumber(questionCount);
  io.endLine();
  io.locate(row + 2, 20);
  io.printUsing("Your total time is #####.###### seconds", secondsOf(totals.totalTime));
  io.endLine();
  io.locate(row + 4, 28);
  io.printUsing("You rate ###.# percentile", totals.percentile);
  io.endLine();
}

void writeVerdict(Services& io, const Session& session, const Verdict& verdict, int row) {
  io.locate(row, verdict.column);
  if (*verdict.before != '\0') io.printText(verdict.before);
  if (verdict.named == Named::Player1) io.printText(session.player1Name);
  if (verdict.named == Named::Player2) io.printText(session.player2Name);
  if (*verdict.after != '\0') io.printText(verdict.after);
  io.endLine();
}

void showVerdict(Services& io, const Session& session) {
  const Standing standing{session.player1.percentile, session.player2.percentile,
                          secondsOf(session.player1.totalTime),
                          secondsOf(session.player2.totalTime)};
  for (const Verdict& verdict : kVerdicts) {
    if (!verdict.holds(standing)) continue;
    writeVerdict(io, session, verdict, verdict.row);
    if (verdict.againRow != 0) writeVerdict(io, session, verdict, verdict.againRow);
    return;
  }
}

// "Do you wish to play another game ?" until Y, y, N or n: true for another game.
bool askPlayAgain(Game& game) {
  Services& io = game.io;
  for (;;) {
    io.clearScreen();
    io.locate(12, 24);
    io.printText("Do you wish to play another game ?");
    io.endLine();
    io.offerChoices("YN");
    const std::string key = io.readKeys(1);
    if (isLetterKey(key, 'Y')) return true;
    if (isLetterKey(key, 'N')) return false;
  }
}

// "Will ... be playing again ?" until Y, y, N or n: the same pair again, or a new set-up.
Screen askSamePair(Game& game) {
  Services& io = game.io;
  Session& session = game.session;
  for (;;) {
    io.clearScreen();
    io.locate(12, 20);
    io.printText("Will ");
    io.printText(session.player1Name);
    io.printText(" and ");
    io.printText(session.player2Name);
    io.printText(" be playing again ?");
    io.endLine();
    io.offerChoices("YN");
    const std::string key = io.readKeys(1);
    if (isLetterKey(key, 'Y')) {
      io.clearScreen();
      session.currentPlayer = 0;
      session.zeroGameTotals();
      session.namesEntered = 0;
      return Screen{greetPair};
    }
    if (isLetterKey(key, 'N')) return Screen{changePlayers};
  }
}

}  // namespace

Screen finishPairGame(Game& game, const Screen&) {
  Services& io = game.io;
  Session& session = game.session;
  const bool colour = session.colourMode();
  playTune(io, GameOverTune);
  session.player1.percentile = session.player1.correct * (100 / session.questionCount);
  session.player2.percentile = session.player2.correct * (100 / session.questionCount);
  io.clearScreen();
  showResults(io, session.player1Name, session.player1, session.questionCount, 6);
  showResults(io, session.player2Name, session.player2, session.questionCount, 14);
  if (colour) {
    io.setColour(kBlinkingYellow, kBlue, kBlue);
  } else {
    io.setColour(kBlinkingBrightWhite, kBlack, kBlack);
  }
  showVerdict(io, session);
  if (colour) {
    io.setColour(kLightCyan, kBlue, kBlue);
  } else {
    io.setColour(kBrightWhite, kBlack, kBlack);
  }
  io.locate(22, 29);
  io.printText("PRESS ENTER TO CONTINUE");
  io.endLine();
  io.readKeys(1);
  if (!askPlayAgain(game)) {
    io.clearScreen();
    return mainMenu(MenuEntry::WithoutGreeting);
  }
  return askSamePair(game);
}

}  // namespace zorbley
