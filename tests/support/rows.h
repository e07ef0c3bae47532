// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the headless screen back in tests: a row as text without its trailing blanks, and the
// text and attribute bytes a test expects to find there.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "platform/headless/headless.h"

namespace zorbley::test {

inline std::string trimmedRow(const headless::Headless& h, int r) {
  std::string text = h.row(r);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A row that holds `text` from `column` on, as trimmedRow reads it.
inline std::string atColumn(int column, const std::string& text) {
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
}

// `text` as a whole screen row: blanks to column 80.
inline std::string padded(std::string text) {
  text.resize(kColumns, ' ');
  return text;
}

// The attribute byte of foreground `foreground` on background `background`; a foreground of 16
// or more blinks (console/colours.h), with the colour of its low four bits.
constexpr std::uint8_t attributeOf(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) | (background << 4) |
                                   (foreground & 15));
}

}  // namespace zorbley::test
