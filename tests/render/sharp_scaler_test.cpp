// SPDX-License-Identifier: GPL-2.0-or-later
// The sharp stretch: a whole multiple is a plain copy; any other size is what its definition
// says (scaled up by the smallest whole multiple that reaches the size, then linearly down to
// it, centre on centre); a source edge blurs into one target pixel at most; and a part drawn
// alone is the same as in the whole picture.
#include "platform/render/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/sharp_axis.h"

namespace zorbley::render {
namespace {

struct Image {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Image randomImage(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Image image(width, height);
  for (auto& p : image.pixels) p = static_cast<std::uint32_t>(random());
  return image;
}

Image stretched(const Image& source, int width, int height) {
  Image target(width, height);
  SharpScaler scaler(source.width, source.height, width, height);
  scaler.scale(source.pixels.data(), source.width, target.pixels.data(), width,
               PixelRect{0, 0, width, height});
  return target;
}

int byteOf(std::uint32_t pixel, int lane) { return static_cast<int>((pixel >> (8 * lane)) & 0xFF); }

using test::Mix;
using test::sharpAxis;

TEST(SharpScaler, WholeMultipleIsAPlainCopy) {
  const Image source = randomImage(13, 7, 1);
  const Image target = stretched(source, 13 * 3, 7 * 2);
  for (int y = 0; y < target.height; ++y) {
    for (int x = 0; x < target.width; ++x) {
      ASSERT_EQ(target.at(x, y), source.at(x / 3, y / 2)) << x << "," << y;
    }
  }
}

TEST(SharpScaler, AnySizeIsWhatTheDefinitionGives) {
  // The window's sizes of the 640 x 400 text area (4:3 at 1x, full screen on 1280 x 1024 and
  // 1366 x 768, a small window), on a source a tenth as large to keep the test quick.
  const struct {
    int width, height;
  } sizes[] = {{64, 48}, {116, 87}, {93, 70}, {37, 26}, {64, 40}, {200, 41}};
  const Image source = randomImage(64, 40, 2);
  for (const auto& size : sizes) {
    const Image target = stretched(source, size.width, size.height);
    const std::vector<Mix> columns = sharpAxis(source.width, size.width);
    const std::vector<Mix> rows = sharpAxis(source.height, size.height);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        const Mix& c = columns[static_cast<std::size_t>(x)];
        const Mix& r = rows[static_cast<std::size_t>(y)];
        for (int lane = 0; lane < 4; ++lane) {
          const auto across = [&](int sy) {
            return byteOf(source.at(c.first, sy), lane) * (1 - c.weight) +
                   byteOf(source.at(c.second, sy), lane) * c.weight;
          };
          const double want = across(r.first) * (1 - r.weight) + across(r.second) * r.weight;
          ASSERT_NEAR(byteOf(target.at(x, y), lane), want, 2.0)
              << size.width << " x " << size.height << " at " << x << "," << y << " byte " << lane;
        }
      }
    }
  }
}

TEST(SharpScaler, AnEdgeBlursIntoOneTargetPixelAtMost) {
  // Stripes of one pixel, black and white by turns: every source pixel meets two edges.
  // (Plain linear filtering mixes nearly every target pixel, two or more around most edges.)
  constexpr int kStripes = 40;
  for (const int target : {48, 56, 64, 70, 80, 87, 101, 130, 20}) {
    Image source(kStripes, 1);
    for (int x = 0; x < kStripes; ++x) source.at(x, 0) = x % 2 ? 0xFFFFFFFF : 0xFF000000;
    const Image shown = stretched(source, target, 1);
    std::vector<int> mixedAtEdge(kStripes + 1, 0);
    for (int x = 0; x < target; ++x) {
      const int grey = byteOf(shown.at(x, 0), 0);
      if (grey == 0 || grey == 255) continue;
      // The edge nearest the pixel's centre, in source pixels.
      const double centre = (x + 0.5) * kStripes / target;
      ++mixedAtEdge[static_cast<std::size_t>(std::lround(centre))];
    }
    if (target < kStripes) continue;  // shrunk: the stripes cannot all show
    for (int edge = 0; edge <= kStripes; ++edge) {
      EXPECT_LE(mixedAtEdge[static_cast<std::size_t>(edge)], 1)
          << "edge " << edge << " at " << target << " pixels";
    }
    if (target % kStripes == 0) {
      EXPECT_EQ(std::count(mixedAtEdge.begin(), mixedAtEdge.end(), 0), kStripes + 1) << target;
    }
  }
}

TEST(SharpScaler, APartDrawnAloneIsAsInTheWholePicture) {
  Image source = randomImage(64, 40, 3);
  for (const auto& [width, height] : {std::pair{64, 48}, {116, 87}, {93, 70}, {37, 26}}) {
    SharpScaler scaler(source.width, source.height, width, height);
    Image picture = stretched(source, width, height);
    // A cell's worth of source pixels changes, as a blink changes one cell.
    const PixelRect cell{24, 16, 8, 8};
    for (int y = cell.y; y < cell.y + cell.height; ++y) {
      for (int x = cell.x; x < cell.x + cell.width; ++x) source.at(x, y) ^= 0x00FFFFFF;
    }
    const PixelRect part = scaler.targetOf(cell);
    scaler.scale(source.pixels.data(), source.width, picture.pixels.data(), width, part);
    EXPECT_EQ(picture.pixels, stretched(source, width, height).pixels) << width << " x " << height;
    // Only about the cell's own share of the picture is drawn again.
    const double sx = double(width) / source.width, sy = double(height) / source.height;
    EXPECT_LE(part.width, cell.width * sx + 3) << width;
    EXPECT_LE(part.height, cell.height * sy + 3) << height;
  }
}

}  // namespace
}  // namespace zorbley::render
