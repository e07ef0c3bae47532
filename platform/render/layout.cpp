#include "platform/render/layout.h"

#include <algorithm>

#include "platform/render/frame_renderer.h"

namespace zorbley::render {

int wholeScaleFitting(int width, int height) {
  return std::max(1, std::min(width / kFrameWidth, height / kFrameHeight));
}

Placement placeFrame(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  Placement placement;
  const int scale = std::min(width / kFrameWidth, height / kFrameHeight);
  if (scale >= 1) {
    placement.scale = scale;
    placement.width = kFrameWidth * scale;
    placement.height = kFrameHeight * scale;
  } else if (static_cast<long long>(width) * kFrameHeight <=
             static_cast<long long>(height) * kFrameWidth) {
    // Narrower than 4:3: the width decides.
    placement.width = width;
    placement.height = std::max(1, width * 3 / 4);
  } else {
    placement.height = height;
    placement.width = std::max(1, height * 4 / 3);
  }
  placement.x = (width - placement.width) / 2;
  placement.y = (height - placement.height) / 2;
  return placement;
}

}  // namespace zorbley::render
