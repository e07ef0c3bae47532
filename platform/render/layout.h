// Where the frame goes in a window or on a page: the largest whole multiple of the frame that
// fits, centred, the rest filled with the border colour; a window smaller than the frame gets
// the frame shrunk to fit, keeping its 4:3 shape.
#pragma once

namespace zorbley::render {

struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int scale = 0;  // the whole multiple; 0 when the frame is shrunk
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The frame's place in an output of `width` x `height` pixels.
Placement placeFrame(int width, int height);

// The largest whole multiple of the frame that fits in `width` x `height`, at least 1.
int wholeScaleFitting(int width, int height);

}  // namespace zorbley::render
