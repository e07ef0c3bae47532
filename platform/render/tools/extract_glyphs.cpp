// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the C++ source of the built-in glyphs (platform/render/builtin_font.h) of the window
// and the page: the 256 code page 437 glyphs of a GNU Unifont hex file, read by the parser of
// --font FILE.
//   extract_glyphs UNIFONT_HEX OUTPUT_CPP
#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/render/font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: extract_glyphs UNIFONT_HEX OUTPUT_CPP\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "extract_glyphs: cannot read " << argv[1]
              << " (Debian's unifont package installs it)\n";
    return 1;
  }
  const zorbley::render::FontLoad load = zorbley::render::parseUnifontHex(in);
  if (!load.font) {
    std::cerr << "extract_glyphs: " << argv[1] << ": " << load.error << "\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Generated from GNU Unifont by extract_glyphs: do not edit.\n"
      << "#include \"platform/render/builtin_font.h\"\n\n"
      << "namespace zorbley::render {\n\n"
      << "const Font& builtinFont() {\n"
      << "  static const Font font{{{\n";
  for (const zorbley::render::Glyph& glyph : load.font->glyphs) {
    out << "      {";
    for (std::size_t row = 0; row < glyph.size(); ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyph[row]);
      out << hex << (row + 1 < glyph.size() ? ", " : "");
    }
    out << "},\n";
  }
  out << "  }}};\n"
      << "  return font;\n"
      << "}\n\n"
      << "}  // namespace zorbley::render\n";
  if (!out) {
    std::cerr << "extract_glyphs: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
