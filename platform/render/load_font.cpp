// SPDX-License-Identifier: GPL-2.0-or-later
#include <fstream>

#include "platform/render/builtin_font.h"
#include "platform/render/font.h"

namespace zorbley::render {

// Returns the built-in font when no file is named, and otherwise parses the named hex file; a file
// that cannot be opened or gives no font yields an error naming it.
FontLoad loadFont(const std::optional<std::string>& file) {
  FontLoad load;
  if (!file) {
    load.font = builtinFont();
    return load;
  }
  std::ifstream in(*file);
  if (!in) {
    load.error = "the font file " + *file + " cannot be read";
    return load;
  }
  load = parseUnifontHex(in);
  load.path = *file;
  if (!load.font) load.error = "the font file " + *file + " cannot be used: " + load.error;
  return load;
}

}  // namespace zorbley::render
