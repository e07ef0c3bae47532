// SPDX-License-Identifier: GPL-2.0-or-later
// The 256 glyphs of the text screen, 8 x 16 pixels each: GNU Unifont's, built into the program
// (builtin_font.h), or read from a hex file named with --font FILE (which the window opens:
// platform/window/font_file.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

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

// A font file larger than this is refused unread (GNU Unifont's own is under 4 MB), and so is
// a line longer than kMaxHexLineBytes (its lines are at most 69 bytes): what is read stays
// small whatever the file holds.
inline constexpr std::size_t kMaxFontFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxHexLineBytes = 256;

// Reads the glyphs of the 256 code page 437 bytes from a hex file as it is read, a piece at a
// time, keeping at most one line: lines "XXXX:digits", the code point in hex, then 32 hex
// digits (8 x 16) or 64 (16 x 16, narrowed to 8 columns by joining each pair of columns); other
// lines of text are passed over. Bytes 0, 32 and 255 are always blank.
class UnifontHexReader {
 public:
  // The next bytes of the file. False once the file is refused (a line too long, control
  // bytes that no text file has, more than kMaxFontFileBytes in all): the rest need not be
  // read, finish() says why.
  bool take(std::string_view bytes);
  // After the last bytes: the font, or why there is none, said of the file ("is not a Unifont
  // .hex file", "cannot be used: line 7 is too long ...", "cannot be used: it lacks 2 of the
  // 253 glyphs needed: U+263A U+00F7").
  FontLoad finish();

 private:
  void line(std::string_view text);

  Font font_;
  std::array<bool, 256> found_{};
  std::string partial_;  // the start of a line whose end has not been read yet
  std::size_t lines_ = 0;
  std::size_t bytes_ = 0;
  bool anyGlyph_ = false;  // a line of the form of a glyph, whatever its code point
  std::string error_;
};

// The whole of `in` through a UnifontHexReader.
FontLoad parseUnifontHex(std::istream& in);

}  // namespace zorbley::render
