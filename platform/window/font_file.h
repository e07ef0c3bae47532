// SPDX-License-Identifier: GPL-2.0-or-later
// The window's glyphs: the built-in ones, or those of --font FILE. Only a regular file is
// read: a directory, a FIFO or a device is refused before anything is read from it (and
// without waiting on it), and so is a file too large to be a font; what is read goes through
// the hex reader a piece at a time, so the memory used stays small whatever the file holds.
#pragma once

#include <optional>
#include <string>

#include "platform/render/font.h"

namespace zorbley::window {

// The font of `path`, or one line for the player on why there is none ("the font file F is a
// directory", "... is not a regular file", "... cannot be read", "... is not a Unifont .hex
// file", "... cannot be used: line 7 is too long ...", "... cannot be used: it lacks ...").
render::FontLoad readFontFile(const std::string& path);

// The font of `file` when one is named, else the built-in glyphs.
render::FontLoad loadFont(const std::optional<std::string>& file);

}  // namespace zorbley::window
