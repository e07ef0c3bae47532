// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437: the glyph of every screen byte, and the byte of a typed character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorbley::terminal {

// The Unicode character that shows `byte` (0 and 255 show as a blank).
char32_t glyphOf(std::uint8_t byte);
// The byte that a typed Unicode character stands for: ASCII 32-126 and the accented letters,
// symbols and box pieces of 128-254. None for characters the code page does not have and for
// control characters (those are keys, not text).
std::optional<std::uint8_t> byteOf(char32_t character);
// `character` in UTF-8 (a lone surrogate or a value beyond U+10FFFF gives U+FFFD).
std::string utf8(char32_t character);

}  // namespace zorbley::terminal
