// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/layout.h"

#include <algorithm>

namespace zorbley::render {

namespace {

// a * b / c to the nearest whole number, for sizes (no overflow for any screen).
int scaled(long long a, long long b, long long c) {
  return static_cast<int>((2 * a * b + c) / (2 * c));
}

}  // namespace

Placement placeText(int width, int height, PixelShape shape) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  const int textHeight = shownTextHeight(shape);
  const int frameHeight = viewHeight(shape);
  Placement placement;
  if (static_cast<long long>(width) * frameHeight <= static_cast<long long>(height) * kViewWidth) {
    // Narrower than the frame: the width decides.
    placement.width = scaled(width, kShownTextWidth, kViewWidth);
    placement.height = scaled(width, textHeight, kViewWidth);
  } else {
    placement.height = scaled(height, textHeight, frameHeight);
    placement.width = scaled(height, kShownTextWidth, frameHeight);
  }
  placement.width = std::clamp(placement.width, 1, width);
  placement.height = std::clamp(placement.height, 1, height);
  placement.x = (width - placement.width) / 2;
  placement.y = (height - placement.height) / 2;
  return placement;
}

int wholeScaleFitting(int width, int height, PixelShape shape) {
  return std::max(1, std::min(width / kViewWidth, height / viewHeight(shape)));
}

}  // namespace zorbley::render
