// SPDX-License-Identifier: GPL-2.0-or-later
// The one way a test starts a game: a GameRun is the headless platform with a Game on it. A test
// sets the session up as an earlier screen would leave it (or leaves it new, as at start-up),
// scripts the keys, and runs the game's screens from any screen until the session ends or the
// script runs out; then it reads the screen, the session and the notes back.
//
//   GameRun run;
//   run.onePlayer("Ann").keys().type("A").line("3");
//   run.from(Screen{runDrill, MenuEntry::Full, &AdditionRules});
//
// A test that calls one screen's function by itself passes it `run.game`; a fixture that needs
// more (tests/drills/drill_fixture.h) derives from GameRun. Only a test that replaces one of the
// platform's pieces (its own key source or display) puts Services and a Game together itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/screens.h"
#include "platform/headless/headless.h"
#include "tests/support/rows.h"

namespace zorbley::test {

struct GameRun {
  headless::Headless h;
  Game game{h.io, Session{}};
  bool sessionEnded = false;  // End The Session was reached; otherwise the key script ran out

  // The session as the set-up leaves it for one player, with the colour answer `colourKey`.
  GameRun& onePlayer(const std::string& name, const std::string& colourKey = "Y") {
    game.session.colourKey = colourKey;
    game.session.playerCount = 1;
    game.session.currentPlayerName = name;
    return *this;
  }
  // The session as the set-up leaves it for a pair, before the first turn.
  GameRun& twoPlayers(const std::string& first, const std::string& second,
                      const std::string& colourKey = "Y") {
    game.session.colourKey = colourKey;
    game.session.playerCount = 2;
    game.session.player1Name = first;
    game.session.player2Name = second;
    game.session.currentPlayer = 0;
    game.session.currentPlayerName = "";
    return *this;
  }

  headless::ScriptedKeys& keys() { return h.keys; }
  // Runs screens from `first` until the session ends or the script has no key left.
  GameRun& from(Screen first) {
    try {
      runScreens(game, first);
      sessionEnded = true;
    } catch (const headless::ScriptEnded&) {
    }
    return *this;
  }
  // Runs the whole program from its first screen.
  GameRun& play() { return from(Screen{startGame}); }

  // Row `r` without its trailing blanks.
  std::string row(int r) const { return trimmedRow(h, r); }
  // Rows `first` to `first + n - 1`, each without its trailing blanks.
  std::vector<std::string> rows(int first, int n) const {
    std::vector<std::string> result;
    for (int r = first; r < first + n; ++r) result.push_back(row(r));
    return result;
  }
  std::uint8_t at(int r, int c) const { return h.attributeAt(r, c); }
};

}  // namespace zorbley::test
