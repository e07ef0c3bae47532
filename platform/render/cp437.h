// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 as Unicode: the picture each screen byte shows, and the byte a typed character
// stands for. Plain C++, shared by the window and the web page.
#pragma once

#include <cstdint>
#include <optional>

namespace zorbley::render {

// The Unicode character whose picture code page 437 shows for `byte`: the pictographs for 1-31
// and 127, the letters, symbols and box pieces for 128-254; 0 and 255 show as a blank (U+0020
// and U+00A0).
char32_t cp437Character(std::uint8_t byte);

// The byte of a typed character: ASCII 32-126 and every character of 128-255 (the no-break
// space gives 255). None for characters the code page lacks, and for the pictographs of 1-31
// and 127, whose bytes are control codes when typed.
std::optional<std::uint8_t> cp437Byte(char32_t character);

}  // namespace zorbley::render
