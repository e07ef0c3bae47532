// SPDX-License-Identifier: GPL-2.0-or-later
// Screens hand over by returning the screen that follows; one loop runs them, so a session
// of any length runs on a flat stack.
#pragma once

#include "console/services.h"
#include "game/session.h"

namespace zorbley {

struct DrillRules;

struct Game {
  Services& io;
  Session session;
};

struct Screen {
  using Run = Screen (*)(Game& game, const Screen& self);
  Run run = nullptr;  // none: the session is over
  MenuEntry entry = MenuEntry::Full;
  const DrillRules* drill = nullptr;
};

// Runs screens from `first` until one ends the session.
void runScreens(Game& game, Screen first);
// The whole program on the given services: start-up to End The Session.
void playGame(Services& io);

// Session flow.
Screen startGame(Game& game, const Screen& self);
Screen runPlayerSetup(Game& game, const Screen& self);
Screen changePlayers(Game& game, const Screen& self);
Screen greetPair(Game& game, const Screen& self);
Screen runMainMenu(Game& game, const Screen& self);
Screen endSession(Game& game, const Screen& self);
// The end of a two-player game: results, winner, play again.
Screen finishPairGame(Game& game, const Screen& self);
// A drill, from its level menu; self.drill names it.
Screen runDrill(Game& game, const Screen& self);
// Information pages.
Screen showInstructions(Game& game, const Screen& self);
Screen showLegalPages(Game& game, const Screen& self);

inline Screen mainMenu(MenuEntry entry) { return Screen{runMainMenu, entry, nullptr}; }

}  // namespace zorbley
