// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/screens.h"

namespace zorbley {

// Calls each screen with itself and swaps in the one it returns; a null first runs nothing.
void runScreens(Game& game, Screen first) {
  Screen screen = first;
  while (screen.run != nullptr) {
    screen = screen.run(game, screen);
  }
}

void playGame(Services& io) {
  Game game{io, Session{}};
  runScreens(game, Screen{startGame});
}

}  // namespace zorbley
