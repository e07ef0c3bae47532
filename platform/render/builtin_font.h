// SPDX-License-Identifier: GPL-2.0-or-later
// The 256 code page 437 glyphs of GNU Unifont, built into the program: their source is written
// when the program is built, from Debian's unifont package, by platform/render/tools/
// extract_glyphs.cpp. Shared by the window and the web page.
#pragma once

#include "platform/render/font.h"

namespace zorbley::render {

const Font& builtinFont();

}  // namespace zorbley::render
