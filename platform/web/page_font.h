// The 256 code page 437 glyphs of the page, taken from GNU Unifont when the page is built
// (tools/extract_glyphs.cpp writes their source).
#pragma once

#include "platform/render/font.h"

namespace zorbley::web {

const render::Font& pageFont();

}  // namespace zorbley::web
