// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/font.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/render/cp437.h"

namespace zorbley::render {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<char32_t> parseCodePoint(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  char32_t value = 0;
  for (char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return value;
}

// The 8 x 16 glyph of the hex digits of one line, if they are 32 or 64 of them.
std::optional<Glyph> parseBitmap(std::string_view digits) {
  while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) {
    digits.remove_suffix(1);
  }
  const std::size_t bytesPerRow = digits.size() / (2 * kGlyphHeight);
  if (digits.size() % (2 * kGlyphHeight) != 0 || (bytesPerRow != 1 && bytesPerRow != 2)) {
    return std::nullopt;
  }
  Glyph glyph{};
  for (int row = 0; row < kGlyphHeight; ++row) {
    unsigned bits = 0;
    for (std::size_t i = 0; i < 2 * bytesPerRow; ++i) {
      const int digit = hexDigit(digits[row * 2 * bytesPerRow + i]);
      if (digit < 0) return std::nullopt;
      bits = bits * 16 + static_cast<unsigned>(digit);
    }
    if (bytesPerRow == 2) {
      // A wide glyph: each pair of columns becomes one, lit when either is.
      unsigned narrow = 0;
      for (int column = 0; column < kGlyphWidth; ++column) {
        if ((bits >> (14 - 2 * column)) & 3u) narrow |= 0x80u >> column;
      }
      bits = narrow;
    }
    glyph[row] = static_cast<std::uint8_t>(bits);
  }
  return glyph;
}

bool alwaysBlank(int byte) { return byte == 0 || byte == ' ' || byte == 255; }

// The bytes whose glyphs are read, sorted by their character, for a quick look-up per line.
struct Wanted {
  std::array<std::pair<char32_t, std::uint8_t>, 253> entries{};
  Wanted() {
    std::size_t n = 0;
    for (int byte = 0; byte < 256; ++byte) {
      if (alwaysBlank(byte)) continue;
      entries[n++] = {cp437Character(static_cast<std::uint8_t>(byte)),
                      static_cast<std::uint8_t>(byte)};
    }
    std::sort(entries.begin(), entries.end());
  }
  std::optional<std::uint8_t> byteOf(char32_t c) const {
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), std::pair<char32_t, std::uint8_t>{c, 0});
    if (found == entries.end() || found->first != c) return std::nullopt;
    return found->second;
  }
};

std::string hexName(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

FontLoad parseUnifontHex(std::istream& in) {
  static const Wanted wanted;
  std::array<bool, 256> found{};
  Font font;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::optional<char32_t> codePoint =
        parseCodePoint(std::string_view(line).substr(0, colon));
    if (!codePoint) continue;
    // Few lines are wanted: look the code point up before decoding the bitmap.
    const std::optional<std::uint8_t> byte = wanted.byteOf(*codePoint);
    if (!byte) continue;
    if (std::optional<Glyph> glyph = parseBitmap(std::string_view(line).substr(colon + 1))) {
      font.glyphs[*byte] = *glyph;
      found[*byte] = true;
    }
  }
  FontLoad result;
  int missing = 0;
  int firstMissing = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (alwaysBlank(byte) || found[byte]) continue;
    if (missing++ == 0) firstMissing = byte;
  }
  if (missing > 0) {
    result.error = "it lacks " + std::to_string(missing) +
                   " of the 253 glyphs needed (the first: " +
                   hexName(cp437Character(static_cast<std::uint8_t>(firstMissing))) + ")";
    return result;
  }
  result.font = font;
  return result;
}

}  // namespace zorbley::render
