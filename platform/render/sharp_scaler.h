// SPDX-License-Identifier: GPL-2.0-or-later
// Stretches a picture to any size without blurring it and without uneven rows: the "sharp
// bilinear" way. Each axis is first scaled up by the smallest whole multiple that reaches the
// target size (every pixel becomes a block of equal copies), then smoothly down to the target.
// Only where two source pixels meet does a target pixel mix them, at most one target pixel
// per edge, so the picture stays as sharp as the target size allows; a whole-multiple size is
// the plain copy of every pixel into its block.
//
// A part of the target can be drawn on its own and comes out exactly as in the whole picture,
// so a change to a few source pixels redraws only the target pixels that show them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/frame_renderer.h"

namespace zorbley::render {

class SharpScaler {
 public:
  SharpScaler() = default;
  SharpScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

  int targetWidth() const { return static_cast<int>(columns_.size()); }
  int targetHeight() const { return static_cast<int>(rows_.size()); }

  // The target pixels that show any of the source pixels of `source` (empty when none).
  PixelRect targetOf(const PixelRect& source) const;

  // Draws the target pixels of `part` from `source`. Pixels are four bytes, mixed byte by byte,
  // so any order of the colour channels works and the target gets the source's. Pitches are
  // in pixels; `target` points at the target's pixel (0, 0).
  void scale(const std::uint32_t* source, int sourcePitch, std::uint32_t* target, int targetPitch,
             const PixelRect& part) const;

 private:
  // One target pixel along one axis: the two source pixels it shows and the weight of the
  // second, 0 to 256 (0: the first alone).
  struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;
  };
  static std::vector<Tap> taps(int source, int target);

  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
};

}  // namespace zorbley::render
