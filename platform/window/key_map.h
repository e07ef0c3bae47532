// SPDX-License-Identifier: GPL-2.0-or-later
// What SDL's key and text events mean to the game: PC keys (character code and scan code),
// and the keys the window keeps for itself (full screen, the pixel shape, closing, Ctrl-C).
//
// A key that types a character comes twice from SDL: first as a key event, then as a text
// event with the character in the keyboard's layout. Its key event only notes the key's scan
// code; the text event delivers the character. Keys without text (Enter, Esc, Backspace, Tab,
// arrows, function keys ...) are delivered from their key events, as are Ctrl with a letter
// (codes 1-26) and left Alt with a letter (code 0 and the letter's scan code, as on a PC); the
// text such a combination may still produce is dropped.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace zorbley::window {

// The PC scan code of a physical key, 0 when it has none.
std::uint8_t pcScanCode(SDL_Scancode scancode);

enum class KeyCommand {
  None,
  ToggleFullScreen,    // F11 or Alt+Enter: never reaches the game
  ToggleSquarePixels,  // Alt+P: the 4:3 picture or the unstretched one
  Close,               // Alt+F4: closes the window, as the window manager's key does
  Interrupt,           // Ctrl-C: ends the program, as in the terminal
};

struct Translated {
  std::vector<Key> keys;
  KeyCommand command = KeyCommand::None;
};

class KeyTranslator {
 public:
  Translated keyDown(const SDL_KeyboardEvent& event);
  Translated text(std::string_view utf8);

 private:
  std::uint8_t textScan_ = 0;  // the scan code of the key whose text is awaited
  bool dropText_ = false;      // the next text belongs to a key already handled
};

}  // namespace zorbley::window
