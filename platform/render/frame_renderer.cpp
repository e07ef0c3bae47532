// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/frame_renderer.h"

#include <algorithm>
#include <cstring>

namespace zorbley::render {

namespace {

// Keeps an RGBA frame in step with a screen image by redrawing only the cells that differ from the
// last draw. draw() reduces each cell's attribute, the blink phase and the cursor to a CellLook,
// compares it with drawn_ and passes changed cells to drawCell(). drawn_ and drawnBorder_ must
// describe what pixels_ holds, or stale cells would stay on show. Colours are packed by copying
// bytes, which fixes their order in memory on any machine, and pixel() unpacks them the same way.
std::uint32_t packed(const Rgb& colour) {
  const std::uint8_t bytes[4] = {colour.red, colour.green, colour.blue, 0xFF};
  std::uint32_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

FrameRenderer::FrameRenderer(const Font& font)
    : font_(font), pixels_(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0) {
  for (std::size_t i = 0; i < colours_.size(); ++i) colours_[i] = packed(kPalette[i]);
}

Rgb FrameRenderer::pixel(int x, int y) const {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &pixels_[static_cast<std::size_t>(y) * kFrameWidth + x], sizeof bytes);
  return Rgb{bytes[0], bytes[1], bytes[2]};
}

void FrameRenderer::fillBorder(int colour) {
  const std::uint32_t value = colours_[colour];
  const auto fillRows = [&](int from, int to) {
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(from) * kFrameWidth,
              pixels_.begin() + static_cast<std::ptrdiff_t>(to) * kFrameWidth, value);
  };
  fillRows(0, kBorderHeight);
  fillRows(kBorderHeight + kTextHeight, kFrameHeight);
  for (int y = kBorderHeight; y < kBorderHeight + kTextHeight; ++y) {
    std::uint32_t* row = &pixels_[static_cast<std::size_t>(y) * kFrameWidth];
    std::fill(row, row + kBorderWidth, value);
    std::fill(row + kBorderWidth + kTextWidth, row + kFrameWidth, value);
  }
}

void FrameRenderer::drawCell(int row, int column, const CellLook& look) {
  const std::uint32_t ink = colours_[look.foreground];
  const std::uint32_t paper = colours_[look.background];
  const Glyph& glyph = font_.glyphs[look.glyph];
  const int left = kBorderWidth + column * kGlyphWidth;
  const int top = kBorderHeight + row * kGlyphHeight;
  for (int y = 0; y < kGlyphHeight; ++y) {
    unsigned bits = look.glyphShown ? glyph[y] : 0u;
    // The cursor replaces the glyph's bits in its rows, so it shows even over a glyph hidden by
    // blinking.
    if (look.cursor && y >= kCursorFirstRow && y <= kCursorLastRow) bits = 0xFF;
    std::uint32_t* out = &pixels_[static_cast<std::size_t>(top + y) * kFrameWidth + left];
    for (int x = 0; x < kGlyphWidth; ++x) out[x] = (bits & (0x80u >> x)) ? ink : paper;
  }
}

std::optional<PixelRect> FrameRenderer::draw(const ScreenImage& image, BlinkPhase phase) {
  const int border = image.borderColour & 15;
  const bool borderChanged = border != drawnBorder_;
  // Read before drawnBorder_ is updated. Without it, a first cell equal to a default CellLook
  // would be skipped and keep its initial zero pixels, whose alpha is 0.
  const bool everything = drawnBorder_ < 0;
  if (borderChanged) {
    fillBorder(border);
    drawnBorder_ = border;
  }
  int firstRow = kRows, lastRow = -1, firstColumn = kColumns, lastColumn = -1;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = image.cells[r][c];
      CellLook look;
      look.glyph = cell.glyph;
      look.foreground = cell.attribute & 0x0F;
      // Bit 7 is the blink flag, so the background has three bits: attribute 9E hex gives
      // foreground 14, background 1, blinking.
      look.background = (cell.attribute >> 4) & 0x07;
      look.glyphShown = !(cell.attribute & kBlinkBit) || phase.cellsVisible;
      // The cursor's position counts from 1, the loops from 0.
      look.cursor = image.cursorShown && phase.cursorVisible && r == image.cursorRow - 1 &&
                    c == image.cursorColumn - 1;
      if (!everything && look == drawn_[r][c]) continue;
      drawCell(r, c, look);
      drawn_[r][c] = look;
      firstRow = std::min(firstRow, r);
      lastRow = std::max(lastRow, r);
      firstColumn = std::min(firstColumn, c);
      lastColumn = std::max(lastColumn, c);
    }
  }
  if (borderChanged) return PixelRect{0, 0, kFrameWidth, kFrameHeight};
  // The bounds start inverted, so they are still inverted if no cell was drawn.
  if (firstRow > lastRow) return std::nullopt;
  // Changes at row 2, column 3 and row 4, column 10 give x 56, y 96, width 64, height 48;
  // unchanged cells between them are included.
  return PixelRect{
      kBorderWidth + firstColumn * kGlyphWidth, kBorderHeight + firstRow * kGlyphHeight,
      (lastColumn - firstColumn + 1) * kGlyphWidth, (lastRow - firstRow + 1) * kGlyphHeight};
}

}  // namespace zorbley::render
