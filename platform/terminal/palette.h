// SPDX-License-Identifier: GPL-2.0-or-later
// The 16 text colours on the colours a terminal has.
#pragma once

#include <array>

namespace zorbley::terminal {

enum class ColourDepth { Mono, Eight, Sixteen, Cube256 };

// On 256-colour terminals: the nearest colours of the fixed 6 x 6 x 6 cube and grey ramp
// (16-255), which a terminal's theme does not change.
inline constexpr std::array<short, 16> kCubeColours = {16,  19, 34, 37, 124, 127, 130, 248,
                                                       240, 63, 83, 87, 203, 207, 227, 231};
// PC colour order (blue first) to ANSI order (red first), for 8 and 16 colours.
inline constexpr std::array<short, 8> kAnsiColours = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminal colour that shows text colour `colour` (0-15). With 8 colours the bright ones
// share the colour of the dark ones and are drawn bold.
constexpr short terminalColour(ColourDepth depth, int colour) {
  switch (depth) {
    case ColourDepth::Cube256:
      return kCubeColours[colour & 15];
    case ColourDepth::Sixteen:
      return static_cast<short>(kAnsiColours[colour & 7] + (colour >= 8 ? 8 : 0));
    case ColourDepth::Eight:
      return kAnsiColours[colour & 7];
    case ColourDepth::Mono:
      break;
  }
  return -1;
}

}  // namespace zorbley::terminal
