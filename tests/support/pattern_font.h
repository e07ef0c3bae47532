// SPDX-License-Identifier: GPL-2.0-or-later
// A font whose 256 glyphs are all told apart, for pictures checked (or timed) without
// depending on Unifont's: row r of byte b is b ^ (r x 17).
#pragma once

#include <cstdint>

#include "platform/render/font.h"

namespace zorbley::test {

inline render::Font patternFont() {
  render::Font font;
  for (int b = 0; b < 256; ++b) {
    for (int r = 0; r < render::kGlyphHeight; ++r) {
      font.glyphs[b][r] = static_cast<std::uint8_t>(b ^ (r * 17));
    }
  }
  return font;
}

}  // namespace zorbley::test
