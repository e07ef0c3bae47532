// The 256 glyphs of the text screen, 8 x 16 pixels each, read from a GNU Unifont hex file.
//
// Where the font is looked for, first found wins (the usual XDG data directories):
//   1. the file named with --font FILE (then nothing else is tried);
//   2. $XDG_DATA_HOME/unifont/unifont.hex ($XDG_DATA_HOME defaults to ~/.local/share);
//   3. <dir>/unifont/unifont.hex for each <dir> of $XDG_DATA_DIRS
//      (default /usr/local/share:/usr/share);
//   4. /usr/share/unifont/unifont.hex, where Debian's unifont package puts it.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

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

// The files tried when no file is named, in order, from the given environment values (each
// may be null or empty).
std::vector<std::string> fontSearchPath(const char* dataHome, const char* dataDirs,
                                        const char* home);

// The font from `file` when given, else from the first file of the search path that exists,
// taking the path from the environment.
FontLoad loadFont(const std::optional<std::string>& file);

}  // namespace zorbley::render
