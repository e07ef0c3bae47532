// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/sharp_scaler.h"

#include <algorithm>

namespace zorbley::render {

namespace {

// Selects bytes 0 and 2 of a pixel and leaves eight empty bits above each, room for a product with
// a weight of up to 256.
constexpr std::uint32_t kEvenBytes = 0x00FF00FF;

// a and b mixed byte by byte, b by weight / 256.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0) return a;
  // The two weights add up to 256, so a lane reaches at most 255 * 256 + 128 = 65408 and never
  // carries into its neighbour. The 128 rounds to nearest: bytes 0 and 255 at weight 128 give
  // (32640 + 128) >> 8 = 128.
  const std::uint32_t w = static_cast<std::uint32_t>(weight), v = 256 - w;
  const std::uint32_t even = (((a & kEvenBytes) * v + (b & kEvenBytes) * w + 0x00800080) >> 8);
  const std::uint32_t odd =
      ((((a >> 8) & kEvenBytes) * v + ((b >> 8) & kEvenBytes) * w + 0x00800080) >> 8);
  return (even & kEvenBytes) | ((odd & kEvenBytes) << 8);
}

// The first and one past the last target index whose taps reach source pixels [from, to).
template <typename Taps>
std::pair<int, int> reaching(const Taps& taps, int from, int to) {
  int first = -1, last = -1;
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    const auto& tap = taps[static_cast<std::size_t>(i)];
    // The second pixel counts only when it has a weight: from 9 pixels to 3, tap 0 is {1, 2, 0},
    // so a change to pixel 2 leaves it alone.
    const bool shows = (tap.first >= from && tap.first < to) ||
                       (tap.weight != 0 && tap.second >= from && tap.second < to);
    if (!shows) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return {0, 0};
  return {first, last + 1};
}

}  // namespace

// From 2 pixels to 3, the multiple is 2, upscaled is 4 and the centres fall at 42, 384 and 725.
// That gives {0, 0, 0}, {0, 1, 128} and {1, 1, 0}: the first pixel, an even mix, the second pixel.
std::vector<SharpScaler::Tap> SharpScaler::taps(int source, int target) {
  source = std::max(source, 1);
  target = std::max(target, 1);
  // The whole multiple first: the smallest that reaches the target (1 when shrinking).
  const long long multiple = std::max(1, (target + source - 1) / source);
  const long long upscaled = source * multiple;
  std::vector<Tap> result(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    // The centre of target pixel i in the scaled-up picture, in 1/256 of its pixels:
    // ((i + 1/2) * upscaled / target - 1/2) * 256.
    const long long at = (((2LL * i + 1) * upscaled - target) * 128) / target;
    Tap& tap = result[static_cast<std::size_t>(i)];
    if (at <= 0) {
      tap.first = tap.second = 0;
      continue;
    }
    const long long left = at >> 8;
    // Held inside the picture, because scale() reads the second pixel even where its weight is 0.
    const long long right = std::min(left + 1, upscaled - 1);
    tap.first = static_cast<int>(left / multiple);
    tap.second = static_cast<int>(right / multiple);
    tap.weight = tap.first == tap.second ? 0 : static_cast<int>(at & 255);
  }
  return result;
}

// scale() is not told the source's size, so the buffer it gets must cover the size given here.
SharpScaler::SharpScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
    : columns_(taps(sourceWidth, targetWidth)), rows_(taps(sourceHeight, targetHeight)) {}

PixelRect SharpScaler::targetOf(const PixelRect& source) const {
  const auto [left, right] = reaching(columns_, source.x, source.x + source.width);
  const auto [top, bottom] = reaching(rows_, source.y, source.y + source.height);
  // When shrinking, a source pixel may show nowhere: from 9 to 3, pixel 0 is in no tap.
  if (left == right || top == bottom) return PixelRect{};
  return PixelRect{left, top, right - left, bottom - top};
}

void SharpScaler::scale(const std::uint32_t* source, int sourcePitch, std::uint32_t* target,
                        int targetPitch, const PixelRect& part) const {
  const int x0 = std::max(part.x, 0), x1 = std::min(part.x + part.width, targetWidth());
  const int y0 = std::max(part.y, 0), y1 = std::min(part.y + part.height, targetHeight());
  for (int y = y0; y < y1; ++y) {
    const Tap& row = rows_[static_cast<std::size_t>(y)];
    const std::uint32_t* upper = source + static_cast<std::ptrdiff_t>(row.first) * sourcePitch;
    const std::uint32_t* lower = source + static_cast<std::ptrdiff_t>(row.second) * sourcePitch;
    std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
    for (int x = x0; x < x1; ++x) {
      const Tap& column = columns_[static_cast<std::size_t>(x)];
      const std::uint32_t top = mix(upper[column.first], upper[column.second], column.weight);
      // The lower row would add nothing here, so its mix is skipped.
      if (row.weight == 0) {
        out[x] = top;
      } else {
        const std::uint32_t bottom = mix(lower[column.first], lower[column.second], column.weight);
        out[x] = mix(top, bottom, row.weight);
      }
    }
  }
}

}  // namespace zorbley::render
