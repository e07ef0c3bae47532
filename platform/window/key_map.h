// SPDX-License-Identifier: GPL-2.0-or-later
// What SDL's key and text events mean to the game: PC keys (character code and scan code),
// and the keys the window keeps for itself (full screen, the pixel shape, closing, Ctrl-C).
//
// A key that types a character comes twice from SDL: first as a key event, then as a text
// event with the character in the keyboard's layout. Its key event only notes the key's scan
// code; the text event delivers the character. Keys without text (Enter, Esc, Backspace, Tab,
// arrows, function keys ...) are delivered from their key events, as are Ctrl with a letter
// (codes 1-26) and Alt with a letter (code 0 and the letter's scan code, as on a PC); the
// text such a combination may still produce is dropped. The right Alt key is Alt only where the
// keyboard's layout makes it no AltGr (SDL calls it right Alt either way).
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

// What the right Alt key is in the keyboard's layout.
enum class RightAlt {
  AltGr,  // it chooses the keys' third level (de, fr ...): what it types is text
  Alt,    // the layout has no third level (US): Alt, as the left one
};

// The right Alt key's meaning from the key symbol the layout gives it (an X or xkbcommon
// keysym: both number them alike): Alt or Meta (left or right) make it Alt; ISO_Level3_Shift,
// Mode_switch, or anything else, AltGr (which leaves its text alone).
RightAlt rightAltOf(unsigned long keysym);

struct Translated {
  std::vector<Key> keys;
  KeyCommand command = KeyCommand::None;
};

class KeyTranslator {
 public:
  Translated keyDown(const SDL_KeyboardEvent& event);
  Translated text(std::string_view utf8);
  // From the layout, when it is known (X): until then, AltGr.
  void setRightAlt(RightAlt meaning) { rightAlt_ = meaning; }

 private:
  RightAlt rightAlt_ = RightAlt::AltGr;
  std::uint8_t textScan_ = 0;  // the scan code of the key whose text is awaited
  bool dropText_ = false;      // the next text belongs to a key already handled
};

}  // namespace zorbley::window
