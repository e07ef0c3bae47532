// SPDX-License-Identifier: GPL-2.0-or-later
// Where the picture goes in a window or on a page.
//
// The text area of 640 x 400 pixels is shown as a 4:3 monitor showed it: its 400 scan lines
// filled the height of the tube, so each pixel is 1.2 times as tall as it is wide and the text
// area looks 640 x 480. The unstretched view (square pixels) shows it 640 x 400. Either way the
// border colour frames it in proportion, a twentieth of the text area's width on the left and
// right and a twentieth of its height above and below, and fills whatever the window has
// beyond that frame.
#pragma once

namespace zorbley::render {

enum class PixelShape {
  Tall,    // as on a 4:3 monitor: the text area shown 640 x 480
  Square,  // the text area shown 640 x 400
};

// The text area's size as the monitor showed it, and the frame around it at 1x.
inline constexpr int kShownTextWidth = 640;
inline constexpr int shownTextHeight(PixelShape shape) {
  return shape == PixelShape::Tall ? 480 : 400;
}
inline constexpr int kViewWidth = kShownTextWidth + 2 * kShownTextWidth / 20;  // 704
inline constexpr int viewHeight(PixelShape shape) {
  return shownTextHeight(shape) + 2 * shownTextHeight(shape) / 20;  // 528 or 440
}

struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The text area's place in an output of `width` x `height` pixels: the frame (text area and
// border) as large as fits while keeping its shape, centred.
Placement placeText(int width, int height, PixelShape shape);

// The largest whole multiple of the frame at 1x that fits in `width` x `height`, at least 1.
int wholeScaleFitting(int width, int height, PixelShape shape);

}  // namespace zorbley::render
