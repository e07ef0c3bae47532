// SPDX-License-Identifier: GPL-2.0-or-later
// Draws a text screen into an RGBA frame: the 640 x 400 text area of 80 x 25 cells of 8 x 16
// pixels, framed by the border colour as a monitor's overscan. The whole frame has the 4:3
// shape of the monitor, so any whole-multiple scaling of it keeps that shape. (The window shows
// only the text area, stretched as a 4:3 monitor showed it, and fills its border itself:
// layout.h.)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/palette.h"
#include "platform/render/screen_image.h"

namespace zorbley::render {

inline constexpr int kTextWidth = kColumns * kGlyphWidth;             // 640
inline constexpr int kTextHeight = kRows * kGlyphHeight;              // 400
inline constexpr int kBorderWidth = 32;                               // left and right
inline constexpr int kBorderHeight = 64;                              // top and bottom
inline constexpr int kFrameWidth = kTextWidth + 2 * kBorderWidth;     // 704
inline constexpr int kFrameHeight = kTextHeight + 2 * kBorderHeight;  // 528
static_assert(kFrameWidth * 3 == kFrameHeight * 4, "the frame has the monitor's 4:3 shape");

// The text-mode cursor: the bottom two pixel rows of its cell, in the cell's foreground colour.
inline constexpr int kCursorFirstRow = 14;
inline constexpr int kCursorLastRow = 15;

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class FrameRenderer {
 public:
  explicit FrameRenderer(const Font& font);

  // Brings the frame up to `image` in `phase`. Only the cells whose look changed are drawn
  // again; returns the rectangle that holds every changed pixel, or none when nothing changed.
  std::optional<PixelRect> draw(const ScreenImage& image, BlinkPhase phase);

  // The frame, row after row, kFrameWidth pixels a row; each pixel's four bytes in memory are
  // red, green, blue and alpha, whatever the machine's byte order.
  const std::uint32_t* pixels() const { return pixels_.data(); }
  static constexpr int kPitch = kFrameWidth * 4;  // bytes a row
  Rgb pixel(int x, int y) const;

 private:
  // What one cell looks like: a change of any of these draws it again.
  struct CellLook {
    std::uint8_t glyph = 0;
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool glyphShown = false;
    bool cursor = false;
    friend bool operator==(const CellLook&, const CellLook&) = default;
  };
  void drawCell(int row, int column, const CellLook& look);
  void fillBorder(int colour);

  Font font_;
  std::array<std::uint32_t, 16> colours_{};
  std::vector<std::uint32_t> pixels_;
  std::array<std::array<CellLook, kColumns>, kRows> drawn_{};
  int drawnBorder_ = -1;  // none yet: the first draw draws everything
};

}  // namespace zorbley::render
