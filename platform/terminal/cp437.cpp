// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal/cp437.h"

#include "platform/render/cp437.h"

namespace zorbley::terminal {

// One code page table serves the terminal, the window and the web page.
char32_t glyphOf(std::uint8_t byte) {
  // A plain blank for 255 too: some terminals draw the no-break space differently.
  return byte == 255 ? U' ' : render::cp437Character(byte);
}

std::optional<std::uint8_t> byteOf(char32_t character) { return render::cp437Byte(character); }

std::string utf8(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string out;
  const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace zorbley::terminal
