// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/screen_image.h"

#include <algorithm>

namespace zorbley::render {

// Copies what the console shows into an image and works out blinking from the time alone, keeping
// no state between calls. blinkPhaseAt() tells which half of each cycle a time falls in and
// nextBlinkChange() when that next flips; both count half periods from zero and treat negative
// times as zero, so they agree.
ScreenImage ScreenImage::of(const Console& console, bool cursorShown) {
  ScreenImage image;
  image.cells = console.cells();
  image.borderColour = console.borderColour() & 15;
  image.cursorShown = cursorShown;
  image.cursorRow = std::clamp(console.cursorRow(), 1, kRows);
  image.cursorColumn = std::clamp(console.cursorColumn(), 1, kColumns);
  return image;
}

bool ScreenImage::hasBlinkingCells() const {
  for (const auto& row : cells) {
    for (const Cell& cell : row) {
      if (cell.attribute & kBlinkBit) return true;
    }
  }
  return false;
}

BlinkPhase blinkPhaseAt(Instant time) {
  const auto firstHalf = [time](Instant halfPeriod) {
    const Instant t = time < 0 ? 0 : time;
    return (t / halfPeriod) % 2 == 0;
  };
  return BlinkPhase{firstHalf(kCellBlinkHalfPeriod), firstHalf(kCursorBlinkHalfPeriod)};
}

std::optional<Instant> nextBlinkChange(const ScreenImage& image, Instant time) {
  const auto nextEdge = [time](Instant halfPeriod) {
    const Instant t = time < 0 ? 0 : time;
    // Strictly later than the time given: with a half period of 100, 250 gives 300 and 300 gives
    // 400.
    return (t / halfPeriod + 1) * halfPeriod;
  };
  std::optional<Instant> next;
  if (image.hasBlinkingCells()) next = nextEdge(kCellBlinkHalfPeriod);
  if (image.cursorShown) {
    const Instant cursor = nextEdge(kCursorBlinkHalfPeriod);
    next = next ? std::min(*next, cursor) : cursor;
  }
  return next;
}

}  // namespace zorbley::render
