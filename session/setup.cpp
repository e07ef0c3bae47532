// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up and player set-up: the colour question, the number of players, their names and the
// greeting that leads into the main menu.
#include "console/colours.h"
#include "game/screens.h"

namespace zorbley {

namespace {

using namespace colour;

constexpr std::string_view kHello = "Hello, my name is Zorbley";

// The two-player name entry. Player 1 has the first turn of the next game.
void enterPairNames(Game& game) {
  Services& io = game.io;
  Session& session = game.session;
  io.clearScreen();
  session.currentPlayer = 0;
  if (session.namesEntered < 1) {
    io.locate(12, 27);
    io.printText(kHello);
    io.endLine();
  }
  io.locate(14, 16);
  session.player1Name = io.inputText("Player 1, type your First name then press ENTER  ");
  io.clearScreen();
  io.locate(14, 16);
  session.player2Name = io.inputText("Player 2, type your First name then press ENTER  ");
  io.clearScreen();
  session.namesEntered += 1;
}

}  // namespace

Screen startGame(Game& game, const Screen&) {
  Services& io = game.io;
  io.hideKeyLine();
  io.clearScreen();
  io.locate(12, 26);
  io.printText("   Do You Have A Color Monitor ");
  io.endLine();
  io.locate(14, 32);
  io.printText("Type  Y   or   N");
  io.endLine();
  io.offerChoices("YN", true);
  game.session.colourKey = io.readKeys(1);
  if (!game.session.colourMode()) {
    io.setTextMode();
    io.setColour(kBrightWhite, kBlack, kBlack);
  }
  return Screen{runPlayerSetup};
}

Screen runPlayerSetup(Game& game, const Screen&) {
  Services& io = game.io;
  Session& session = game.session;
  if (session.colourMode()) io.setColour(kLightCyan, kBlue, kBlue);
  for (;;) {
    io.hideKeyLine();
    io.clearScreen();
    io.randomize(io.timerSeconds());
    io.locate(10, 23);
    io.printText("How many will be playing  1 or 2  ?");
    io.endLine();
    io.locate(12, 24);
    const double count = io.inputNumber("Type 1 or 2 , then press ENTER   ");
    // Another number keeps the count of an earlier set-up; before the first choice it asks again.
    if (count == 1 || count == 2) session.playerCount = count;
    if (count >= 1 && session.playerCount != 0) break;
  }
  if (session.playerCount == 1) {
    io.clearScreen();
    io.locate(12, 27);
    io.printText(kHello);
    io.endLine();
    io.locate(14, 21);
    session.currentPlayerName = io.inputText("Type your First name then press ENTER  ");
    return mainMenu(MenuEntry::Full);
  }
  enterPairNames(game);
  return Screen{greetPair};
}

Screen changePlayers(Game& game, const Screen&) {
  game.session.zeroGameTotals();
  return Screen{runPlayerSetup};
}

Screen greetPair(Game& game, const Screen&) {
  Services& io = game.io;
  io.locate(4, 13);
  io.printText("O.K. ");
  io.printText(game.session.player1Name);
  io.printText(" and ");
  io.printText(game.session.player2Name);
  io.printText(", what would you like to do?");
  io.endLine();
  game.session.zeroGameTotals();
  return mainMenu(MenuEntry::AfterPairGreeting);
}

}  // namespace zorbley
