// SPDX-License-Identifier: GPL-2.0-or-later
// What a key pressed in the page means to the game: the PC key (character code and scan code)
// for a browser keyboard event, or nothing. Plain C++: the page hands over the event's `key`
// and `code` strings; browser shortcuts (Ctrl, Alt or Meta with a key) never get this far.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/keyboard.h"

namespace zorbley::web {

struct BrowserKey {
  std::string_view key;   // KeyboardEvent.key, UTF-8: "a", "é", "Enter", "ArrowLeft", "F1"
  std::string_view code;  // KeyboardEvent.code, the physical key: "KeyA", "Digit1", "Numpad7"
  bool shift = false;
};

// The key for the game: a typed character that code page 437 has (with the scan code of the
// physical key, 0 when it has none), or a key without a character (code 0 and its PC scan code;
// Enter, Esc, Backspace and Tab with their control codes). None for everything else: dead keys,
// modifiers alone, characters the code page lacks.
std::optional<Key> keyFromBrowser(const BrowserKey& event);

// The single Unicode character that `text` (UTF-8) holds, if it holds exactly one.
std::optional<char32_t> singleCharacter(std::string_view text);

// The PC scan code of the physical key named by KeyboardEvent.code, 0 when unknown.
std::uint8_t scanCodeOfPhysicalKey(std::string_view code);

}  // namespace zorbley::web
