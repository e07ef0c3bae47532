// SPDX-License-Identifier: GPL-2.0-or-later
// What the information pages share: writing a page of lines, and the lines' width limit.
#pragma once

#include <span>
#include <string_view>

#include "console/services.h"

namespace zorbley {

// A page line stops short of the last column, so its end of line moves down exactly one row.
inline constexpr std::size_t kPageWidth = kColumns - 1;

template <std::size_t N>
constexpr bool fitsPage(const std::string_view (&lines)[N]) {
  for (std::string_view line : lines) {
    if (line.size() > kPageWidth) return false;
  }
  return true;
}

// Each line, then an end of line; an empty line is an end of line alone.
inline void writeLines(Services& io, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) {
    if (!line.empty()) io.printText(line);
    io.endLine();
  }
}

}  // namespace zorbley
