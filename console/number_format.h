// SPDX-License-Identifier: GPL-2.0-or-later
// The plain number form and the formatted (picture) form of numbers.
#pragma once

#include <string>
#include <string_view>

namespace zorbley {

// A formatting result: the text, or the error number (6, 13) when the value or picture is refused.
struct Formatted {
  std::string text;
  int error = 0;
  bool ok() const { return error == 0; }
};

// " 7 ", "-12 ", " .5 ", " 5E-002 ": sign position, digits, one trailing blank.
Formatted formatNumber(double value);
// The number as text: the plain form without its trailing blank (" 7", "-12", " .5").
Formatted numberText(double value);
// Literal text around one numeric field such as "#####.##"; see formatNumber for the digits.
Formatted formatUsing(std::string_view picture, double value);

}  // namespace zorbley
