// SPDX-License-Identifier: GPL-2.0-or-later
// What a text display shows: the cells, the border colour and the cursor, as the console last
// handed them over, and the blink timing of the text mode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/console.h"
#include "console/platform.h"
#include "console/timer.h"

namespace zorbley::render {

using Cells = std::array<std::array<Cell, kColumns>, kRows>;

inline constexpr std::uint8_t kBlinkBit = 0x80;

struct ScreenImage {
  Cells cells{};
  int borderColour = 0;
  bool cursorShown = false;
  int cursorRow = 1;     // 1 to 25
  int cursorColumn = 1;  // 1 to 80

  static ScreenImage of(const Console& console, bool cursorShown);
  bool hasBlinkingCells() const;
  // Whether anything on it changes with the blink: blinking cells or a shown cursor.
  bool blinks() const { return cursorShown || hasBlinkingCells(); }
  friend bool operator==(const ScreenImage&, const ScreenImage&) = default;
};

// Which half of their blink cycles the blinking cells and the cursor are in.
struct BlinkPhase {
  bool cellsVisible = true;
  bool cursorVisible = true;
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// The text mode's rates on a 60 Hz display: blinking cells change every 16 frames (1.875 Hz),
// the cursor every 8 frames; both are visible in the first half of their cycle.
inline constexpr Instant kCellBlinkHalfPeriod = (kTimerHz * 16 + 30) / 60;
inline constexpr Instant kCursorBlinkHalfPeriod = (kTimerHz * 8 + 30) / 60;

BlinkPhase blinkPhaseAt(Instant time);
// The first instant after `time` at which the picture of `image` changes by blinking alone;
// none when nothing on it blinks.
std::optional<Instant> nextBlinkChange(const ScreenImage& image, Instant time);

}  // namespace zorbley::render
