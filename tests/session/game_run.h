// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the game on the headless platform from a scripted set of keys, for the flow tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/screens.h"
#include "platform/headless/headless.h"
#include "tests/support/rows.h"

namespace zorbley::test {

// Attribute byte of foreground `f` on background `b`.
constexpr std::uint8_t colours(int f, int b) { return static_cast<std::uint8_t>(b << 4 | f); }

struct GameRun {
  headless::Headless h;
  Game game{h.io, Session{}};
  bool sessionEnded = false;  // End The Session was reached; otherwise the key script ran out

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
