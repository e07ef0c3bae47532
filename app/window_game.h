// SPDX-License-Identifier: GPL-2.0-or-later
// The whole game in a window of its own, with the speaker on the sound card: the SDL module's
// entry (platform/sdl_module.h hands it to the program).
#pragma once

#include "platform/window/window_game.h"

namespace zorbley::window {

// Plays the game in a window until End The Session or the window is closed (0), Ctrl-C
// (kInterruptedStatus), the display goes away (kDisplayLostStatus) or a failure report (1, the
// report also on standard error). With a font file that cannot be used, or without a display:
// one line on standard error, and 2.
int runWindowGame(const WindowOptions& options);

}  // namespace zorbley::window
