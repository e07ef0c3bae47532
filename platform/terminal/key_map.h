// SPDX-License-Identifier: GPL-2.0-or-later
// What a key read from the terminal means to the game: a PC key (character code and scan
// code), the interrupt, the suspend, or nothing. Plain C++: the terminal's own key strings are
// looked up by their terminfo names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// A special key by the terminfo name of the string the terminal sends for it.
struct KeyCapability {
  std::string_view name;
  Key key;
};
// Every special key the game knows by its terminfo name. Shifted F1-F12 arrive as F13-F24.
std::span<const KeyCapability> keyCapabilities();

// A byte string the terminal sends for a key, and that key.
struct KeySequence {
  std::string bytes;
  Key key;
};
// The numeric keypad's application codes (SS3 and a letter, as in keypad transmit mode): its
// digits, point, operators and Enter, as a PC's keypad types them with Num Lock on. They come
// before the terminal's own key strings, which may name some of them as Home, End and the rest.
std::vector<KeySequence> keypadSequences();
// The sequences of the xterm family (and the Linux console's function keys), for terminals
// that ignore the keypad mode or whose description lacks them.
std::vector<KeySequence> xtermKeySequences();
// Every sequence the terminal's keys are decoded by, first entries first: the keypad's
// application codes, then `terminals` (the terminal's own key strings), then the common forms.
std::vector<KeySequence> decoderSequences(std::vector<KeySequence> terminals);
// The PC scan code of the key that types the ASCII character `c` on a US keyboard, 0 if none.
std::uint8_t scanCodeOf(char c);

}  // namespace zorbley::terminal
