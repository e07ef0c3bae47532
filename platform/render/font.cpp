// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/render/font.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/cp437.h"

namespace zorbley::render {

namespace {

// Turns Unifont hex text, fed in pieces of any size, into a font of 256 glyphs. take() cuts the
// pieces at newlines and hands complete lines to line(), which stores a bitmap when its code point
// is one of those wanted; finish() comes last, decodes a final line that had no newline and
// returns a font or an error. error_ links them: once it is set, take() refuses more bytes and
// finish() reports it.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<char32_t> parseCodePoint(std::string_view text) {
  // Six hex digits reach at most FFFFFF, so the value cannot overflow; one beyond Unicode's range
  // simply matches no wanted character.
  if (text.empty() || text.size() > 6) return std::nullopt;
  char32_t value = 0;
  for (char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return value;
}

// The 8 x 16 glyph of the hex digits of one line, if they are 32 or 64 of them; with
// `shapeOnly`, only whether they are (an empty glyph when they are).
std::optional<Glyph> parseBitmap(std::string_view digits, bool shapeOnly) {
  // Lines are cut at the newline, so a file with CR LF line ends leaves a carriage return here
  // that would spoil the digit count.
  while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) {
    digits.remove_suffix(1);
  }
  // 32 digits give 1 byte per row and 64 give 2; 96 would give 3, an empty string 0, and 33 leaves
  // a remainder, so these are refused.
  const std::size_t bytesPerRow = digits.size() / (2 * kGlyphHeight);
  if (digits.size() % (2 * kGlyphHeight) != 0 || (bytesPerRow != 1 && bytesPerRow != 2)) {
    return std::nullopt;
  }
  Glyph glyph{};
  if (shapeOnly) {
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) {
      return glyph;
    }
    return std::nullopt;
  }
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
        // Column 0 tests bits 15 and 14, column 7 bits 1 and 0. A row of 4001 hex thus narrows to
        // 81 hex: the leftmost and rightmost pixels.
        if ((bits >> (14 - 2 * column)) & 3u) narrow |= 0x80u >> column;
      }
      bits = narrow;
    }
    glyph[row] = static_cast<std::uint8_t>(bits);
  }
  return glyph;
}

constexpr const char* kNotAHexFile = "is not a Unifont .hex file";

// Bytes no line of a text file holds (a tab, a carriage return and the newline are text).
bool isControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F;
}

bool alwaysBlank(int byte) { return byte == 0 || byte == ' ' || byte == 255; }

// The bytes whose glyphs are read, sorted by their character, for a quick look-up per line.
struct Wanted {
  // 256 bytes less the three of alwaysBlank(). The two must change together, or the constructor
  // would overrun the array or leave zero entries that match U+0000.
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
    // Pairs compare by character first, and byte 0 sorts no later than any real byte, so the
    // search lands on the character's own entry if there is one.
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

bool UnifontHexReader::take(std::string_view bytes) {
  if (!error_.empty()) return false;
  bytes_ += bytes.size();
  if (bytes_ > kMaxFontFileBytes) {
    error_ = "is too large (more than " + std::to_string(kMaxFontFileBytes >> 20) + " MB)";
    return false;
  }
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (std::any_of(piece.begin(), piece.end(), isControlByte)) {
      error_ = kNotAHexFile;
      return false;
    }
    // Checked before anything is appended, so partial_ stays within the limit even when a file has
    // no newline at all. lines_ counts finished lines, hence the + 1 for the current one.
    if (partial_.size() + piece.size() > kMaxHexLineBytes) {
      error_ = "cannot be used: line " + std::to_string(lines_ + 1) + " is too long (more than " +
               std::to_string(kMaxHexLineBytes) + " bytes)";
      return false;
    }
    if (end == std::string_view::npos) {
      partial_ += piece;
      return true;
    }
    ++lines_;
    // A line that lies whole within one piece is decoded in place; only a line split between
    // pieces is joined in partial_.
    if (partial_.empty()) {
      line(piece);
    } else {
      partial_ += piece;
      line(partial_);
      partial_.clear();
    }
    bytes.remove_prefix(end + 1);
  }
  return true;
}

void UnifontHexReader::line(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return;
  const std::optional<char32_t> codePoint = parseCodePoint(text.substr(0, colon));
  if (!codePoint) return;
  // Few lines are wanted: look the code point up before decoding the bitmap.
  static const Wanted wanted;
  const std::optional<std::uint8_t> byte = wanted.byteOf(*codePoint);
  // The digits of an unwanted character are still checked, because any well-formed glyph shows
  // that this is a hex file. A font without the needed characters is then told which it lacks.
  const std::optional<Glyph> glyph = parseBitmap(text.substr(colon + 1), !byte);
  if (!glyph) return;
  anyGlyph_ = true;
  if (!byte) return;
  // When a code point occurs twice, the later line wins.
  font_.glyphs[*byte] = *glyph;
  found_[*byte] = true;
}

FontLoad UnifontHexReader::finish() {
  FontLoad result;
  if (error_.empty() && !partial_.empty()) {
    // The last line, without its newline.
    ++lines_;
    line(partial_);
    partial_.clear();
  }
  // Tested after the last line is decoded, so a single glyph without a newline still counts. An
  // empty file ends here.
  if (error_.empty() && !anyGlyph_) error_ = kNotAHexFile;
  if (!error_.empty()) {
    result.error = error_;
    return result;
  }
  std::vector<int> missing;
  for (int byte = 0; byte < 256; ++byte) {
    if (!alwaysBlank(byte) && !found_[byte]) missing.push_back(byte);
  }
  if (!missing.empty()) {
    // Every missing glyph up to a line's worth, then how many more.
    constexpr std::size_t kNamed = 8;
    result.error =
        "cannot be used: it lacks " + std::to_string(missing.size()) + " of the 253 glyphs needed:";
    // With 10 missing, eight are named and the text ends in "and 2 more".
    for (std::size_t i = 0; i < std::min(missing.size(), kNamed); ++i) {
      result.error += " " + hexName(cp437Character(static_cast<std::uint8_t>(missing[i])));
    }
    if (missing.size() > kNamed) {
      result.error += " and " + std::to_string(missing.size() - kNamed) + " more";
    }
    return result;
  }
  result.font = font_;
  return result;
}

FontLoad parseUnifontHex(std::istream& in) {
  UnifontHexReader reader;
  std::array<char, 65536> buffer;
  while (in) {
    in.read(buffer.data(), buffer.size());
    // The last read usually falls short and fails the stream, yet gcount() still tells how many
    // bytes arrived, so they are taken before the loop tests the stream again.
    if (!reader.take(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())))) {
      break;
    }
  }
  return reader.finish();
}

}  // namespace zorbley::render
