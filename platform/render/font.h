// SPDX-License-Identifier: GPL-2.0-or-later
// The 256 glyphs of the text screen, 8 x 16 pixels each: GNU Unifont's, built into the program
// (builtin_font.h), or read from a hex file named with --font FILE.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace zorbley::render {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One glyph: a byte per pixel row, top row first, bit 7 the leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

struct Font {
  std::array<Glyph, 256> glyphs{};
};

struct FontLoad {
  std::optional<Font> font;
  std::string path;   // the file the font came from
  std::string error;  // why there is none: one line for the player
};

// Reads the glyphs of the 256 code page 437 bytes from a hex file: lines "XXXX:digits", the
// code point in hex, then 32 hex digits (8 x 16) or 64 (16 x 16, narrowed to 8 columns by
// joining each pair of columns). Bytes 0, 32 and 255 are always blank. Fails, naming the
// first of them, when the file lacks any of the other glyphs.
FontLoad parseUnifontHex(std::istream& in);

// The font from `file` when given, else the built-in one (load_font.cpp, beside the built-in
// glyphs, so that the glyph extractor needs only the parser).
FontLoad loadFont(const std::optional<std::string>& file);

}  // namespace zorbley::render
