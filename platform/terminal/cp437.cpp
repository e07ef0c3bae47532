#include "platform/terminal/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zorbley::platform {

namespace {

// The glyphs of bytes 0-31 (pictographs), 127 and 128-255.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};
constexpr char32_t kHouse = U'⌂';
constexpr std::array<char32_t, 128> kHighGlyphs = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' '};

// Typed characters that mean a code-page letter they resemble (Greek beta and mu).
constexpr std::array<std::pair<char32_t, std::uint8_t>, 2> kTypedAliases = {
    {{U'β', 225}, {U'μ', 230}}};

struct Reverse {
  std::array<std::pair<char32_t, std::uint8_t>, 127> entries{};
  Reverse() {
    for (std::size_t i = 0; i < 127; ++i) {
      entries[i] = {kHighGlyphs[i], static_cast<std::uint8_t>(128 + i)};
    }
    std::sort(entries.begin(), entries.end());
  }
};

}  // namespace

char32_t glyphOf(std::uint8_t byte) {
  if (byte < 32) return kLowGlyphs[byte];
  if (byte < 127) return static_cast<char32_t>(byte);
  if (byte == 127) return kHouse;
  return kHighGlyphs[byte - 128];
}

std::optional<std::uint8_t> byteOf(char32_t character) {
  if (character >= 32 && character < 127) return static_cast<std::uint8_t>(character);
  for (const auto& [alias, byte] : kTypedAliases) {
    if (alias == character) return byte;
  }
  static const Reverse reverse;
  const auto found = std::lower_bound(reverse.entries.begin(), reverse.entries.end(),
                                      std::pair<char32_t, std::uint8_t>{character, 0});
  if (found != reverse.entries.end() && found->first == character) return found->second;
  return std::nullopt;
}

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

}  // namespace zorbley::platform
