// SPDX-License-Identifier: GPL-2.0-or-later
// The sharp stretch of one axis worked out from its definition, in real numbers, as the
// reference the scaler's tests and the window's pictures are checked against: the scale-up by
// the smallest whole multiple that reaches the size, then the linear filter down to it, centre
// on centre.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorbley::test {

// A target pixel of the axis: `first` and `second` source pixels, mixed by `weight` (0: all
// of `first`).
struct Mix {
  int first, second;
  double weight;
};

// One Mix for each of the `target` pixels stretched from `source`.
inline std::vector<Mix> sharpAxis(int source, int target) {
  const int multiple =
      std::max(1, static_cast<int>(std::ceil(static_cast<double>(target) / source)));
  const int upscaled = source * multiple;
  std::vector<Mix> mixes;
  for (int i = 0; i < target; ++i) {
    const double at = std::max(0.0, (i + 0.5) * upscaled / target - 0.5);
    const int left = static_cast<int>(std::floor(at));
    const int right = std::min(left + 1, upscaled - 1);
    mixes.push_back(Mix{left / multiple, right / multiple, at - left});
  }
  return mixes;
}

}  // namespace zorbley::test
