// SPDX-License-Identifier: GPL-2.0-or-later
// Letters in either case, as the keyboard and the menus take them: ASCII only, so that the
// locale never changes which key is which choice.
#pragma once

#include <string_view>

namespace zorbley {

// `c` in upper case when it is a small ASCII letter, otherwise `c` itself.
constexpr char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `c` is the letter `upper` (a capital) in either case.
constexpr bool isLetter(char c, char upper) { return upperCase(c) == upper; }

// Whether a key read as text is the single letter `upper` (a capital) in either case.
constexpr bool isLetterKey(std::string_view key, char upper) {
  return key.size() == 1 && isLetter(key[0], upper);
}

}  // namespace zorbley
