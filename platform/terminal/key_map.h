// SPDX-License-Identifier: GPL-2.0-or-later
// What a key read from the terminal means to the game: a PC key (character code and scan
// code), the interrupt, the suspend, or nothing.
#pragma once

#include <cstdint>

#include "console/keyboard.h"

namespace zorbley::terminal {

enum class KeyAction { Deliver, Interrupt, Suspend, Ignore };

struct TranslatedKey {
  KeyAction action = KeyAction::Ignore;
  Key key{};
  friend bool operator==(const TranslatedKey&, const TranslatedKey&) = default;
};

// A character the terminal sent (after UTF-8 decoding).
TranslatedKey translateCharacter(char32_t character);
// A special key the terminal library decoded (its KEY_ code).
TranslatedKey translateKeyCode(int code);
// The PC scan code of the key that types the ASCII character `c` on a US keyboard, 0 if none.
std::uint8_t scanCodeOf(char c);

}  // namespace zorbley::terminal
